// Files written on a Unix board, through the real binary: each one replaced whole by a rename
// (a new file, the old one's mode, owner and group, a symbolic link kept and its target
// replaced, nothing else in the folder touched); a full disk, a run killed half-way and Esc at a
// prompt leaving the previous files as they were; what a killed run left removed by the next;
// a run waiting for the folder while another holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

ProcessResult RunUnix(const ScratchDir& dir, std::vector<std::string> switches = {},
                      std::string keys = "") {
  switches.insert(switches.begin(), "--unix");
  return RunKaldra({.args = std::move(switches),
                    .cwd = dir.Path(),
                    .stdin_bytes = std::move(keys),
                    .env = {{"COMSPEC", "\x01unset"}}});
}

void WriteWithMode(const ScratchDir& dir, const std::string& name, const std::string& bytes,
                   mode_t mode) {
  dir.Write(name, bytes);
  ASSERT_EQ(::chmod(dir.PathOf(name).c_str(), mode), 0);
}

// Esc at a prompt, or a prompt with no key left to answer it.
constexpr int kExitGaveUp = 2;

// An old file held open, so that its inode stays taken and a new file can never get it back.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0) inode_ = info.st_ino;
  }
  ~HeldOpen() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  ino_t Inode() const { return inode_; }
  // The bytes of the old file as they are now.
  std::string Bytes() const {
    std::string bytes;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t count = ::pread(fd_, buffer, sizeof buffer, at);
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
      at += count;
    }
    return bytes;
  }

 private:
  int fd_ = -1;
  ino_t inode_ = 0;
};

// An owner and a group no one has, given when the test may (as root).
constexpr uid_t kOddOwner = 4321;
constexpr gid_t kOddGroup = 8765;
bool GiveOddOwner(const std::string& name) {
  return ::geteuid() == 0 && ::lchown(name.c_str(), kOddOwner, kOddGroup) == 0;
}

TEST(UnixBoardFiles, EachWrittenFileIsANewFileWithTheOldOnesModeOwnerAndGroup) {
  const std::vector<std::string> switch_sets[] = {{}, {"-D", "-F"}};
  for (const std::vector<std::string>& switches : switch_sets) {
    SCOPED_TRACE(switches.empty() ? "first pass" : "-D -F");
    const bool all = !switches.empty();
    ScratchDir dir;
    SmallUnixBoard::Write(dir);
    WriteWithMode(dir, "MSGAREA.PRO", "MsgArea anterior\n", 0640);
    WriteWithMode(dir, "TITULOS.NA", "titulos anteriores\n", 0604);
    // Files of the folder's owner, another user than the one who runs kaldra (root here).
    const bool odd_owner = GiveOddOwner(dir.Path()) && GiveOddOwner(dir.PathOf("MSGAREA.PRO")) &&
                           GiveOddOwner(dir.PathOf("TITULOS.NA"));
    dir.Write(".MSGAREA.PRO.bak", "copia del sysop\n");
    const HeldOpen old_area_file(dir.PathOf("MSGAREA.PRO"));
    const HeldOpen old_title_list(dir.PathOf("TITULOS.NA"));
    const auto before = ListFolder(dir.Path());

    const ProcessResult result = RunUnix(dir, switches);
    EXPECT_EQ(result.ExitCode(), 0);

    const auto after = ListFolder(dir.Path());
    std::vector<std::string> names_before, names_after;
    for (const auto& [name, facts] : before) names_before.push_back(name);
    for (const auto& [name, facts] : after) names_after.push_back(name);
    // The file of the numbers used is new beside them.
    names_before.insert(std::lower_bound(names_before.begin(), names_before.end(), "MSGAREA.NUM"),
                        "MSGAREA.NUM");
    EXPECT_EQ(names_after, names_before);
    for (const auto& [name, facts] : before) {
      if (!after.contains(name)) continue;
      const FolderEntry& now = after.at(name);
      const bool replaced = name == "MSGAREA.PRO" || (all && name == "TITULOS.NA");
      if (!replaced) {
        EXPECT_EQ(now, facts) << name << " was touched";
        continue;
      }
      const HeldOpen& old = name == "MSGAREA.PRO" ? old_area_file : old_title_list;
      EXPECT_NE(now.inode, old.Inode()) << name << " was written in place";
      EXPECT_EQ(old.Bytes(), name == "MSGAREA.PRO" ? "MsgArea anterior\n" : "titulos anteriores\n");
      EXPECT_EQ(now.mode, facts.mode) << name;
      EXPECT_EQ(now.owner, facts.owner) << name;
      EXPECT_EQ(now.group, facts.group) << name;
      if (odd_owner) {
        EXPECT_EQ(now.owner, kOddOwner) << name;
      }
    }
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), SmallUnixBoard::AreaFile(all));
    EXPECT_EQ(dir.Read("TITULOS.NA"), all ? SmallUnixBoard::TitleList() : "titulos anteriores\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST(UnixBoardFiles, ASymbolicLinkStaysALinkAndWhatItLeadsToGetsTheNewFile) {
  const struct {
    const char* what;
    bool chain;     // MSGAREA.PRO leads to a link that leads to the file
    bool existing;  // the file it leads to is there before the run
  } cases[] = {
      {"a link to a file", false, true},
      {"a link to a link to a file", true, true},
      {"a link to a file not there yet", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ScratchDir maximus;  // the board's Maximus tree, where the area file really lives
    SmallUnixBoard::Write(dir);
    if (c.existing) WriteWithMode(maximus, "msgarea.pro", "MsgArea anterior\n", 0640);
    std::string link_text = maximus.PathOf("msgarea.pro");
    if (c.chain) {
      // A link with a path relative to its own folder.
      std::filesystem::create_symlink("msgarea.pro", maximus.PathOf("enlace.pro"));
      link_text = maximus.PathOf("enlace.pro");
    }
    std::filesystem::create_symlink(link_text, dir.PathOf("MSGAREA.PRO"));
    const HeldOpen old(maximus.PathOf("msgarea.pro"));

    const ProcessResult result = RunUnix(dir, {"-D"});
    EXPECT_EQ(result.ExitCode(), 0);

    EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("MSGAREA.PRO")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.PathOf("MSGAREA.PRO")).string(), link_text);
    if (c.chain) {
      EXPECT_TRUE(std::filesystem::is_symlink(maximus.PathOf("enlace.pro")));
    }
    EXPECT_EQ(maximus.Read("msgarea.pro"), SmallUnixBoard::AreaFile(true));
    const FolderEntry target = ListFolder(maximus.Path()).at("msgarea.pro");
    EXPECT_TRUE(S_ISREG(target.mode));
    if (c.existing) {
      EXPECT_EQ(target.mode & 07777, 0640u);
      EXPECT_NE(target.inode, old.Inode());
      EXPECT_EQ(old.Bytes(), "MsgArea anterior\n");
    }
    EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
    EXPECT_EQ(LeftoverNewFiles(maximus.Path()), std::vector<std::string>{});
  }
}

// A squish.cfg, outside the board's folder, whose area file is about `areas` times 330 bytes.
void WriteLargeConfiguration(const ScratchDir& dir, const std::string& name, int areas) {
  std::vector<std::string> lines = {"%& Ecos"};
  for (int i = 0; i < areas; ++i) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "EchoArea area%05d /var/spool/ftn/msg/area%05d -$ -p2:341/27 2:341/1", i, i);
    lines.push_back(line);
  }
  dir.Write(name, UnixLines(lines));
}

// A small file system of its own, mounted on a folder for the life of the object (root only).
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const char* size) : folder_(folder) {
    const std::string options = std::string("size=") + size + ",mode=0755";
    mounted_ =
        ::mount("kaldra-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    error_ = errno;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  int Error() const { return error_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST(UnixBoardFiles, AFullDiskLeavesThePreviousAreaFileAndNoNewFile) {
  ScratchDir outside;
  outside.MakeDir("board");
  const SmallDisk disk(outside.PathOf("board"), "64k");
  if (!disk.Mounted()) {
    GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(disk.Error())
                 << "); the full disk needs root";
  }
  // The inputs fit on the small disk; the new area file, some 650 KB, does not.
  WriteLargeConfiguration(outside, "squish.cfg", 2000);
  const std::string board = outside.PathOf("board");
  outside.Write("board/kaldra.ctl", UnixLines({"Address 2:341/27", "BBS_Name Nodo Boreal",
                                               "SQ_Path " + outside.PathOf("squish.cfg"),
                                               "Style Squish Echo", "Renum Days 90"}));
  outside.Write("board/division.lst", UnixLines({"MsgDivisionBegin Ecos Normal . Ecos de la red"}));
  outside.Write("board/MSGAREA.PRO", "MsgArea anterior\n");
  const auto before = ListFolder(board);

  // The prompt waits for a key; the input has none, which ends the run.
  const ProcessResult result = RunKaldra({.args = {"--unix"}, .cwd = board});
  EXPECT_NE(result.out.find("DISCO LLENO PONER OTRO Y REPETIR COPIA\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  EXPECT_EQ(ListFolder(board), before);
  EXPECT_EQ(outside.Read("board/MSGAREA.PRO"), "MsgArea anterior\n");
}

// Sets a limit of the test process, inherited by the runs it starts, for the life of the object.
class Limit {
 public:
  Limit(int resource, rlim_t value) : resource_(resource) {
    ::getrlimit(resource, &saved_);
    struct rlimit limit = saved_;
    limit.rlim_cur = value;
    ::setrlimit(resource, &limit);
  }
  ~Limit() { ::setrlimit(resource_, &saved_); }
  Limit(const Limit&) = delete;
  Limit& operator=(const Limit&) = delete;

 private:
  int resource_;
  struct rlimit saved_ {};
};

TEST(UnixBoardFiles, ARunKilledWhileWritingLeavesThePreviousFileAndTheNextRunTidiesUp) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  WriteLargeConfiguration(dir, "squish.cfg", 200);
  dir.Write("MSGAREA.PRO", "MsgArea anterior\n");
  ProcessResult killed;
  {
    // The system kills a process that writes past its file size limit (SIGXFSZ).
    const Limit no_core(RLIMIT_CORE, 0);
    const Limit small_files(RLIMIT_FSIZE, 8192);
    killed = RunUnix(dir);
  }
  ASSERT_EQ(killed.TermSignal(), SIGXFSZ) << killed.out;
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "MsgArea anterior\n");
  const std::vector<std::string> left = LeftoverNewFiles(dir.Path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(".MSGAREA.PRO.kaldra-")) << left[0];
  EXPECT_EQ(left[0].size(), std::string(".MSGAREA.PRO.kaldra-XXXXXX").size()) << left[0];

  const ProcessResult next = RunUnix(dir);
  EXPECT_EQ(next.ExitCode(), 0);
  EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
  EXPECT_NE(dir.Read("MSGAREA.PRO").find("Tag area00199\n"), std::string::npos);
}

// The new file of a MSGAREA.PRO that is a symbolic link stands beside the link's target: what a
// killed run left there is removed by the next run too.
TEST(UnixBoardFiles, WhatAKilledRunLeftBesideALinksTargetIsRemovedByTheNextRun) {
  ScratchDir dir;
  ScratchDir maximus;
  SmallUnixBoard::Write(dir);
  WriteLargeConfiguration(dir, "squish.cfg", 200);
  maximus.Write("msgarea.pro", "MsgArea anterior\n");
  std::filesystem::create_symlink(maximus.PathOf("msgarea.pro"), dir.PathOf("MSGAREA.PRO"));
  ProcessResult killed;
  {
    const Limit no_core(RLIMIT_CORE, 0);
    const Limit small_files(RLIMIT_FSIZE, 8192);
    killed = RunUnix(dir);
  }
  ASSERT_EQ(killed.TermSignal(), SIGXFSZ) << killed.out;
  ASSERT_EQ(LeftoverNewFiles(maximus.Path()).size(), 1u);
  const ProcessResult next = RunUnix(dir);
  EXPECT_EQ(next.ExitCode(), 0);
  EXPECT_NE(maximus.Read("msgarea.pro").find("Tag area00199\n"), std::string::npos);
  EXPECT_EQ(LeftoverNewFiles(maximus.Path()), std::vector<std::string>{});
}

TEST(UnixBoardFiles, TheNewFilesOfAnEarlierRunAreRemovedAndNothingElse) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  const std::vector<std::string> stale = {".MSGAREA.PRO.kaldra-Ab12Cd",
                                          ".TITULOS.NA.kaldra-zz99ZZ"};
  const std::vector<std::string> kept = {".MSGAREA.PRO.bak", "MSGAREA.PRO.kaldra-Ab12Cd",
                                         "kaldra-notas.txt", ".kaldra"};
  for (const std::string& name : stale) dir.Write(name, "MsgArea a medias\n");
  for (const std::string& name : kept) dir.Write(name, "del sysop\n");
  const ProcessResult result = RunUnix(dir);
  EXPECT_EQ(result.ExitCode(), 0);
  for (const std::string& name : stale) EXPECT_FALSE(dir.Exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(dir.Read(name), "del sysop\n") << name;
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), SmallUnixBoard::AreaFile(false));
}

TEST(UnixBoardFiles, EscAtAPromptLeavesThePreviousFilesAndNoNewFile) {
  {
    SCOPED_TRACE("in the first pass: an included file that is a folder");
    ScratchDir dir;
    SmallUnixBoard::Write(dir);
    dir.Write("squish.cfg",
              UnixLines({"%& Ecos", "EchoArea uno /var/spool/ftn/msg/uno -$", "Include areas.d",
                         "EchoArea dos /var/spool/ftn/msg/dos -$"}));
    dir.MakeDir("areas.d");
    dir.Write("MSGAREA.PRO", "MsgArea anterior\n");
    dir.Write("TITULOS.NA", "titulos anteriores\n");
    const auto before = ListFolder(dir.Path());
    const ProcessResult result = RunUnix(dir, {"-D", "-F"}, "\x1b");
    EXPECT_EQ(result.ExitCode(), kExitGaveUp);
    EXPECT_NE(result.out.find("\nOCUPADO\n"), std::string::npos) << result.out;
    EXPECT_EQ(ListFolder(dir.Path()), before);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), "MsgArea anterior\n");
  }
  {
    SCOPED_TRACE("in the description pass: an echolist that is a folder");
    ScratchDir dir;
    SmallUnixBoard::Write(dir);
    std::filesystem::remove(dir.PathOf("fidonet.na"));
    dir.MakeDir("fidonet.na");
    dir.Write("MSGAREA.PRO", "MsgArea anterior\n");
    dir.Write("TITULOS.NA", "titulos anteriores\n");
    const ProcessResult result = RunUnix(dir, {"-D", "-F"}, "\x1b");
    EXPECT_EQ(result.ExitCode(), kExitGaveUp);
    EXPECT_NE(result.out.find("\nOCUPADO\n"), std::string::npos) << result.out;
    // The first pass's file never takes the place of the old one before the description pass
    // has put its own file in place: both old files stay.
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), "MsgArea anterior\n");
    EXPECT_EQ(dir.Read("TITULOS.NA"), "titulos anteriores\n");
    EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
  }
}

TEST(UnixBoardFiles, ARefusedRenameStartsTheBusyCycleAndEscLeavesNoNewFile) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  // Nothing can be renamed over a folder.
  dir.MakeDir("MSGAREA.PRO");
  const ProcessResult result = RunUnix(dir, {}, "\x1b");
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  EXPECT_NE(result.out.find("\nOCUPADO\n"), std::string::npos) << result.out;
  EXPECT_TRUE(std::filesystem::is_directory(dir.PathOf("MSGAREA.PRO")));
  EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
}

// A refused rename keeps the new file waiting: a key at the busy cycle tries the rename again,
// and Esc then leaves the old file and no new one.
TEST(UnixBoardFiles, AKeyAfterARefusedRenameTriesTheRenameAgain) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  dir.MakeDir("MSGAREA.PRO");
  const ProcessResult result = RunUnix(dir, {}, "x\x1b");
  const std::size_t first = result.out.find("\nOCUPADO\n");
  ASSERT_NE(first, std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nOCUPADO\n", first + 1), std::string::npos) << result.out;
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
}

TEST(UnixBoardFiles, ARunWaitsForAFolderThatAnotherProcessHoldsAndThenWorks) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    // Another run's hold on the folder's lock, let go after a second.
    ::close(ready[0]);
    const int lock = ::open(dir.PathOf("KALDRA.LCK").c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) ::_exit(1);
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::sleep(1);
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  const ProcessResult result = RunUnix(dir);
  // The run ended after the holder did: it waited.
  int status = 0;
  const pid_t ended = ::waitpid(holder, &status, WNOHANG);
  if (ended == 0) ::waitpid(holder, &status, 0);
  EXPECT_EQ(ended, holder) << "kaldra ended while another process held the folder";
  EXPECT_EQ(result.ExitCode(), 0);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), SmallUnixBoard::AreaFile(false));
}

}  // namespace
}  // namespace kaldra::testing
