// A -D -F run over an earlier MSGAREA.PRO and TITULOS.NA, killed with SIGKILL right before each
// of its file-system calls in turn (strace's fault injection; killed before call k+1 the files
// are as right after call k, and before exit_group as after the last call): at every moment the
// folder holds a complete area file and a complete title list, the earlier ones or the new ones
// in the order the run puts them in place, and the next run ends normally with the new files
// and nothing of the killed run left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board_files.h"
#include "board_readings.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// The calls that change files or the folder, open or lock them, and the end of the process. A
// name with "?" in front may be missing on this machine's architecture.
constexpr const char* kTracedCalls =
    "?open,openat,?creat,write,?pwrite64,?writev,fsync,fdatasync,sync_file_range,close,"
    "?unlink,unlinkat,?rename,renameat,?renameat2,?link,linkat,?symlink,symlinkat,fchmod,"
    "fchmodat,?chmod,fchown,fchownat,?chown,?lchown,ftruncate,truncate,flock,?mkdir,mkdirat,"
    "fallocate,exit_group";

// The program of that name on PATH, or "" when there is none.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Why strace cannot be used here, or "" when it can.
std::string WhyNoStrace(const std::string& strace) {
  if (strace.empty()) return "strace is not installed";
  const ProcessResult probe = RunProcess(strace, {.args = {"-f", "-o", "/dev/null", "/bin/true"}});
  if (probe.ExitCode() != 0)
    return "strace cannot trace here (ptrace not permitted?): " + probe.err;
  return "";
}

// One call of a traced run: its name and which call of that name it is (from 1), as strace's
// when= counts them.
struct Call {
  std::string name;
  int nth = 0;
  std::string line;  // as strace wrote it
};

// Whether the call may reach the board folder: it names a relative path or the folder's own
// path. The calls before the first such one (the loader's, a sanitizer's start) can change
// nothing in the folder, since a call on a file descriptor reaches only what an earlier call
// opened and the run inherits none in the folder; a kill before any of them leaves the folder
// as a kill before the first one does.
bool MayReachFolder(const Call& call, const std::string& folder) {
  if (call.line.find(folder) != std::string::npos) return true;
  // The bytes a write writes are quoted too, and are no path.
  if (call.name == "write" || call.name == "pwrite64" || call.name == "writev") return false;
  const std::string& line = call.line;
  for (std::size_t open = line.find('"'); open != std::string::npos;) {
    if (open + 1 < line.size() && line[open + 1] != '/') return true;
    std::size_t close = open + 1;
    while (close < line.size() && line[close] != '"') close += line[close] == '\\' ? 2u : 1u;
    open = close < line.size() ? line.find('"', close + 1) : std::string::npos;
  }
  return false;
}

// The calls strace wrote to `trace`, of the process it started (the counts are per process).
std::vector<Call> CallsOf(const std::string& trace) {
  std::vector<Call> calls;
  std::map<std::string, int> seen;
  std::istringstream lines(trace);
  std::string line, first_pid;
  while (std::getline(lines, line)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string pid = line.substr(0, blank);
    if (first_pid.empty()) first_pid = pid;
    if (pid != first_pid) continue;
    // strace pads a short pid with blanks.
    const std::size_t name_start = line.find_first_not_of(' ', blank);
    const std::size_t name_end = line.find('(', blank);
    if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start)
      continue;
    const std::string name = line.substr(name_start, name_end - name_start);
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
      continue;
    calls.push_back({name, ++seen[name], line});
  }
  return calls;
}

// What a file of the folder is, in words: one of the known files by its mark, or what it is not.
std::string Describe(const std::optional<std::string>& bytes,
                     const std::vector<std::pair<std::string, std::string>>& known) {
  if (!bytes) return "missing";
  for (const auto& [mark, file] : known)
    if (*bytes == file) return mark;
  if (bytes->empty()) return "empty";
  return "an unknown file of " + std::to_string(bytes->size()) + " bytes";
}

class KilledRun : public ::testing::TestWithParam<Reading> {
 protected:
  Reading reading() const { return GetParam(); }

  // The board as the run finds it: its input files and the earlier area file and title list.
  void ResetBoard(const ScratchDir& dir) const {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      std::filesystem::remove_all(entry.path());
    CopyBoard(reading(), dir);
    WriteEarlierFiles(reading(), dir);
  }

  // Runs -D -F in `dir` under strace, writing its trace to `trace` and killing it right before
  // the call `kill_at`, when given.
  ProcessResult Traced(const ScratchDir& dir, const std::string& trace,
                       const std::optional<Call>& kill_at) const {
    // Strings whole up to 1024 bytes: a path in the trace is never cut short.
    std::vector<std::string> args = {
        "-f", "-s", "1024", "-o", trace, "-e", std::string("trace=") + kTracedCalls};
    if (kill_at) {
      args.insert(args.end(), {"-e", "inject=" + kill_at->name +
                                         ":signal=SIGKILL:when=" + std::to_string(kill_at->nth)});
    }
    args.push_back(KaldraBinary());
    for (const std::string& arg : ArgsIn(reading())) args.push_back(arg);
    // LeakSanitizer does not run under a tracer; it has nothing to say about a killed run.
    return RunProcess(strace_,
                      {.args = args,
                       .cwd = dir.Path(),
                       .env = {{"COMSPEC", "\x01unset"}, {"ASAN_OPTIONS", "detect_leaks=0"}}});
  }

  // What is wrong with the folder after the run was killed; empty when nothing is.
  std::vector<std::string> FaultsAfterKill(const ScratchDir& dir) const {
    const std::vector<std::pair<std::string, std::string>> known = {
        {"the earlier area file", EarlierAreaFile(reading())},
        {"the first pass's file", clean_.first_pass},
        {"the new area file", clean_.area_file},
        {"the earlier title list", EarlierTitleList(reading())},
        {"the new title list", clean_.title_list}};
    const auto area = FileBytes(dir, "MSGAREA.PRO");
    const auto titles = FileBytes(dir, "TITULOS.NA");
    const auto renamed = FileBytes(dir, "MSGAREA.DEF");
    std::vector<std::string> faults;
    const bool area_earlier = area == EarlierAreaFile(reading());
    const bool area_new = area == clean_.area_file;
    if (reading() == Reading::kUnix) {
      if (!area_earlier && !area_new) faults.push_back("MSGAREA.PRO is " + Describe(area, known));
      if (renamed) faults.push_back("a MSGAREA.DEF was written");
    } else {
      // The moment between the delete of MSGAREA.PRO and the rename of MSGAREA.DEF.
      const bool between = !area && renamed == clean_.area_file;
      if (!area_earlier && !area_new && area != clean_.first_pass && !between) {
        faults.push_back("MSGAREA.PRO is " + Describe(area, known) + ", MSGAREA.DEF is " +
                         Describe(renamed, known));
      }
    }
    const bool titles_new = titles == clean_.title_list;
    if (titles != EarlierTitleList(reading()) && !titles_new)
      faults.push_back("TITULOS.NA is " + Describe(titles, known));
    if (reading() == Reading::kUnix && area_new && !titles_new)
      faults.push_back("MSGAREA.PRO is the new file before TITULOS.NA is");
    return faults;
  }

  // What is wrong after a normal run in the folder the killed run left.
  std::vector<std::string> FaultsAfterNextRun(const ScratchDir& dir) const {
    std::vector<std::string> faults;
    const ProcessResult next = RunIn(reading(), dir.Path());
    if (next.ExitCode() != 0) {
      faults.push_back("the next run ended with status " + std::to_string(next.ExitCode()) + ": " +
                       next.err);
    }
    if (dir.Read("MSGAREA.PRO") != clean_.area_file)
      faults.push_back("the next run left MSGAREA.PRO other than the new file");
    if (dir.Read("TITULOS.NA") != clean_.title_list)
      faults.push_back("the next run left TITULOS.NA other than the new file");
    if (dir.Exists("MSGAREA.DEF")) faults.push_back("the next run left a MSGAREA.DEF");
    for (const std::string& name : LeftoverNewFiles(dir.Path()))
      faults.push_back("the next run left " + name);
    return faults;
  }

  void SetUp() override {
    strace_ = OnPath("strace");
    if (const std::string why = WhyNoStrace(strace_); !why.empty()) GTEST_SKIP() << why;
    clean_ = CleanRunFiles(reading());
  }

  std::string strace_;
  CleanFiles clean_;
};

TEST_P(KilledRun, AtEveryCallTheFolderHoldsWholeFilesAndTheNextRunEndsWithTheNewOnes) {
  ScratchDir traces;
  ScratchDir dir;
  ResetBoard(dir);
  const std::string trace = traces.PathOf("trace");
  const ProcessResult whole = Traced(dir, trace, std::nullopt);
  ASSERT_EQ(whole.ExitCode(), 0) << whole.out << whole.err;
  // Traced, the run does what a clean run does, and the trace holds the calls that matter.
  ASSERT_EQ(dir.Read("MSGAREA.PRO"), clean_.area_file);
  ASSERT_EQ(dir.Read("TITULOS.NA"), clean_.title_list);
  const std::vector<Call> calls = CallsOf(traces.Read("trace"));
  const auto count = [&](std::initializer_list<const char*> names) {
    int found = 0;
    for (const Call& call : calls)
      for (const char* name : names) found += call.name == name;
    return found;
  };
  ASSERT_GE(count({"rename", "renameat", "renameat2"}), 1) << traces.Read("trace");
  ASSERT_GE(count({"write", "pwrite64", "writev"}), 2) << traces.Read("trace");
  ASSERT_EQ(calls.empty() ? "" : calls.back().name, "exit_group") << traces.Read("trace");

  std::size_t first = 0;
  while (first < calls.size() && !MayReachFolder(calls[first], dir.Path())) ++first;
  ASSERT_LT(first, calls.size());

  std::vector<std::string> report;
  for (std::size_t k = first; k < calls.size(); ++k) {
    const Call& call = calls[k];
    const std::string point = "killed before call " + std::to_string(k + 1) + " of " +
                              std::to_string(calls.size()) + " (" + call.name + " #" +
                              std::to_string(call.nth) + ")";
    // The run was killed, and at that very call. On a loaded machine a run may now and then
    // make one call of a name fewer than the counted one did, and end before the point: it is
    // tried again then.
    ProcessResult killed;
    std::vector<Call> done;
    const auto killed_there = [&] {
      return killed.TermSignal() == SIGKILL && !done.empty() && done.back().name == call.name &&
             done.back().nth == call.nth;
    };
    for (int attempt = 0; attempt < 3 && (attempt == 0 || !killed_there()); ++attempt) {
      ResetBoard(dir);
      killed = Traced(dir, trace, call);
      done = CallsOf(traces.Read("trace"));
    }
    if (!killed_there()) {
      report.push_back(point + ": the run was not killed there (status " +
                       std::to_string(killed.status) + ", " + std::to_string(done.size()) +
                       " calls traced)\n" + killed.err);
      continue;
    }
    std::vector<std::string> faults = FaultsAfterKill(dir);
    for (std::string& fault : FaultsAfterNextRun(dir)) faults.push_back(std::move(fault));
    for (const std::string& fault : faults) report.push_back(point + ": " + fault);
  }
  std::string joined;
  for (const std::string& line : report) joined += line + "\n";
  EXPECT_TRUE(report.empty()) << report.size() << " faults at " << calls.size() - first
                              << " points:\n"
                              << joined;
}

INSTANTIATE_TEST_SUITE_P(BothReadings, KilledRun, ::testing::ValuesIn(kBothReadings),
                         ReadingCaseName);

}  // namespace
}  // namespace kaldra::testing
