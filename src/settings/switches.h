// The switches of the command line and the help.
#pragma once

#include <string_view>

namespace kaldra {

class Console;

// The three switches; each stays false unless it occurs in the command tail.
struct Switches {
  bool PrefixGroupName = false;  // -I: the division name in front of descriptions
  bool UseDescriptions = false;  // -D: the description pass after the first pass
  bool WriteTitleList = false;   // -F: TITULOS.NA during the description pass
};

// What the command line asks for.
enum class Request { kRun, kHelp };

// Recognises the switches in the command tail (leading blanks dropped, letters a to z made
// capitals, cut at the first NUL or CR) and says whether the help was asked for.
Request ParseSwitches(std::string_view command_tail, Switches& switches);

// Writes the help text from row 1, column 1, and ends the program.
[[noreturn]] void ShowHelp(Console& console);

}  // namespace kaldra
