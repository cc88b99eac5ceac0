// How the run reads and writes the board's files: laid out as on a DOS board (the default), read
// by words as the tosser reads them, or as the files of a board on Unix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

#include "textio/line_reader.h"

namespace kaldra {

struct CommandLine;

struct BoardMode {
  // The Squish configuration and the echolist are read by words, not by columns.
  bool read_words = false;
  // Squish and Maximus for Unix: LF lines, every written file put in place whole by a rename,
  // one run at a time in a folder. Implies read_words.
  bool unix_board = false;

  LineEnds Ends() const { return unix_board ? LineEnds::kUnix : LineEnds::kDos; }
};

// The control-file keys that set the mode, each followed by Yes or No (nothing: Yes). Lines an
// older kaldra ignores.
inline constexpr std::string_view kUnixBoardKey = "Unix_Board";
inline constexpr std::string_view kReadWordsKey = "Read_Words";

struct BoardModeKeys {
  std::optional<bool> unix_board;
  std::optional<bool> read_words;
};

// The value of a Unix_Board or Read_Words line: No (or 0, Off, False, in any case) turns the
// mode off, anything else turns it on.
bool BoardModeValue(std::string_view line, std::string_view key);

// The mode keys of a control file, found whatever its line ends (CR LF, LF or CR); the last
// line of a key wins.
BoardModeKeys ScanBoardModeKeys(std::string_view bytes);

// The command line wins over the control file; Unix implies reading by words.
BoardMode SettleBoardMode(const CommandLine& command_line, const BoardModeKeys& keys);

// The control file and the mode a run settles on: KALDRA.CTL as an input name (InputNameOf), so
// that a Unix board's kaldra.ctl can say Unix_Board itself, and the mode from the command line
// and that file's keys.
struct SettledBoard {
  std::string control_file;
  BoardMode mode;
};
SettledBoard SettleBoard(FileSystem& files, const CommandLine& command_line);

// The name under which an input file is opened, in every reading: as written, or when nothing
// has that name, the name in its folder in any case (FindInAnyCase). The run and --check both
// ask this, so they open the same files. The mode does not change it.
std::string InputNameOf(FileSystem& files, const BoardMode& mode, const std::string& name);

}  // namespace kaldra
