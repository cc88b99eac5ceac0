// One run at a time in a board folder, in both readings, by a lock no other user can take: the
// file KALDRA.LCK of the folder, mode 0600, owned by the folder's owner. A run waits for the
// run that holds it, then ends with "OTRA COPIA DE KALDRA TRABAJA EN ESTA CARPETA" and status
// 1; another user's hold on the folder itself, on a KALDRA.LCK of its own or on what a link of
// that name leads to holds no run off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board_files.h"
#include "board_readings.h"
#include "other_user.h"
#include "process.h"
#include "scratch_dir.h"
#include "started_process.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kOtherRun = "OTRA COPIA DE KALDRA TRABAJA EN ESTA CARPETA";
constexpr const char* kFlock = "/usr/bin/flock";

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether another open file holds a lock on the file or folder at `path` (a link followed).
bool LockedByAnother(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

// Waits until another process holds the lock on `path`; false when it never does.
bool WaitUntilLocked(const std::string& path) {
  for (int tries = 0; tries < 500; ++tries) {
    if (LockedByAnother(path)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// What is wrong with the folder's lock file after a run: it must be a file of the folder's
// owner that only the owner may open.
void CheckLockFile(const std::string& folder, uid_t owner, const std::string& which,
                   CaseFaults& faults) {
  struct stat info {};
  if (::lstat((folder + "/KALDRA.LCK").c_str(), &info) != 0) {
    faults.Add(which, "no KALDRA.LCK after the run");
  } else if (!S_ISREG(info.st_mode) || (info.st_mode & 07777) != 0600 || info.st_uid != owner) {
    char facts[96];
    std::snprintf(facts, sizeof facts,
                  "KALDRA.LCK is %s, mode %04o, of user %u, not a file 0600 of %u",
                  S_ISREG(info.st_mode) ? "a file" : "not a file",
                  static_cast<unsigned>(info.st_mode & 07777), static_cast<unsigned>(info.st_uid),
                  static_cast<unsigned>(owner));
    faults.Add(which, facts);
  }
}

class FolderLock : public ::testing::TestWithParam<Reading> {
 protected:
  Reading reading() const { return GetParam(); }
};

TEST_P(FolderLock, ARunWaitsForTheRunHoldingTheFolderThenEndsWithItsMessage) {
  ScratchDir dir;
  CopyBoard(reading(), dir);
  WriteEarlierFiles(reading(), dir);
  // Another run of root's holds the lock.
  const int lock = ::open(dir.PathOf("KALDRA.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult run = RunIn(reading(), dir.Path());
  const auto waited = std::chrono::steady_clock::now() - start;
  ::close(lock);
  EXPECT_EQ(run.ExitCode(), 1) << run.out << run.err;
  EXPECT_TRUE(Holds(run.out, std::string(kOtherRun) + "\n"));
  EXPECT_FALSE(Holds(run.out, "GENERANDO")) << "it went on with its work";
  // It gave the other run time to end before it gave up.
  EXPECT_GE(waited, 4s);
  // It wrote nothing.
  EXPECT_TRUE(dir.Read("MSGAREA.PRO") == EarlierAreaFile(reading())) << "MSGAREA.PRO changed";
  EXPECT_TRUE(dir.Read("TITULOS.NA") == EarlierTitleList(reading())) << "TITULOS.NA changed";
  EXPECT_FALSE(dir.Exists("MSGAREA.DEF"));
  EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
}

TEST_P(FolderLock, TheLockIsAFileOfTheFolderOwnerThatNoOneElseMayOpen) {
  std::vector<uid_t> owners = {::geteuid()};
  if (WhyNoOtherUser().empty()) owners.push_back(kNobody);
  const ReachableFolder reachable;
  CaseFaults faults;
  for (const uid_t owner : owners) {
    const std::string which = "a folder of user " + std::to_string(owner);
    const FolderOf board(reachable, 0755, owner);
    CopyBoard(reading(), board.Dir());
    const ProcessResult run = RunIn(reading(), board.Path());
    if (run.ExitCode() != 0)
      faults.Add(which, "status " + std::to_string(run.ExitCode()) + ": " + run.err);
    CheckLockFile(board.Path(), owner, which, faults);
  }
  faults.Report();
}

TEST_P(FolderLock, AnotherUsersHoldDoesNotHoldTheRunOff) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  if (!std::filesystem::exists(kFlock)) GTEST_SKIP() << "no " << kFlock << " to hold a lock";
  const CleanFiles clean = CleanRunFiles(reading());
  const ReachableFolder reachable;
  struct Hold {
    const char* what;
    const char* planted;  // what nobody puts in the folder first (a script), or ""
    const char* held;     // what nobody holds the lock on, or "" for no hold
  };
  const Hold holds[] = {{"nobody holds the folder itself", "", "."},
                        {"nobody holds a KALDRA.LCK of its own, mode 0666",
                         "printf '' > KALDRA.LCK && chmod 0666 KALDRA.LCK", "KALDRA.LCK"},
                        {"nobody holds the file a link KALDRA.LCK leads to",
                         "ln -s \"$THEIRS/cerrojo\" KALDRA.LCK", "KALDRA.LCK"},
                        {"a link KALDRA.LCK leads to a name that is not there",
                         "ln -s \"$THEIRS/nada\" KALDRA.LCK", ""}};
  CaseFaults faults;
  for (const Hold& hold : holds) {
    const std::string which = hold.what;
    const FolderOf board(reachable, 01777, 0);
    const FolderOf theirs(reachable, 0755, kNobody);
    CopyBoard(reading(), board.Dir());
    std::string setup =
        "THEIRS=" + Quoted(theirs.Path()) + " && printf 'de nobody\\n' > \"$THEIRS/cerrojo\"";
    if (*hold.planted != '\0') setup += std::string(" && ") + hold.planted;
    const ProcessResult planted = ScriptAsNobody(setup, board.Path());
    ASSERT_EQ(planted.ExitCode(), 0) << planted.err;
    const auto theirs_before = ListFolder(theirs.Path());
    std::optional<StartedProcess> holder;
    if (*hold.held != '\0') {
      holder.emplace(
          kSetpriv, StartOptions{.args = AsNobody({kFlock, "-x", hold.held, "-c", "exec sleep 60"}),
                                 .cwd = board.Path()});
      ASSERT_TRUE(WaitUntilLocked(board.Dir().PathOf(hold.held))) << which << ": no hold";
    }
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run = RunIn(reading(), board.Path());
    const auto took = std::chrono::steady_clock::now() - start;
    if (run.ExitCode() != 0 || Holds(run.out, kOtherRun))
      faults.Add(which, "status " + std::to_string(run.ExitCode()) + ": " + run.out + run.err);
    // It did not sit out the wait for another run (five seconds) before it went on.
    if (took >= 4s) faults.Add(which, "the run waited for nobody's hold");
    if (board.Dir().Read("MSGAREA.PRO") != clean.area_file)
      faults.Add(which, "MSGAREA.PRO is not the new file");
    if (board.Dir().Read("TITULOS.NA") != clean.title_list)
      faults.Add(which, "TITULOS.NA is not the new file");
    CheckLockFile(board.Path(), 0, which, faults);
    // Nothing of nobody's outside the board folder was changed or created.
    if (ListFolder(theirs.Path()) != theirs_before)
      faults.Add(which, "nobody's folder outside the board changed");
    if (holder) holder->Stop();
  }
  faults.Report();
}

INSTANTIATE_TEST_SUITE_P(BothReadings, FolderLock, ::testing::ValuesIn(kBothReadings),
                         ReadingCaseName);

}  // namespace
}  // namespace kaldra::testing
