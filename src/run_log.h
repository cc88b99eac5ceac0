// The run's log (KALDRA.CTL's Log_File): lines appended in the tosser's own log layout, so that
// the sysop reads kaldra's runs beside Squish's.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "textio/line_reader.h"

namespace kaldra {

// The marks of a log line, as the tosser uses them.
inline constexpr char kLogFailure = '!';
inline constexpr char kLogBegin = '+';
inline constexpr char kLogChange = '*';
inline constexpr char kLogDetail = ':';

// The program's short name in the log, in the place of the tosser's SQSH.
inline constexpr std::string_view kLogName = "KLDR";

// One line of the log: the mark, the day of the month in two digits, the month's short English
// name, the time, the program's short name and the text, as "+ 26 Dec 06:10:00 KLDR text".
std::string LogLine(char mark, const std::tm& when, std::string_view text);

// The lines a run gathers for its log, written all at its end.
class RunLog {
 public:
  void Add(char mark, std::string_view text);
  bool Empty() const { return lines_.empty(); }
  // Appends a blank line and the lines, with the line ends of the board, to the file. A log
  // that cannot be written (or is another user's file or link) gives the reason, never a
  // failure of the run; empty when all went well.
  std::string AppendTo(FileSystem& files, const std::string& name, LineEnds ends) const;

 private:
  struct Entry {
    char mark;
    std::tm when;
    std::string text;
  };
  std::vector<Entry> lines_;
};

}  // namespace kaldra
