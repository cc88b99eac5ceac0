// The files in memory behave as the machine's own do, for every situation the run can meet:
// each case that a disk can show runs on both, by the same names, and must give the same
// answer; what only the memory can do (a full disk, failures on request, a read-only folder)
// follows.
#include "platform/memory_file_system.h"

#include "base/failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "failure_number.h"
#include "platform/posix_file_system.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Operation = MemoryFileSystem::Operation;

// A set of files to try a file system on: in memory, or in a scratch folder made the current
// one, so that the same relative names reach either.
class Machine {
 public:
  // Make() returns a unique_ptr to this base, so deleting a machine must reach the derived
  // destructor, which lets go of the scratch folder or the files in memory.
  virtual ~Machine() = default;
  // Refers to a member of the machine, so it is good only as long as the machine lives.
  virtual FileSystem& Files() = 0;
  // The calls that set a scene stay apart from Files(): no test needs the methods it is checking,
  // such as CreateForWriting, to build the tree it starts from.
  virtual void Put(const std::string& name, const std::string& bytes) = 0;
  virtual void MakeDirectory(const std::string& name) = 0;
  virtual void MakePipe(const std::string& name) = 0;
  // A character device that reads as empty and takes every write.
  virtual void MakeNullDevice(const std::string& name) = 0;
  // The bytes of a regular file; none when there is no such file.
  virtual std::optional<std::string> Contents(const std::string& name) = 0;
};

// Forwards every call to one MemoryFileSystem, whose own setup methods stand beside the FileSystem
// interface that the tests go through.
class InMemory : public Machine {
 public:
  FileSystem& Files() override { return files_; }
  void Put(const std::string& name, const std::string& bytes) override { files_.Put(name, bytes); }
  void MakeDirectory(const std::string& name) override { files_.MakeDirectory(name); }
  void MakePipe(const std::string& name) override { files_.MakePipe(name); }
  void MakeNullDevice(const std::string& name) override { files_.MakeDevice(name); }
  std::optional<std::string> Contents(const std::string& name) override {
    return files_.Contents(name);
  }

 private:
  MemoryFileSystem files_;
};

// Sets its scenes with ScratchDir and system calls and gives PosixFileSystem to the tests. The
// current folder belongs to the whole process, so relative names reach this machine only while its
// folder is the current one; two of these must not be used side by side.
class OnDisk : public Machine {
 public:
  FileSystem& Files() override { return files_; }
  void Put(const std::string& name, const std::string& bytes) override { dir_.Write(name, bytes); }
  void MakeDirectory(const std::string& name) override { dir_.MakeDir(name); }
  void MakePipe(const std::string& name) override {
    // ASSERT_EQ returns from this method only. If the pipe cannot be made the failure is reported,
    // but the calling test goes on without it.
    ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0) << name;
  }
  void MakeNullDevice(const std::string& name) override {
    // Making a device node needs privileges, a link to one does not. Calls that follow links see
    // the character device behind it.
    ASSERT_EQ(::symlink("/dev/null", name.c_str()), 0) << name;
  }
  std::optional<std::string> Contents(const std::string& name) override {
    struct stat info {};
    // stat follows links, so NUL shows as a device and gives nullopt, as a folder or a pipe does.
    // The check must come before the read, because reading a pipe could wait for ever.
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return dir_.Read(name);
  }

 private:
  // The order of these members matters: in_ is built from the path of dir_, and as members are
  // destroyed in reverse, in_ ends while the folder still exists.
  ScratchDir dir_;
  ChangeDir in_{dir_.Path()};
  platform::PosixFileSystem files_;
};

enum class Kind { kMemory, kDisk };

// Each TEST_P of this suite runs once for each Kind against the same expected values, so a place
// where memory and disk part ways shows as one of the two runs failing.
class BothFileSystems : public ::testing::TestWithParam<Kind> {
 protected:
  // A machine with the same small tree on either: a file, a folder with a file in it, a pipe.
  std::unique_ptr<Machine> Make() const {
    std::unique_ptr<Machine> machine;
    if (GetParam() == Kind::kMemory) {
      machine = std::make_unique<InMemory>();
    } else {
      machine = std::make_unique<OnDisk>();
    }
    // Nine letters and CR LF: the 11 bytes that the test of Facts expects as its size.
    machine->Put("FILE", "contenido\r\n");
    machine->MakeDirectory("DIR");
    machine->Put("DIR/INSIDE", "dentro\r\n");
    machine->MakePipe("FIFO");
    return machine;
  }
};

// Becomes the ending of the test names, where gtest takes only letters, digits and underscores,
// and no two alike.
std::string KindName(const ::testing::TestParamInfo<Kind>& param) {
  return param.param == Kind::kMemory ? "Memory" : "Disk";
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDisk, BothFileSystems,
                         ::testing::Values(Kind::kMemory, Kind::kDisk), KindName);

TEST_P(BothFileSystems, OpeningAndCreatingFailWithTheNumberOfTheirCause) {
  const struct {
    const char* name;
    // 0 means that the call must succeed; any other value is the number it must fail with.
    int open_number;
    int create_number;
  } cases[] = {
      {"NOSUCH.CFG", 53, 0},
      {"NODIR/SQUISH.CFG", 76, 76},
      {"FILE/SQUISH.CFG", 76, 76},  // a file where a folder should be
      {"DIR", 75, 75},              // a folder where a file should be
      {"FIFO", 200, 75},            // a pipe could keep the run waiting for ever
      {"FILE", 0, 0},
      {"./FILE", 0, 0},
      {"DIR/INSIDE", 0, 0},
      {"", 53, 76},
  };
  for (const auto& c : cases) {
    // A new machine for each row, because a create that works empties or adds a file: after the
    // row FILE, the row ./FILE would start from an empty one.
    const auto machine = Make();
    FileSystem& files = machine->Files();
    // Opening comes before creating on the same machine. NOSUCH.CFG must first fail with 53 and
    // then be created with 0; the other way round, the open would find the new file.
    EXPECT_EQ(FailureNumber([&] { files.Close(files.OpenForReading(c.name), c.name); }),
              c.open_number)
        << '"' << c.name << '"';
    EXPECT_EQ(FailureNumber([&] { files.Close(files.CreateForWriting(c.name), c.name); }),
              c.create_number)
        << '"' << c.name << '"';
    // Only a create that succeeds leaves a file, and an empty one.
    EXPECT_EQ(machine->Contents(c.name),
              c.create_number == 0 ? std::optional<std::string>("") : std::nullopt)
        << '"' << c.name << '"';
  }
}

TEST_P(BothFileSystems, ReadsComeInChunksUpToTheEndAndThenGiveNothing) {
  const auto machine = Make();
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>('a' + i % 26);
  bytes[5000] = '\0';  // any byte passes
  machine->Put("BIG", bytes);
  FileSystem& files = machine->Files();
  const FileHandle file = files.OpenForReading("BIG");
  std::vector<std::size_t> counts;
  std::string read;
  char buffer[4096];
  // Three reads take the 10000 bytes, 4096 + 4096 + 1808. The two after them check that the end of
  // the file goes on giving 0 and does not turn into a failure.
  for (int i = 0; i < 5; ++i) {
    const std::size_t count = files.Read(file, buffer, sizeof buffer, "BIG");
    counts.push_back(count);
    read.append(buffer, count);
  }
  files.Close(file, "BIG");
  EXPECT_EQ(counts, (std::vector<std::size_t>{4096, 4096, 1808, 0, 0}));
  EXPECT_EQ(read, bytes);

  // A file without bytes gives 0 on its very first read, with no failure to mark it as special.
  const FileHandle empty = files.CreateForWriting("EMPTY");
  files.Close(empty, "EMPTY");
  const FileHandle again = files.OpenForReading("EMPTY");
  EXPECT_EQ(files.Read(again, buffer, sizeof buffer, "EMPTY"), 0U);
  files.Close(again, "EMPTY");
}

TEST_P(BothFileSystems, CreatingEmptiesAnExistingFileAndWritesAppendInOrder) {
  const auto machine = Make();
  FileSystem& files = machine->Files();
  const FileHandle file = files.CreateForWriting("FILE");
  // Looked at before any write: it is the create that empties the file, not the first write or the
  // close.
  EXPECT_EQ(machine->Contents("FILE"), "");
  // A value that none of the writes below can give, so the check of 3 proves that Write set it.
  std::size_t written = 99;
  files.Write(file, "abc", 3, written, "FILE");
  EXPECT_EQ(written, 3U);
  // written still holds 3 from the last call, so a write of nothing has to set it to 0 and not
  // just leave it alone.
  files.Write(file, "", 0, written, "FILE");
  EXPECT_EQ(written, 0U);
  files.Write(file, "de\r\n", 4, written, "FILE");
  files.Sync(file, "FILE");
  files.Close(file, "FILE");
  EXPECT_EQ(machine->Contents("FILE"), "abcde\r\n");
}

TEST_P(BothFileSystems, AHandleServesOnlyTheWayItWasOpened) {
  const auto machine = Make();
  FileSystem& files = machine->Files();
  char buffer[16];
  const FileHandle writing = files.CreateForWriting("OUT");
  // The refusal does not spoil the handle: it is still open, and the Close that follows must work.
  EXPECT_EQ(FailureNumber([&] { files.Read(writing, buffer, sizeof buffer, "OUT"); }), 75);
  files.Close(writing, "OUT");
  const FileHandle reading = files.OpenForReading("FILE");
  std::size_t written = 99;
  EXPECT_EQ(FailureNumber([&] { files.Write(reading, "x", 1, written, "FILE"); }), 75);
  // The count is set to 0 although the write fails, so the caller does not take the old 99 for
  // bytes that reached the file.
  EXPECT_EQ(written, 0U);
  files.Close(reading, "FILE");
  EXPECT_EQ(machine->Contents("FILE"), "contenido\r\n");
}

TEST_P(BothFileSystems, ANullDeviceTakesEveryWriteStaysADeviceAndIsNoInput) {
  const auto machine = Make();
  machine->MakeNullDevice("NUL");
  FileSystem& files = machine->Files();
  const FileHandle out = files.CreateForWriting("NUL");
  std::size_t written = 0;
  files.Write(out, "MsgArea 000001\r\n", 16, written, "NUL");
  EXPECT_EQ(written, 16U);
  files.Close(out, "NUL");
  // Creating must open the device and not put a regular file in its place, which would start to
  // gather what is written. On disk the name is a link, and the kind given is that of what it
  // leads to.
  EXPECT_EQ(files.Facts("NUL").kind, FileKind::kDevice);
  // Read, a device could give bytes for ever: only plain files are inputs.
  EXPECT_EQ(FailureNumber([&] { files.OpenForReading("NUL"); }), error::kRefused);
}

TEST_P(BothFileSystems, DeletingAndReplacingAnswerAsTheDiskDoes) {
  using Contents = std::vector<std::pair<std::string, std::optional<std::string>>>;
  // Each row does one step on a new machine. In these rows Delete answers 53 whatever stood in its
  // way and Replace answers 75, so the number does not tell a missing folder from a missing file.
  // Replacing FILE by ./FILE is the row with two spellings of one file: code that dropped the
  // target before moving the source would lose its bytes.
  const struct {
    const char* what;
    std::function<void(FileSystem&)> step;
    int number;
    // Only the names listed are looked at, and nullopt means that no regular file has the name.
    // The list is empty for the pipe because Contents gives nullopt for it before the delete as
    // well as after, and so would prove nothing.
    Contents after;
  } cases[] = {
      {"delete a file", [](FileSystem& f) { f.Delete("FILE"); }, 0, {{"FILE", std::nullopt}}},
      {"delete a pipe", [](FileSystem& f) { f.Delete("FIFO"); }, 0, {}},
      {"delete a missing file", [](FileSystem& f) { f.Delete("NOSUCH"); }, 53, {}},
      {"delete in a missing folder", [](FileSystem& f) { f.Delete("NODIR/FILE"); }, 53, {}},
      {"delete a folder",
       [](FileSystem& f) { f.Delete("DIR"); },
       53,
       {{"DIR/INSIDE", "dentro\r\n"}}},
      {"replace an existing file",
       [](FileSystem& f) { f.Replace("DIR/INSIDE", "FILE"); },
       0,
       {{"FILE", "dentro\r\n"}, {"DIR/INSIDE", std::nullopt}}},
      {"replace into a new name",
       [](FileSystem& f) { f.Replace("FILE", "NEW"); },
       0,
       {{"NEW", "contenido\r\n"}, {"FILE", std::nullopt}}},
      {"replace a file by itself",
       [](FileSystem& f) { f.Replace("FILE", "./FILE"); },
       0,
       {{"FILE", "contenido\r\n"}}},
      {"replace from a missing file",
       [](FileSystem& f) { f.Replace("NOSUCH", "FILE"); },
       75,
       {{"FILE", "contenido\r\n"}}},
      {"replace a folder",
       [](FileSystem& f) { f.Replace("FILE", "DIR"); },
       75,
       {{"FILE", "contenido\r\n"}, {"DIR/INSIDE", "dentro\r\n"}}},
      {"replace into a missing folder",
       [](FileSystem& f) { f.Replace("FILE", "NODIR/FILE"); },
       75,
       {{"FILE", "contenido\r\n"}}},
  };
  for (const auto& c : cases) {
    const auto machine = Make();
    EXPECT_EQ(FailureNumber([&] { c.step(machine->Files()); }), c.number) << c.what;
    for (const auto& [name, contents] : c.after) {
      EXPECT_EQ(machine->Contents(name), contents) << c.what << ": " << name;
    }
  }
}

// Where Replace fails with a number, this one answers false, and the same false for a taken name,
// a missing source and a missing folder. The caller cannot tell from it which of them it was.
TEST_P(BothFileSystems, RenamingWithoutReplacingNeverTouchesAnExistingTarget) {
  const struct {
    const char* from;
    const char* to;
    bool renamed;
  } cases[] = {
      {"FILE", "NEW", true},         {"FILE", "DIR/NEW", true},
      {"FILE", "DIR/INSIDE", false},  // an existing file
      {"FILE", "DIR", false},         // an existing folder
      {"NOSUCH", "NEW", false},      {"FILE", "NODIR/NEW", false},
  };
  for (const auto& c : cases) {
    const auto machine = Make();
    EXPECT_EQ(machine->Files().RenameWithoutReplacing(c.from, c.to), c.renamed) << c.to;
    if (c.renamed) {
      EXPECT_EQ(machine->Contents(c.to), "contenido\r\n") << c.to;
      EXPECT_EQ(machine->Contents(c.from), std::nullopt) << c.to;
    } else {
      // Looks at the two files of the tree and not at c.from, since one of the refused rows starts
      // from NOSUCH, which has no contents to compare.
      EXPECT_EQ(machine->Contents("FILE"), "contenido\r\n") << c.to;
      EXPECT_EQ(machine->Contents("DIR/INSIDE"), "dentro\r\n") << c.to;
    }
  }
}

// Three scenes on one machine, in an order that matters: the last one creates MSGAREA.PRO over the
// file that the first one left. All of them rest on one rule, that a handle belongs to the file it
// opened and not to the name.
TEST_P(BothFileSystems, AnOpenFileKeepsItsHandleThroughARenameAndLosesItsNameOnDelete) {
  const auto machine = Make();
  FileSystem& files = machine->Files();
  std::size_t written = 0;
  // Renamed while written: the rest of the writes follow it to its new name.
  const FileHandle out = files.CreateForWriting("MSGAREA.DEF");
  files.Write(out, "uno\r\n", 5, written, "MSGAREA.DEF");
  ASSERT_TRUE(files.RenameWithoutReplacing("MSGAREA.DEF", "MSGAREA.PRO"));
  // Still passes the old name, which no longer exists. The handle alone decides where the bytes
  // go.
  files.Write(out, "dos\r\n", 5, written, "MSGAREA.DEF");
  files.Close(out, "MSGAREA.DEF");
  EXPECT_EQ(machine->Contents("MSGAREA.PRO"), "uno\r\ndos\r\n");
  EXPECT_EQ(machine->Contents("MSGAREA.DEF"), std::nullopt);

  // Deleted while written: writes still succeed, and a new file of the name is not touched.
  const FileHandle old = files.CreateForWriting("TITULOS.NA");
  files.Delete("TITULOS.NA");
  // Now two files are open that were created under one name. Each must keep its own bytes: those
  // of old are gone once it is closed, those of fresh are what the name shows.
  const FileHandle fresh = files.CreateForWriting("TITULOS.NA");
  files.Write(old, "viejo\r\n", 7, written, "TITULOS.NA");
  EXPECT_EQ(written, 7U);
  files.Write(fresh, "nuevo\r\n", 7, written, "TITULOS.NA");
  files.Close(old, "TITULOS.NA");
  files.Close(fresh, "TITULOS.NA");
  EXPECT_EQ(machine->Contents("TITULOS.NA"), "nuevo\r\n");

  // Replaced while written: the handle keeps the file that was there, which has no name now.
  const FileHandle replaced = files.CreateForWriting("MSGAREA.PRO");
  // FILE brings its 11 bytes to the name. The 9 bytes written next go to the file without a name,
  // and neither they nor the Close may change what the name shows.
  files.Replace("FILE", "MSGAREA.PRO");
  files.Write(replaced, "perdido\r\n", 9, written, "MSGAREA.PRO");
  files.Close(replaced, "MSGAREA.PRO");
  EXPECT_EQ(machine->Contents("MSGAREA.PRO"), "contenido\r\n");
}

// CanWrite asks about the thing itself, CanWriteIn about putting files into it. So FILE and FIFO
// give true and then false, a folder gives true twice, and a name with nothing under it gives
// false twice. A slash at the end of a folder's name changes none of this.
TEST_P(BothFileSystems, FactsNamesAndPermissionsOfWhatStandsUnderAName) {
  const auto machine = Make();
  FileSystem& files = machine->Files();
  const struct {
    const char* name;
    FileKind kind;
    bool can_write;
    bool can_write_in;
  } cases[] = {
      {"FILE", FileKind::kRegular, true, false},
      {"DIR", FileKind::kDirectory, true, true},
      {"DIR/", FileKind::kDirectory, true, true},
      {"FIFO", FileKind::kPipeOrSocket, true, false},
      {".", FileKind::kDirectory, true, true},
      {"./", FileKind::kDirectory, true, true},
      {"NOSUCH", FileKind::kNone, false, false},
      {"NODIR/FILE", FileKind::kNone, false, false},
      {"FILE/INSIDE", FileKind::kNone, false, false},
  };
  for (const auto& c : cases) {
    const FileFacts facts = files.Facts(c.name);
    EXPECT_EQ(facts.kind, c.kind) << c.name;
    EXPECT_FALSE(facts.symbolic_link) << c.name;
    EXPECT_EQ(files.CanWrite(c.name), c.can_write) << c.name;
    EXPECT_EQ(files.CanWriteIn(c.name), c.can_write_in) << c.name;
    // Free space is known for what exists (the memory knows none until it is given a limit).
    if (c.kind == FileKind::kNone) {
      EXPECT_EQ(files.FreeSpace(c.name), std::nullopt) << c.name;
    }
  }
  EXPECT_EQ(files.Facts("FILE").size, 11U);

  // A disk lists a folder in no fixed order, so the names are sorted before they are compared.
  const auto sorted_names = [&](const std::string& folder) {
    std::vector<std::string> names = files.Names(folder);
    std::sort(names.begin(), names.end());
    return names;
  };
  // Only what stands directly in the folder is listed: neither INSIDE, which is one level down,
  // nor the entries . and .. that a disk folder has.
  EXPECT_EQ(sorted_names("."), (std::vector<std::string>{"DIR", "FIFO", "FILE"}));
  EXPECT_EQ(sorted_names("./"), (std::vector<std::string>{"DIR", "FIFO", "FILE"}));
  EXPECT_EQ(sorted_names("DIR"), std::vector<std::string>{"INSIDE"});
  // A missing folder gives an empty list and no failure, and so does a plain file. A caller that
  // must know the difference has to ask Facts.
  EXPECT_EQ(sorted_names("NODIR"), std::vector<std::string>{});
  EXPECT_EQ(sorted_names("FILE"), std::vector<std::string>{});
}

TEST_P(BothFileSystems, AUniqueFileIsNewEachTimeAndAFolderIsTakenOnce) {
  const auto machine = Make();
  FileSystem& files = machine->Files();
  std::string first;
  std::string second;
  // The pattern itself never becomes a file. The name really made comes back through the second
  // argument, and the caller needs it to reach the file again.
  files.Close(files.CreateUnique("DIR/.MSGAREA.PRO.XXXXXX", first), first);
  files.Close(files.CreateUnique("DIR/.MSGAREA.PRO.XXXXXX", second), second);
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_TRUE(name.starts_with("DIR/.MSGAREA.PRO.")) << name;
    // The six X are replaced one for one, so the name made is as long as the pattern.
    EXPECT_EQ(name.size(), std::string("DIR/.MSGAREA.PRO.XXXXXX").size()) << name;
    EXPECT_EQ(machine->Contents(name), "") << name;
  }
  EXPECT_EQ(machine->Contents("DIR/INSIDE"), "dentro\r\n");
  std::string name;
  EXPECT_EQ(FailureNumber([&] { files.CreateUnique("NODIR/.X.XXXXXX", name); }), 76);

  // A name that is no link is its own target.
  EXPECT_EQ(files.LookAtWrittenName("FILE").target, "FILE");
  using Lock = FileSystem::Lock;
  // Locks are kept for each folder by itself. A missing folder cannot be locked at all; the
  // current one is refused the second time, even to the object that took it; DIR is still free
  // after that.
  EXPECT_EQ(files.TryLock("NODIR"), Lock::kUnavailable);
  EXPECT_EQ(files.TryLock("."), Lock::kTaken);
  EXPECT_EQ(files.TryLock("."), Lock::kHeld);  // taken already
  EXPECT_EQ(files.TryLock("DIR"), Lock::kTaken);
}

// What the memory alone can do.

TEST(MemoryFileSystem, AFullDiskFailsAWriteWith61AfterWritingWhatFits) {
  MemoryFileSystem files;
  files.Put("SQUISH.CFG", std::string(100, 'x'));  // every file counts against the space
  // The limit is for the bytes of all files together, not for what is left: 110 less the 100
  // already held leaves 10.
  files.SetFreeSpace(110);
  EXPECT_EQ(files.FreeSpace("."), 10U);
  const FileHandle out = files.CreateForWriting("MSGAREA.PRO");
  std::size_t written = 0;
  files.Write(out, "0123", 4, written, "MSGAREA.PRO");
  EXPECT_EQ(written, 4U);
  // Four of the ten free bytes are used, so 6 of these 10 fit. They stay in the file although the
  // call fails, and a caller that tries again must start after them or they will be there twice.
  EXPECT_EQ(FailureNumber([&] { files.Write(out, "456789abcd", 10, written, "MSGAREA.PRO"); }), 61);
  EXPECT_EQ(written, 6U);  // what reached the file before the disk was full
  EXPECT_EQ(files.Contents("MSGAREA.PRO"), "0123456789");
  EXPECT_EQ(files.FreeSpace("."), 0U);
  // With no room left nothing is written, and written goes back from 6 to 0.
  EXPECT_EQ(FailureNumber([&] { files.Write(out, "e", 1, written, "MSGAREA.PRO"); }), 61);
  EXPECT_EQ(written, 0U);
  files.Write(out, "", 0, written, "MSGAREA.PRO");  // nothing to write never fails

  // Room made again: the write goes on where the file ends.
  files.SetFreeSpace(std::nullopt);
  EXPECT_EQ(files.FreeSpace("."), std::nullopt);
  files.Write(out, "cd", 2, written, "MSGAREA.PRO");
  files.Close(out, "MSGAREA.PRO");
  EXPECT_EQ(files.Contents("MSGAREA.PRO"), "0123456789cd");

  // A device takes everything, full disk or not; emptying a file gives its room back.
  files.SetFreeSpace(110);
  // MSGAREA.PRO has 12 bytes by now, so the files hold 112 against a limit of 110. The disk is
  // more than full when the device takes its 8 bytes.
  files.MakeDevice("NUL");
  const FileHandle device = files.CreateForWriting("NUL");
  files.Write(device, "abcdefgh", 8, written, "NUL");
  EXPECT_EQ(written, 8U);
  files.Close(device, "NUL");
  // Creating drops the 12 bytes, and 110 less 100 is 10 again. The 8 bytes sent to the device do
  // not count.
  files.Close(files.CreateForWriting("MSGAREA.PRO"), "MSGAREA.PRO");
  EXPECT_EQ(files.FreeSpace("."), 10U);
}

// Each entry has to do its operation exactly once on A for every run, or the two failures would be
// spent too early and the difference of 3 in Count would not hold. The steps around it use other
// operations, which the failure does not touch.
TEST(MemoryFileSystem, InjectedFailuresCountDownPerOperationAndNameUntilHealed) {
  // Each operation with what it takes to reach it on the name "A"; returns the number.
  const struct {
    Operation operation;
    // Called seven times on the same files, so each run must close its handle and leave A
    // standing, whether its operation worked or failed.
    std::function<int(MemoryFileSystem&)> run;
  } cases[] = {
      {Operation::kOpen,
       [](MemoryFileSystem& f) {
         // Opens ./A, while the failure is set once on ./A and once on A. Both must match, so
         // names are compared without the leading ./ part.
         return FailureNumber([&] { f.Close(f.OpenForReading("./A"), "A"); });
       }},
      {Operation::kCreate,
       [](MemoryFileSystem& f) {
         return FailureNumber([&] { f.Close(f.CreateForWriting("A"), "A"); });
       }},
      {Operation::kRead,
       [](MemoryFileSystem& f) {
         const FileHandle h = f.OpenForReading("A");
         char c = 0;
         // Kept in a variable and not returned at once, because the handle has to be closed after
         // a failed read too.
         const int number = FailureNumber([&] { f.Read(h, &c, 1, "A"); });
         f.Close(h, "A");
         return number;
       }},
      {Operation::kWrite,
       [](MemoryFileSystem& f) {
         const FileHandle h = f.CreateForWriting("A");
         std::size_t written = 99;
         const int number = FailureNumber([&] { f.Write(h, "x", 1, written, "A"); });
         // A failure on request comes before any byte is written, unlike the full disk, which
         // keeps what fits.
         EXPECT_EQ(written, number == 0 ? 1U : 0U);
         f.Close(h, "A");
         return number;
       }},
      {Operation::kSync,
       [](MemoryFileSystem& f) {
         const FileHandle h = f.CreateForWriting("A");
         const int number = FailureNumber([&] { f.Sync(h, "A"); });
         f.Close(h, "A");
         return number;
       }},
      {Operation::kClose,
       [](MemoryFileSystem& f) {
         const FileHandle h = f.OpenForReading("A");
         // Only this Close counts and takes a failure. The second one ends with 52 because its
         // handle is gone; if it were counted as well, three runs would add 6 and not 3.
         const int number = FailureNumber([&] { f.Close(h, "A"); });
         // Closed all the same: the handle is gone.
         EXPECT_EQ(FailureNumber([&] { f.Close(h, "A"); }), 52);
         return number;
       }},
      {Operation::kDelete,
       [](MemoryFileSystem& f) {
         const int number = FailureNumber([&] { f.Delete("A"); });
         // Puts A back for the next run. After a failed delete this only writes the same byte
         // again.
         f.Put("A", "a");
         return number;
       }},
      {Operation::kRename,
       [](MemoryFileSystem& f) {
         const int number = FailureNumber([&] { f.Replace("A", "B"); });
         // Undoes the rename. B exists only when Replace worked, so after a failed one there is
         // nothing here to remove.
         f.Remove("B");
         f.Put("A", "a");
         return number;
       }},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.Put("A", "a");
    files.Put("OTHER", "o");
    // The next two calls of this operation on A fail with 71, and the third goes through.
    files.FailOn(c.operation, "./A", 71, 2);
    const int before = files.Count(c.operation);
    EXPECT_EQ(c.run(files), 71);
    EXPECT_EQ(c.run(files), 71);
    EXPECT_EQ(c.run(files), 0);                       // the count is spent
    EXPECT_EQ(files.Count(c.operation) - before, 3);  // failed ones are counted too

    files.FailOn(c.operation, "A", 75);  // no count: until healed
    // Three failures in a row, one more than the count of 2 used above, show that nothing is being
    // counted down.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.run(files), 75);
    files.Heal();
    EXPECT_EQ(c.run(files), 0);
    EXPECT_EQ(files.Contents("OTHER"), "o");
  }

  // Another name, or another operation on the name, is not affected.
  MemoryFileSystem files;
  files.Put("A", "a");
  files.Put("B", "b");
  files.FailOn(Operation::kOpen, "A", 76);
  EXPECT_EQ(FailureNumber([&] { files.Close(files.OpenForReading("B"), "B"); }), 0);
  // Creating is an operation of its own, so it works on A while opening A for reading fails.
  EXPECT_EQ(FailureNumber([&] { files.Close(files.CreateForWriting("A"), "A"); }), 0);
  EXPECT_EQ(FailureNumber([&] { files.OpenForReading("A"); }), 76);

  // A rename that cannot fail by number says that it could not rename, and changes nothing.
  files.FailOn(Operation::kRename, "B", 75, 1);
  // The 75 asked for is lost on the way, as false is all that this call can say. The failure is
  // found by the name renamed from, not by the new one.
  EXPECT_FALSE(files.RenameWithoutReplacing("B", "C"));
  EXPECT_EQ(files.Contents("B"), "b");
  // The one failure was spent on the try before, so the same call now succeeds.
  EXPECT_TRUE(files.RenameWithoutReplacing("B", "C"));
  EXPECT_EQ(files.Contents("C"), "b");
}

TEST(MemoryFileSystem, AReadOnlyFolderRefusesEveryChangeWith75AndStillReads) {
  MemoryFileSystem files;
  files.Put("MSGAREA.PRO", "anterior\r\n");
  files.Put("MSGAREA.DEF", "nuevo\r\n");
  files.MakeDirectory("DIR");
  // One switch for the whole file system and not for a single folder: from here on the current
  // folder, DIR and the files all refuse changes. It is set last, when the files are in place.
  files.SetReadOnly(true);
  EXPECT_EQ(FailureNumber([&] { files.CreateForWriting("MSGAREA.PRO"); }), 75);
  EXPECT_EQ(FailureNumber([&] { files.CreateForWriting("TITULOS.NA"); }), 75);
  EXPECT_EQ(FailureNumber([&] { files.Delete("MSGAREA.PRO"); }), 75);
  // Deleting a folder gives 53 when changes are allowed and 75 here, so the permission is looked
  // at before the kind of what is to be deleted.
  EXPECT_EQ(FailureNumber([&] { files.Delete("DIR"); }), 75);
  EXPECT_EQ(FailureNumber([&] { files.Replace("MSGAREA.DEF", "MSGAREA.PRO"); }), 75);
  EXPECT_FALSE(files.RenameWithoutReplacing("MSGAREA.DEF", "OTRO.DEF"));
  // The missing stay missing, before any permission is looked at.
  EXPECT_EQ(FailureNumber([&] { files.CreateForWriting("NODIR/X"); }), 76);
  EXPECT_EQ(FailureNumber([&] { files.Delete("NOSUCH"); }), 53);
  EXPECT_FALSE(files.CanWriteIn("."));
  EXPECT_FALSE(files.CanWriteIn("DIR"));
  EXPECT_FALSE(files.CanWrite("MSGAREA.PRO"));
  // Read-only takes the write bits away: folders show 0555 and files 0444. The file is back at
  // 0644 once the switch is off.
  EXPECT_EQ(files.Facts(".").mode, 0555U);
  EXPECT_EQ(files.Facts("DIR").mode, 0555U);
  EXPECT_EQ(files.Facts("MSGAREA.PRO").mode, 0444U);
  // The refused calls left nothing half done: no TITULOS.NA was made, and MSGAREA.DEF still has
  // its name.
  EXPECT_EQ(files.AllNames(), (std::vector<std::string>{"DIR", "MSGAREA.DEF", "MSGAREA.PRO"}));
  EXPECT_EQ(files.Contents("MSGAREA.PRO"), "anterior\r\n");
  const FileHandle in = files.OpenForReading("MSGAREA.PRO");
  char buffer[32];
  EXPECT_EQ(files.Read(in, buffer, sizeof buffer, "MSGAREA.PRO"), 10U);
  files.Close(in, "MSGAREA.PRO");

  files.SetReadOnly(false);
  EXPECT_TRUE(files.CanWrite("MSGAREA.PRO"));
  EXPECT_EQ(files.Facts("MSGAREA.PRO").mode, 0644U);
  // The same delete that gave 75 above works now, so a refusal leaves no mark on the file.
  files.Delete("MSGAREA.PRO");
  EXPECT_FALSE(files.Exists("MSGAREA.PRO"));
}

}  // namespace
}  // namespace kaldra::testing
