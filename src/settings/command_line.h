// The program's arguments: the long options, taken out before anything else, and the command
// tail that the switch search reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kaldra {

struct CommandLine {
  // The arguments without the long options, joined as the shell would hand them over: the
  // switches -I, -D, -F and the question mark are sought only here, so that a long option
  // never turns one on (--dry-run holds no -D).
  std::string tail;
  bool help = false;               // --help, or -h as a whole word
  bool version = false;            // --version
  bool check = false;              // --check
  bool verbose = false;            // --verbose
  bool diff = false;               // --diff
  bool renumber = false;           // --renumber: read by words, MsgArea names by position
  std::optional<bool> unix_board;  // --unix, --no-unix
  std::optional<bool> read_words;  // --words, --no-words
  // Words that start with "--" and name no option of the program, in order.
  std::vector<std::string> unknown;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace kaldra
