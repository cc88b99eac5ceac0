/*
 * Carries out the command that must follow a replaced area file, or leaves a note on disk so that
 * a later run tries again. `CompileTheBoard` makes one `BoardCompile`, whose `Compile` passes
 * through its gates in order: is a command set, is one due, may it run, is nobody on line. Once a
 * compile is due, a refusal, a wait that runs out or a failed command writes the owed file, and
 * success deletes it. The lock on "." must be held on entry, because the wait gives it up and
 * takes it back.
 */
#include "board_compile.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <thread>

#include "areafile/area_file.h"
#include "base/failure.h"
#include "base/screen_texts.h"
#include "platform/shell_command.h"
#include "run.h"
#include "run_log.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

using std::chrono::milliseconds;

// Five seconds for another run to let the folder go, as at the start of a run.
constexpr int kLockAttempts = 50;
// The loop tries once more after its last pause, so 50 pauses of 100 ms go with 51 tries.
constexpr milliseconds kLockPause{100};

// Today's date and time as the owed file gives them: "26 Dec 2026 06:30:00".
std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  ::localtime_r(&now, &when);
  // In the C locale the text takes 20 characters and its NUL, which leaves room for longer month
  // names.
  char text[32];
  std::strftime(text, sizeof text, "%d %b %Y %H:%M:%S", &when);
  return text;
}

// How long ago a file was last changed, in words.
std::string AgeOf(FileSystem& files, const std::string& name) {
  const std::int64_t changed = files.Facts(name).modified_s;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // A time of zero or below, or one in the future, counts as 0 minutes; part minutes are dropped,
  // so 119 seconds give "1 minute old".
  const std::int64_t minutes = changed > 0 && now > changed ? (now - changed) / 60 : 0;
  return std::to_string(minutes) + (minutes == 1 ? " minute old" : " minutes old");
}

class BoardCompile {
 public:
  BoardCompile(Run& run, RunLog& log, const CompileClock& clock)
      : run_(run), files_(run.steps.Files()), log_(log), clock_(clock) {}

  // Remembers that a compile is owed, and why: the next run compiles, changed or not.
  void Owe(const std::string& why) {
    // Written beside and renamed, as every file of the run: never half a line.
    OutputTextFile owed(run_.files);
    // A failure to write is logged and goes no further, so the caller still returns its own status
    // and reason.
    try {
      owed.CreateReplacing(std::string(kCompileOwedName), run_.mode.Ends());
      owed.WriteLine(Now() + " " + why);
      owed.Commit();
    } catch (const StepFailure& failure) {
      owed.Abandon();
      log_.Add(kLogFailure, "the owed compile cannot be remembered: " + FailureInWords(failure));
    }
  }

  // A compile due only to `replaced` may have no file to delete, so a failed delete must not undo
  // its success.
  void Settle() {
    try {
      files_.Delete(std::string(kCompileOwedName));
    } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): none was owed
    }
  }

  // The file's presence alone decides; its date and reason are not read here.
  bool Owed() { return files_.Facts(std::string(kCompileOwedName)).kind == FileKind::kRegular; }

  // Waits while a node is on line, up to Board_Wait minutes; false when they were on line all
  // that time. The folder's lock is let go meanwhile and taken again at the end.
  bool WaitForNoCaller(const std::string& folder, std::string& why) {
    const float minutes = std::max(0.0F, run_.settings.Board_Wait);
    // Fractions count: 0.5 minutes give 30000 ms. A negative setting became 0, which still allows
    // one look at the nodes before giving up.
    const auto deadline =
        clock_.now() + milliseconds(std::llround(static_cast<double>(minutes) * 60000.0));
    std::vector<std::string> met;
    bool let_go = false;
    for (;;) {
      const std::vector<std::string> nodes = NodesOnLine(files_.Names(folder));
      if (nodes.empty()) break;
      for (const std::string& node : nodes) {
        // Each node is logged once, however many looks find it.
        if (std::find(met.begin(), met.end(), node) != met.end()) continue;
        met.push_back(node);
        const std::string path = folder == "." ? node : folder + "/" + node;
        log_.Add(kLogDetail, "a caller on line: " + node + ", " + AgeOf(files_, path));
      }
      const auto now = clock_.now();
      if (now >= deadline) {
        why = "callers on line (" + nodes.front() + ") for all of Board_Wait";
        return false;
      }
      // The lock is released just before the first pause, so a wait that never pauses keeps it
      // throughout.
      if (!let_go) {
        run_.console.WriteLine(screen::kWaitingForCallers);
        files_.Unlock(".");
        let_go = true;
      }
      // The last pause is cut to the time left: with 2000 ms to go and a look every 5000, it lasts
      // 2000.
      clock_.pause(
          std::min(clock_.look_every, std::chrono::duration_cast<milliseconds>(deadline - now)));
    }
    if (!let_go) return true;
    for (int attempt = 0; files_.TryLock(".") == FileSystem::Lock::kHeld; ++attempt) {
      if (attempt == kLockAttempts) {
        why = "another run of kaldra holds the folder";
        return false;
      }
      clock_.pause(kLockPause);
    }
    return true;
  }

  CompileEnd Compile(bool replaced, const std::string& control_file, unsigned user) {
    const Settings& settings = run_.settings;
    // Tested first, so without a command an owed file stays untouched.
    if (settings.Board_Compile.empty()) return {};
    const bool owed = Owed();
    if (!replaced && !owed) return {};
    log_.Add(kLogDetail, replaced ? "MSGAREA.PRO was replaced: the board's compile is due"
                                  : "a compile is owed from an earlier run");
    // The folder is judged too, since whoever can write there can replace the control file.
    const std::string refused = WhyTheCommandIsRefused(files_.Facts(control_file),
                                                       files_.Facts(FolderOf(control_file)), user);
    if (!refused.empty()) return Fail(control_file + ": Board_Compile refused: " + refused);
    const std::string folder = settings.Board_Path.empty() ? "." : settings.Board_Path;
    std::string why;
    if (!WaitForNoCaller(folder, why)) {
      Owe(why);
      run_.console.WriteLine(screen::kCompilePutOff);
      log_.Add(kLogFailure, "compile put off: " + why);
      return {kExitCompilePutOff, "Board_Compile: put off: " + why};
    }
    run_.console.WriteLine(screen::kCompiling);
    log_.Add(kLogBegin, "compiling: " + settings.Board_Compile);
    const platform::ShellCommandResult result =
        platform::RunShellCommand(settings.Board_Compile, folder);
    if (!result.started) return Fail("Board_Compile: " + result.why_not_started);
    std::string complaint;
    std::size_t start = 0;
    // Splits at LF and drops a CR before it: "a\r\nb\n" logs "a" and "b", with no empty line after
    // the last LF.
    while (start < result.output.size()) {
      std::size_t end = result.output.find('\n', start);
      if (end == std::string::npos) end = result.output.size();
      std::string line = result.output.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      log_.Add(' ', line);
      if (complaint.empty() && IsCompilerComplaint(line)) complaint = line;
      start = end + 1;
    }
    if (result.signal != 0) {
      return Fail("Board_Compile: ended by signal " + std::to_string(result.signal));
    }
    if (result.exit_status != 0) {
      return Fail("Board_Compile: ended with status " + std::to_string(result.exit_status));
    }
    // Exit status 0 is not enough: the first complaint found in the output also makes the compile
    // fail.
    if (!complaint.empty()) return Fail("Board_Compile: the compiler complained: " + complaint);
    Settle();
    log_.Add(kLogBegin, "compiled");
    return {};
  }

 private:
  CompileEnd Fail(const std::string& why) {
    Owe(why);
    run_.console.WriteLine(screen::kCompileFailed);
    log_.Add(kLogFailure, "compile failed: " + why);
    return {kExitCompileFailed, why};
  }

  Run& run_;
  FileSystem& files_;
  RunLog& log_;
  const CompileClock& clock_;
};

}  // namespace

CompileEnd CompileTheBoard(Run& run, bool replaced, const std::string& control_file, unsigned user,
                           RunLog& log, const CompileClock& clock) {
  BoardCompile compile(run, log, clock);
  return compile.Compile(replaced, control_file, user);
}

}  // namespace kaldra
