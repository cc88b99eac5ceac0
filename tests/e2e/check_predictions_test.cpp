// What kaldra --check foresees of the disk, each time compared with what the run then meets: a
// folder this user may not write in, a read-only MSGAREA.PRO, a directory in its place, a
// COMSPEC that cannot be started, a disk that is too full, a read-only file system. Root may
// write where others may not, so the check and the run go as an ordinary user (nobody) where
// the test runs as root, and the small disks are mounted in a mount namespace of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kUnshare = "/usr/bin/unshare";

// Copies the files of an example set into `dir`.
void CopyExample(const std::string& set, const ScratchDir& dir) {
  for (const auto& entry : fs::directory_iterator(std::string(KALDRA_SOURCE_DIR) + "/" + set)) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir.PathOf(entry.path().filename().string()));
  }
}

// Runs kaldra as an ordinary user: as this one, or as nobody where the test runs as root. The
// binary and the folder must stand where that user can reach them (FolderForEveryone).
ProcessResult RunAsOrdinaryUser(const std::string& kaldra, const ScratchDir& dir,
                                std::vector<std::string> args, const std::string& keys = "",
                                std::vector<std::pair<std::string, std::string>> env = {}) {
  env.emplace_back("COMSPEC", "\x01unset");
  if (::geteuid() != 0) {
    return RunProcess(kaldra, {.args = args, .cwd = dir.Path(), .stdin_bytes = keys, .env = env});
  }
  args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", kaldra});
  return RunProcess(kSetpriv, {.args = args, .cwd = dir.Path(), .stdin_bytes = keys, .env = env});
}

bool CanBecomeOrdinaryUser() { return ::geteuid() != 0 || fs::exists(kSetpriv); }

bool Holds(const std::string& out, const std::string& part) {
  return out.find(part) != std::string::npos;
}

const char* const kBusy = ": the run shows OCUPADO and tries again until Esc is pressed";

TEST(CheckForeseesTheDisk, AFolderTheUserMayNotWriteInStopsTheRunAtItsFirstFile) {
  if (!CanBecomeOrdinaryUser()) GTEST_SKIP() << "no setpriv to run as an ordinary user";
  const FolderForEveryone reachable;
  ScratchDir dir(reachable.Path());
  CopyExample("examples", dir);
  ::chmod(dir.Path().c_str(), 0555);
  const ProcessResult check = RunAsOrdinaryUser(reachable.Kaldra(), dir, {"--check", "-D", "-F"});
  const ProcessResult run = RunAsOrdinaryUser(reachable.Kaldra(), dir, {"-D", "-F"}, "\x1b");
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(check.ExitCode(), 2) << check.out << check.err;
  for (const char* file : {"MSGAREA.PRO", "MSGAREA.DEF", "TITULOS.NA"}) {
    EXPECT_TRUE(Holds(check.out, std::string(file) +
                                     ": error: this user may not create files in the folder: it "
                                     "cannot be created (Path/File access error, 75)" +
                                     kBusy))
        << file << "\n"
        << check.out;
  }
  // The run cannot create MSGAREA.PRO: OCUPADO until Esc, and nothing is written.
  EXPECT_TRUE(Holds(run.out, "OCUPADO")) << run.out;
  EXPECT_EQ(run.ExitCode(), 2) << run.out << run.err;
  EXPECT_FALSE(dir.Exists("MSGAREA.PRO"));
}

TEST(CheckForeseesTheDisk, AReadOnlyAreaFileStopsADosRunAndIsReplacedOnAUnixBoard) {
  if (!CanBecomeOrdinaryUser()) GTEST_SKIP() << "no setpriv to run as an ordinary user";
  const FolderForEveryone reachable;
  for (const bool unix_board : {false, true}) {
    ScratchDir dir(reachable.Path());
    CopyExample(unix_board ? "examples/unix" : "examples", dir);
    dir.Write("MSGAREA.PRO", "anterior\r\n");
    ::chmod(dir.PathOf("MSGAREA.PRO").c_str(), 0444);
    // The folder takes new files, the area file none: the folder is the ordinary user's.
    if (::geteuid() == 0 && ::chown(dir.Path().c_str(), 65534, 65534) != 0) {
      GTEST_SKIP() << "root cannot give the folder to nobody here";
    }
    std::vector<std::string> args = {"-D", "-F"};
    if (unix_board) args.insert(args.begin(), "--unix");
    std::vector<std::string> check_args = args;
    check_args.insert(check_args.begin(), {"--check", "--verbose"});
    const ProcessResult check = RunAsOrdinaryUser(reachable.Kaldra(), dir, check_args);
    const ProcessResult run = RunAsOrdinaryUser(reachable.Kaldra(), dir, args, "\x1b");
    ::chmod(dir.Path().c_str(), 0755);
    if (!unix_board) {
      EXPECT_EQ(check.ExitCode(), 2) << check.out;
      EXPECT_TRUE(Holds(check.out,
                        "MSGAREA.PRO: error: this user may not write it (a read-only file, or a "
                        "read-only file system): it cannot be written (Path/File access error, "
                        "75)" +
                            std::string(kBusy)))
          << check.out;
      EXPECT_TRUE(Holds(run.out, "OCUPADO")) << run.out;
      EXPECT_EQ(run.ExitCode(), 2) << run.out << run.err;
      EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
    } else {
      EXPECT_EQ(check.ExitCode(), 0) << check.out;
      EXPECT_TRUE(Holds(check.out,
                        "MSGAREA.PRO: note: read-only: the run replaces it all the same, by a "
                        "rename, and keeps its mode"))
          << check.out;
      EXPECT_EQ(run.ExitCode(), 0) << run.out << run.err;
      EXPECT_TRUE(dir.Read("MSGAREA.PRO").starts_with("MsgArea NETMAIL\n"))
          << dir.Read("MSGAREA.PRO");
      struct stat info {};
      ::stat(dir.PathOf("MSGAREA.PRO").c_str(), &info);
      EXPECT_EQ(info.st_mode & 0777, 0444u);
    }
  }
}

TEST(CheckForeseesTheDisk, ADirectoryInThePlaceOfTheAreaFileHoldsTheRunUp) {
  ScratchDir dir;
  CopyExample("examples", dir);
  dir.MakeDir("MSGAREA.PRO");
  const ProcessResult check =
      RunKaldra({.args = {"--check"}, .cwd = dir.Path(), .env = {{"COMSPEC", "\x01unset"}}});
  EXPECT_EQ(check.ExitCode(), 2) << check.out;
  EXPECT_TRUE(Holds(check.out,
                    "MSGAREA.PRO: error: a directory has this name, so the run cannot write the "
                    "file: it cannot be written (Path/File access error, 75)" +
                        std::string(kBusy)))
      << check.out;
  const ProcessResult run = RunKaldra({.args = {}, .cwd = dir.Path(), .stdin_bytes = "\x1b"});
  EXPECT_TRUE(Holds(run.out, "OCUPADO")) << run.out;
  EXPECT_EQ(run.ExitCode(), 2) << run.out << run.err;
  EXPECT_TRUE(fs::is_directory(dir.PathOf("MSGAREA.PRO")));
}

TEST(CheckForeseesTheDisk, ACommandProcessorThatCannotBeStartedLeavesTheBoardWithoutItsAreaFile) {
  ScratchDir dir;
  CopyExample("examples", dir);
  dir.Write("command.com", "echo\n");  // a file, but no program anyone may start
  for (const std::string& comspec :
       {std::string("/nonexistent/COMMAND.COM"), dir.PathOf("command.com")}) {
    fs::remove(dir.PathOf("MSGAREA.PRO"));
    fs::remove(dir.PathOf("MSGAREA.DEF"));
    const ProcessResult check =
        RunKaldra({.args = {"--check", "-D"}, .cwd = dir.Path(), .env = {{"COMSPEC", comspec}}});
    EXPECT_EQ(check.ExitCode(), 2) << check.out;
    EXPECT_TRUE(Holds(check.out, "COMSPEC: error: names \"" + comspec + "\", ")) << check.out;
    EXPECT_TRUE(
        Holds(check.out,
              ": the run deletes MSGAREA.PRO first, then the command processor cannot be "
              "started (Illegal function call, 5): the run ends with \"Error no capturado, "
              "remitir esta informacion al autor-Error 5\"; MSGAREA.PRO is then missing and "
              "the new area file stays MSGAREA.DEF"))
        << check.out;
    // Only where the run starts it: not without -D, nor on a Unix board.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--check"}, {"--check", "--unix", "-D"}}) {
      const ProcessResult other =
          RunKaldra({.args = args, .cwd = dir.Path(), .env = {{"COMSPEC", comspec}}});
      EXPECT_FALSE(Holds(other.out, "COMSPEC")) << other.out;
    }
    const ProcessResult run =
        RunKaldra({.args = {"-D"}, .cwd = dir.Path(), .env = {{"COMSPEC", comspec}}});
    EXPECT_TRUE(Holds(run.out, "Error no capturado, remitir esta informacion al autor-Error 5"))
        << run.out;
    EXPECT_NE(run.ExitCode(), 0);
    EXPECT_FALSE(dir.Exists("MSGAREA.PRO"));
    EXPECT_TRUE(dir.Read("MSGAREA.DEF").starts_with("MsgArea NETMAIL\r\n"));
  }
}

// Runs `script` with sh in a mount namespace of its own (the files it mounts vanish with it),
// with the variables given; 99 when no namespace can be made here.
ProcessResult InOwnMounts(const std::string& script,
                          const std::vector<std::pair<std::string, std::string>>& env) {
  return RunProcess(
      kUnshare, {.args = {"--mount", "--propagation", "private", "sh", "-c", script}, .env = env});
}

bool CanMount() {
  if (::geteuid() != 0 || !fs::exists(kUnshare)) return false;
  ScratchDir dir;
  const ProcessResult probe =
      InOwnMounts("mount -t tmpfs -o size=16k tmpfs \"$D\"", {{"D", dir.Path()}});
  return probe.ExitCode() == 0;
}

// The check and then the run on the DOS example set in a small file system of its own, made
// by `setup` ($D the folder, $SRC the set); the results come back in files of $OUT.
struct SmallDisk {
  ProcessResult shell;
  std::string check;
  int check_status = -1;
  std::string run;
  int run_status = -1;
  std::string listing;
};

SmallDisk OnASmallDisk(const std::string& setup, const std::vector<std::string>& switches) {
  ScratchDir mount_point;
  ScratchDir results;
  ScratchDir source;
  CopyExample("examples", source);
  std::string args;
  for (const std::string& one : switches) args += " " + one;
  const std::string script = "set -e\n" + setup +
                             "cd \"$D\"\n"
                             "set +e\n"
                             "\"$K\" --check" +
                             args +
                             " > \"$OUT/check\"; echo $? > \"$OUT/check_status\"\n"
                             "\"$K\"" +
                             args +
                             " < /dev/null > \"$OUT/run\" 2>&1; echo $? > \"$OUT/run_status\"\n"
                             "ls -A > \"$OUT/listing\"\n";
  SmallDisk disk;
  disk.shell = InOwnMounts(script, {{"D", mount_point.Path()},
                                    {"SRC", source.Path()},
                                    {"OUT", results.Path()},
                                    {"K", KaldraBinary()},
                                    {"COMSPEC", "\x01unset"}});
  if (results.Exists("check")) disk.check = results.Read("check");
  if (results.Exists("run")) disk.run = results.Read("run");
  if (results.Exists("listing")) disk.listing = results.Read("listing");
  if (results.Exists("check_status")) disk.check_status = std::stoi(results.Read("check_status"));
  if (results.Exists("run_status")) disk.run_status = std::stoi(results.Read("run_status"));
  return disk;
}

TEST(CheckForeseesTheDisk, ADiskWithoutRoomForTheFilesOfTheRunFillsUpInTheRun) {
  if (!CanMount()) GTEST_SKIP() << "no mount namespace with a tmpfs here (needs root and unshare)";
  // Room for the four input files (a 4 KiB page each) and one page more: MSGAREA.PRO fits,
  // the files of the description pass do not.
  const SmallDisk disk = OnASmallDisk(
      "mount -t tmpfs -o size=20k,mode=755 tmpfs \"$D\"\ncp \"$SRC\"/* \"$D\"/\n", {"-D", "-F"});
  ASSERT_EQ(disk.shell.ExitCode(), 0) << disk.shell.out << disk.shell.err;
  EXPECT_EQ(disk.check_status, 2) << disk.check;
  EXPECT_TRUE(Holds(disk.check, "MSGAREA.PRO: error: the run's files need about ")) << disk.check;
  EXPECT_TRUE(Holds(disk.check,
                    " bytes more on the disk, which has 4096 free: it cannot be written (Disk "
                    "full, 61): the run asks DISCO LLENO PONER OTRO Y REPETIR COPIA and tries "
                    "again"))
      << disk.check;
  EXPECT_TRUE(Holds(disk.run, "DISCO LLENO PONER OTRO Y REPETIR COPIA")) << disk.run;
  EXPECT_NE(disk.run_status, 0) << disk.run;

  // With room enough the same files give no such finding.
  const SmallDisk roomy = OnASmallDisk(
      "mount -t tmpfs -o size=256k,mode=755 tmpfs \"$D\"\ncp \"$SRC\"/* \"$D\"/\n", {"-D", "-F"});
  EXPECT_EQ(roomy.check_status, 0) << roomy.check;
  EXPECT_EQ(roomy.run_status, 0) << roomy.run;
}

TEST(CheckForeseesTheDisk, AReadOnlyFileSystemTakesNoFile) {
  if (!CanMount()) GTEST_SKIP() << "no mount namespace with a tmpfs here (needs root and unshare)";
  const SmallDisk disk = OnASmallDisk(
      "mount -t tmpfs -o size=256k tmpfs \"$D\"\ncp \"$SRC\"/* \"$D\"/\n"
      "mount -o remount,ro \"$D\"\n",
      {});
  ASSERT_EQ(disk.shell.ExitCode(), 0) << disk.shell.out << disk.shell.err;
  EXPECT_EQ(disk.check_status, 2) << disk.check;
  EXPECT_TRUE(Holds(disk.check,
                    "MSGAREA.PRO: error: this user may not create files in the "
                    "folder: it cannot be created"))
      << disk.check;
  // Standard input ends at the first prompt: the run gives up, having written nothing.
  EXPECT_TRUE(Holds(disk.run, "OCUPADO")) << disk.run;
  EXPECT_EQ(disk.run_status, 2) << disk.run;
  EXPECT_FALSE(Holds(disk.listing, "MSGAREA.PRO")) << disk.listing;
}

}  // namespace
}  // namespace kaldra::testing
