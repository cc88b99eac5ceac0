// The board's compile after a run (KALDRA.CTL's Board_Compile, Board_Path, Board_Wait): run
// when the area file was replaced or a compile is still owed, once no caller is on line, and
// remembered as owed until it succeeds.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "settings/compile_rules.h"

namespace kaldra {

struct Run;
class RunLog;

// The file beside MSGAREA.PRO that says a compile is owed; there is none when none is.
inline constexpr std::string_view kCompileOwedName = "KALDRA.PND";

// What the compile step did.
struct CompileEnd {
  int status = 0;   // 0, kExitCompilePutOff or kExitCompileFailed
  std::string why;  // for the line on standard error
};

// The machine's side of the wait: the time, and a pause.
struct CompileClock {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> pause;
  std::chrono::milliseconds look_every{5000};
};

// After a run that ended with status 0: compiles the board when `replaced` (the run put a new
// MSGAREA.PRO in place) or a compile is owed, and the control file sets Board_Compile; waits
// while callers are on line, holding no lock; runs the command under the folder's lock; writes
// its output and outcome to the log. `user` is the user running kaldra.
CompileEnd CompileTheBoard(Run& run, bool replaced, const std::string& control_file, unsigned user,
                           RunLog& log, const CompileClock& clock);

}  // namespace kaldra
