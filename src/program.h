// The order of the whole run, and the entry point that sets the run up on this machine.
#pragma once

#include <string>
#include <string_view>

namespace kaldra {

struct CommandLine;
struct Run;

// Runs the program's sequence from the first screen clear to the end of the last pass.
// Ends by throwing ProgramEnd, Interrupted after a signal, or StepFailure for a failure of the
// screen outside every step.
[[noreturn]] void RunProgram(Run& run, const CommandLine& command_line);
// The same for a command tail without long options.
[[noreturn]] void RunProgram(Run& run, std::string_view command_tail, bool help_requested);

struct FirstPassInput;
struct DescriptionPassInput;
// What the passes read of the run's settings and tables.
FirstPassInput FirstPassInputOf(const Run& run);
DescriptionPassInput DescriptionPassInputOf(Run& run);

// Settles the names of the input files and the Style line every area block carries.
void ApplyRunDefaults(Run& run);

// The passes, once the start-up is done: the first pass, and with -D the description pass;
// ends the program.
[[noreturn]] void RunPasses(Run& run);

// The name under which an input file of the current folder is opened (InputNameOf).
std::string InputName(const Run& run, std::string_view name);

// On a Unix board: waits a few seconds for another run in the folder to let it go (and ends
// the program when it does not), then removes what a killed run left behind.
void TakeTheFolder(Run& run);

// The first pass with the parts of the run it uses; returns when it has written MSGAREA.PRO.
void RunFirstPass(Run& run);

// The description pass with the parts of the run it uses; ends the program.
[[noreturn]] void RunSecondPass(Run& run);

// The program: sets up the terminal, runs, restores the terminal, returns the exit code.
int KaldraMain(int argc, const char* const* argv);

}  // namespace kaldra
