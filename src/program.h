// The order of the whole run, and the entry point that sets the run up on this machine.
#pragma once

#include <string_view>

namespace kaldra {

struct Run;
enum class Request;

// Runs the program's sequence from the first screen clear to the end of the last pass.
// Ends by throwing ProgramEnd, Interrupted after a signal, or StepFailure for a failure of the
// screen outside every step.
[[noreturn]] void RunProgram(Run& run, std::string_view command_tail, bool help_requested);

// The program: sets up the terminal, runs, restores the terminal, returns the exit code.
int KaldraMain(int argc, const char* const* argv);

}  // namespace kaldra
