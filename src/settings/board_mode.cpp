/*
 * Settles whether a run works as a Unix board and whether it reads by words. SettleBoard finds the
 * control file, scans its raw bytes for the two keys and lets the command line override what they
 * say.
 */
#include "settings/board_mode.h"

#include "base/text_rules.h"
#include "base/words.h"
#include "settings/command_line.h"
#include "settings/control_file.h"
#include "textio/text_files.h"

namespace kaldra {

// Anything but the four words of refusal turns the key on, even a key with no value. The line must
// begin with the key, as substr throws on a shorter one.
bool BoardModeValue(std::string_view line, std::string_view key) {
  const std::string value = ToCapitals(TrimSeparators(line.substr(key.size())));
  return !(value == "NO" || value == "0" || value == "OFF" || value == "FALSE");
}

BoardModeKeys ScanBoardModeKeys(std::string_view bytes) {
  BoardModeKeys keys;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    if (line.starts_with(kUnixBoardKey)) keys.unix_board = BoardModeValue(line, kUnixBoardKey);
    if (line.starts_with(kReadWordsKey)) keys.read_words = BoardModeValue(line, kReadWordsKey);
    // After CR LF the next line comes out empty and matches no key; of a repeated key the last
    // line counts.
    start = end + 1;
  }
  return keys;
}

BoardMode SettleBoardMode(const CommandLine& command_line, const BoardModeKeys& keys) {
  BoardMode mode;
  mode.unix_board = command_line.unix_board.value_or(keys.unix_board.value_or(false));
  // A Unix board reads by words even when the command line turns words off.
  mode.read_words =
      mode.unix_board || command_line.read_words.value_or(keys.read_words.value_or(false));
  return mode;
}

SettledBoard SettleBoard(FileSystem& files, const CommandLine& command_line) {
  SettledBoard board;
  // Found as every input file is, before its keys settle the mode.
  board.control_file = InputNameOf(files, BoardMode{}, std::string(kControlFileName));
  board.mode =
      SettleBoardMode(command_line, ScanBoardModeKeys(LoadFile(files, board.control_file).bytes));
  return board;
}

std::string InputNameOf(FileSystem& files, const BoardMode& /*mode*/, const std::string& name) {
  return FindInAnyCase(files, name);
}

}  // namespace kaldra
