// The run of a command line done in memory, for kaldra --check: on copies of the files the check
// read, with a silent screen, a keyboard that answers Esc, and the built-in command processor
// on the copies. It shows what the run would leave on disk without touching the disk.
#pragma once

#include <vector>

#include "check/check.h"

namespace kaldra {

struct CommandLine;

// Runs the program's own passes on the copies and gives MSGAREA.PRO as the run leaves it and
// how much its files grew.
PreviewedRun PreviewRun(const CommandLine& command_line, std::vector<FileCopy> files);

// What the check learns of this machine: COMSPEC, whether a program can be started, and the
// run in memory.
CheckMachine ThisMachine();

}  // namespace kaldra
