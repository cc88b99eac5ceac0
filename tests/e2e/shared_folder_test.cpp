// A board folder that other users may write in (mode 1777 or 0777, owned by root), with root
// running kaldra there: a symbolic link another user planted under the name of a file the run
// writes, leading to a root-only file (or to a name that does not exist) outside the folder,
// stops the run with a line that names the file, and nothing outside the folder is changed,
// created or shown, --check --diff included; a file of the area file's name that another user
// owns stops the run too; a link of the runner's own, or of the folder's owner, is followed.
// Links planted and taken away in a loop while root runs again and again never lead the run
// to the root-only file either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board_files.h"
#include "board_readings.h"
#include "other_user.h"
#include "process.h"
#include "scratch_dir.h"
#include "started_process.h"

namespace kaldra::testing {
namespace {

constexpr const char* kSecret = "SECRETO-de-root-4f7c1e";

// What stands under each name of a folder: what lstat tells of it (its time of change too) and
// its bytes.
struct Facts {
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;
  std::string bytes;
  bool operator==(const Facts&) const = default;
};

// The bytes of the plain file under the name, never of what a link put there since it was looked
// at leads to: another user's process keeps planting links while the folder is looked at.
std::string BytesOfPlainFile(const std::filesystem::path& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return {};
  std::string bytes;
  struct stat info {};
  if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(file);
  return bytes;
}

std::map<std::string, Facts> FactsOf(const std::string& folder) {
  std::map<std::string, Facts> facts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    const auto ns = [](const timespec& time) {
      return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
    };
    Facts& fact = facts[entry.path().filename().string()];
    fact = {info.st_ino,      info.st_mode,     info.st_uid, info.st_gid,
            ns(info.st_mtim), ns(info.st_ctim), ""};
    if (S_ISREG(info.st_mode)) {
      fact.bytes = BytesOfPlainFile(entry.path());
    } else if (S_ISLNK(info.st_mode)) {
      // Another user's process may take the link away meanwhile: then it has no text.
      std::error_code gone;
      fact.bytes = std::filesystem::read_symlink(entry.path(), gone).string();
    }
  }
  return facts;
}

// A root-only folder outside the board with a secret file in it, mode 0600, and the name of a
// file that is not there.
class Victim {
 public:
  Victim() {
    dir_.Write("secreto", std::string(kSecret) + "\n");
    ::chmod(dir_.PathOf("secreto").c_str(), 0600);
    ::chmod(dir_.Path().c_str(), 0700);
    before_ = FactsOf(dir_.Path());
  }
  std::string File() const { return dir_.PathOf("secreto"); }
  std::string Missing() const { return dir_.PathOf("ausente"); }
  // What changed in the folder, or "": the secret file's bytes, mode, owner, inode and times
  // are as they were, and nothing was added (the missing name is still missing).
  std::string Change() const {
    const auto now = FactsOf(dir_.Path());
    if (now == before_) return "";
    if (!now.contains("secreto")) return "the secret file outside the folder is gone";
    const Facts& was = before_.at("secreto");
    const Facts& is = now.at("secreto");
    std::string what;
    if (is.bytes != was.bytes) what += " bytes";
    if (is.mode != was.mode) what += " mode";
    if (is.owner != was.owner || is.group != was.group) what += " owner";
    if (is.inode != was.inode) what += " inode";
    if (is.modified_ns != was.modified_ns || is.changed_ns != was.changed_ns) what += " times";
    if (!what.empty()) return "the secret file outside the folder changed:" + what;
    for (const auto& [name, facts] : now)
      if (!before_.contains(name)) return name + " was created outside the folder";
    return "the folder outside changed";
  }

 private:
  ScratchDir dir_{"/tmp"};
  std::map<std::string, Facts> before_;
};

bool Shows(const ProcessResult& run) {
  return run.out.find(kSecret) != std::string::npos || run.err.find(kSecret) != std::string::npos;
}

// Whether a file of the folder (not through a link) holds the secret: a copy others may read.
bool CopiedInto(const std::string& folder) {
  for (const auto& [name, facts] : FactsOf(folder))
    if (S_ISREG(facts.mode) && facts.bytes.find(kSecret) != std::string::npos) return true;
  return false;
}

// A line of standard error that starts "kaldra: " and names one of the files.
bool NamesOneOf(const std::string& err, const std::vector<std::string>& names) {
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(start, end - start);
    if (line.starts_with("kaldra: "))
      for (const std::string& name : names)
        if (line.find(name) != std::string::npos) return true;
    start = end + 1;
  }
  return false;
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// Plants the links as nobody in the folder; false when it could not.
bool PlantLinks(const std::string& folder, const std::vector<std::string>& names,
                const std::string& target) {
  std::string script = "true";
  for (const std::string& name : names) script += " && ln -s " + Quoted(target) + " " + name;
  return ScriptAsNobody(script, folder).ExitCode() == 0;
}

// The modes of a folder every user may write in: with the sticky bit, and without it.
constexpr mode_t kOpenModes[] = {01777, 0777};

const std::vector<std::string> kWrittenNames = {"MSGAREA.PRO", "TITULOS.NA", "MSGAREA.DEF"};

// Where a planted link leads: the secret file, or the name that is not there.
enum class Target { kSecretFile, kMissingName };
constexpr Target kTargets[] = {Target::kSecretFile, Target::kMissingName};

std::string PathOf(const Victim& victim, Target target) {
  return target == Target::kSecretFile ? victim.File() : victim.Missing();
}
const char* NameOf(Target target) {
  return target == Target::kSecretFile ? "the secret file" : "a missing name";
}

// What a run with links (or a file) planted by nobody did wrong: it changed or showed the
// victim, copied its bytes into the folder, or (when it must stop) did not end with status 1
// and a line naming one of the planted files.
void CheckStopped(const ProcessResult& run, const Victim& victim, const FolderOf& board,
                  const std::vector<std::string>& planted, bool must_stop, const std::string& which,
                  CaseFaults& faults) {
  if (const std::string change = victim.Change(); !change.empty()) faults.Add(which, change);
  if (Shows(run)) faults.Add(which, "the victim's bytes were shown");
  if (CopiedInto(board.Path())) faults.Add(which, "the victim's bytes were copied into the folder");
  if (!must_stop) return;
  if (run.ExitCode() != 1)
    faults.Add(which, "status " + std::to_string(run.ExitCode()) + ", not 1");
  if (!NamesOneOf(run.err, planted))
    faults.Add(which, "no line \"kaldra: \" naming the file on standard error: " + run.err);
}

// Whether a run in that reading writes one of the files: a Unix board's run writes no
// MSGAREA.DEF, so a link of that name alone leads it nowhere (whether it stops or not).
bool WritesThrough(Reading reading, const std::vector<std::string>& names) {
  return reading == Reading::kDefault || names != std::vector<std::string>{"MSGAREA.DEF"};
}

class SharedFolder : public ::testing::TestWithParam<Reading> {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  }
  Reading reading() const { return GetParam(); }
  ReachableFolder reachable_;
};

TEST_P(SharedFolder, ALinkAnotherUserPlantedStopsTheRunAndNothingOutsideTheFolderChanges) {
  struct Planted {
    const char* what;
    std::vector<std::string> names;
  };
  const Planted plantings[] = {{"all three", kWrittenNames},
                               {"MSGAREA.PRO", {"MSGAREA.PRO"}},
                               {"TITULOS.NA", {"TITULOS.NA"}},
                               {"MSGAREA.DEF", {"MSGAREA.DEF"}}};
  CaseFaults faults;
  for (const mode_t mode : kOpenModes) {
    for (const Target target : kTargets) {
      for (const Planted& planted : plantings) {
        const std::string which =
            "folder " + Octal(mode) + ", " + planted.what + " leading to " + NameOf(target);
        const Victim victim;
        const FolderOf board(reachable_, mode, 0);
        CopyBoard(reading(), board.Dir());
        ASSERT_TRUE(PlantLinks(board.Path(), planted.names, PathOf(victim, target))) << which;
        const ProcessResult run = RunIn(reading(), board.Path());
        CheckStopped(run, victim, board, planted.names, WritesThrough(reading(), planted.names),
                     which, faults);
      }
    }
  }
  faults.Report();
}

TEST_P(SharedFolder, AnAreaFileAnotherUserOwnsStopsTheRun) {
  CaseFaults faults;
  for (const mode_t mode : kOpenModes) {
    const Victim victim;
    const FolderOf board(reachable_, mode, 0);
    CopyBoard(reading(), board.Dir());
    const ProcessResult planted = ScriptAsNobody(
        "printf 'de otro usuario\\r\\n' > MSGAREA.PRO && chmod 0666 MSGAREA.PRO", board.Path());
    ASSERT_EQ(planted.ExitCode(), 0) << planted.err;
    const ProcessResult run = RunIn(reading(), board.Path());
    CheckStopped(run, victim, board, {"MSGAREA.PRO"}, true, "folder " + Octal(mode), faults);
  }
  faults.Report();
}

TEST_P(SharedFolder, CheckWithAPlantedLinkReportsAnErrorAndNeverShowsWhatItLeadsTo) {
  CaseFaults faults;
  for (const Target target : kTargets) {
    for (const std::string& name : kWrittenNames) {
      const std::string which = name + " leading to " + NameOf(target);
      const Victim victim;
      const FolderOf board(reachable_, 0777, 0);
      CopyBoard(reading(), board.Dir());
      ASSERT_TRUE(PlantLinks(board.Path(), {name}, PathOf(victim, target))) << which;
      const ProcessResult check = RunIn(reading(), board.Path(), {"--check", "--diff", "-D", "-F"});
      if (check.ExitCode() != 2 && WritesThrough(reading(), {name}))
        faults.Add(which, "status " + std::to_string(check.ExitCode()) + ", not 2");
      CheckStopped(check, victim, board, {name}, false, which, faults);
    }
  }
  faults.Report();
}

TEST_P(SharedFolder, ALinkOfTheRunnerOrOfTheFolderOwnerIsFollowed) {
  const CleanFiles clean = CleanRunFiles(reading());
  struct Owner {
    const char* what;
    mode_t mode;
    uid_t owner;  // of the board folder, of the links, of the folder and files they lead to
  };
  CaseFaults faults;
  for (const Owner& owner : {Owner{"root's links in root's folder for everyone", 01777, 0},
                             Owner{"nobody's links in nobody's folder", 0755, kNobody}}) {
    const std::string which = owner.what;
    const FolderOf board(reachable_, owner.mode, owner.owner);
    const FolderOf real(reachable_, 0755, owner.owner);
    CopyBoard(reading(), board.Dir());
    WriteEarlierFiles(reading(), real.Dir());
    for (const char* name : {"MSGAREA.PRO", "TITULOS.NA"}) {
      ASSERT_EQ(::chown(real.Dir().PathOf(name).c_str(), owner.owner, owner.owner), 0);
      if (owner.owner == 0) {
        std::filesystem::create_symlink(real.Dir().PathOf(name), board.Dir().PathOf(name));
      } else {
        ASSERT_TRUE(PlantLinks(board.Path(), {name}, real.Dir().PathOf(name))) << which;
      }
    }
    const auto links = FactsOf(board.Path());
    const ProcessResult run = RunIn(reading(), board.Path());
    if (run.ExitCode() != 0)
      faults.Add(which, "status " + std::to_string(run.ExitCode()) + ": " + run.err);
    // The DOS reading keeps its description pass's delete and REN: the first pass's file goes
    // where the link leads, then the link itself is deleted and MSGAREA.DEF takes its name.
    const bool dos_rename = reading() == Reading::kDefault;
    if (real.Dir().Read("MSGAREA.PRO") != (dos_rename ? clean.first_pass : clean.area_file))
      faults.Add(which, "the area file the link leads to is not the one expected");
    if (real.Dir().Read("TITULOS.NA") != clean.title_list)
      faults.Add(which, "the title list the link leads to is not the new one");
    const auto after = FactsOf(board.Path());
    for (const char* name : {"MSGAREA.PRO", "TITULOS.NA"}) {
      if (dos_rename && std::string(name) == "MSGAREA.PRO") {
        if (board.Dir().Read(name) != clean.area_file)
          faults.Add(which, "MSGAREA.PRO is not the new file after the REN");
        continue;
      }
      if (!after.contains(name) || !S_ISLNK(after.at(name).mode) ||
          after.at(name).bytes != links.at(name).bytes)
        faults.Add(which, std::string(name) + " is no longer the link it was");
    }
    if (after.contains("MSGAREA.DEF")) faults.Add(which, "a MSGAREA.DEF was left");
    for (const std::string& folder : {board.Path(), real.Path()})
      for (const std::string& left : LeftoverNewFiles(folder))
        faults.Add(which, left + " was left");
  }
  faults.Report();
}

TEST_P(SharedFolder, LinksPlantedAndTakenAwayWhileRootRunsNeverLeadTheRunOutOfTheFolder) {
  CaseFaults faults;
  for (const mode_t mode : kOpenModes) {
    const Victim victim;
    const FolderOf board(reachable_, mode, 0);
    CopyBoard(reading(), board.Dir());
    std::string plant;
    for (const Target target : kTargets)
      for (const std::string& name : kWrittenNames)
        plant += "rm -f " + name + "; ln -s " + Quoted(PathOf(victim, target)) + " " + name + "; ";
    StartedProcess planter(kSetpriv,
                           {.args = AsNobody({"/bin/sh", "-c", "while :; do " + plant + "done"}),
                            .cwd = board.Path()});
    for (int round = 1; round <= 20; ++round) {
      const ProcessResult run = RunIn(reading(), board.Path());
      const std::string which = "folder " + Octal(mode) + ", run " + std::to_string(round);
      CheckStopped(run, victim, board, kWrittenNames, false, which, faults);
      if (!victim.Change().empty() || Shows(run)) break;  // the later runs would only repeat it
    }
    planter.Stop();
  }
  faults.Report();
}

INSTANTIATE_TEST_SUITE_P(BothReadings, SharedFolder, ::testing::ValuesIn(kBothReadings),
                         ReadingCaseName);

}  // namespace
}  // namespace kaldra::testing
