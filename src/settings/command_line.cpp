/*
 * Sorts the program's arguments in one pass: words that start with "--" set a field or land in the
 * unknown list, and the rest are joined into the tail that ParseSwitches searches later.
 */
#include "settings/command_line.h"

#include <string_view>

namespace kaldra {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool first = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Compared whole, so "-hD" stays in the tail.
    if (argument == "-h") {
      line.help = true;
      continue;
    }
    if (argument.starts_with("--")) {
      if (argument == "--help") {
        line.help = true;
      } else if (argument == "--version") {
        line.version = true;
      } else if (argument == "--check") {
        line.check = true;
      } else if (argument == "--verbose") {
        line.verbose = true;
      } else if (argument == "--diff") {
        line.diff = true;
      } else if (argument == "--renumber") {
        line.renumber = true;
      } else if (argument == "--unix") {
        line.unix_board = true;
      } else if (argument == "--no-unix") {
        line.unix_board = false;
      } else if (argument == "--words") {
        line.read_words = true;
      } else if (argument == "--no-words") {
        line.read_words = false;
      } else {
        line.unknown.emplace_back(argument);
      }
      continue;
    }
    // A flag and not tail.empty() decides the blank, so an empty first argument still counts: ""
    // and "-I" give " -I".
    if (!first) line.tail.push_back(' ');
    line.tail += argument;
    first = false;
  }
  return line;
}

}  // namespace kaldra
