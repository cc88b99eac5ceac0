// One EchoArea line of the Squish configuration read into the record of its area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "squish/area_record.h"
#include "squish/pass_state.h"

namespace kaldra {

// The two screen lines of a path without an end, as the parts they are written in: the fixed
// text, the path from two characters before its backslash, the line's length plus one; then the
// line's first 75 characters and its length.
struct PathWithoutEnd {
  std::string_view path;
  long path_number = 0;
  std::string_view line_head;
  long line_number = 0;
};

// What became of an area line.
enum class AreaOutcome {
  kWritten,         // the area gets a block
  kPassthru,        // read by words: a passthru area (-0), which gets none
  kNoTag,           // read by words: a line without a tag gets none
  kNoPath,          // read by words: nor does one without a path
  kPathWithoutEnd,  // read by columns: the path runs to the end of the line, and the run stops
};

// What an EchoArea line gave.
struct EchoAreaReading {
  AreaOutcome outcome = AreaOutcome::kWritten;
  AreaRecord record;
  std::vector<std::string_view> dropped;  // options left out for want of their value
  PathWithoutEnd path_without_end;        // kPathWithoutEnd: what the screen says of it
  std::size_t backslash_column = 0;  // 0: no backslash, the path is the first word after the tag

  bool Written() const { return outcome == AreaOutcome::kWritten; }
};

// The column where every tag starts.
inline constexpr std::size_t kTagColumn = 11;
// An area's own level never goes above Sysop; only its overrides may.
inline constexpr float kHighestAreaLevel = 11;

// Reads an EchoArea line by columns into its record (level, number, tag, path, renumbering,
// origin) and moves the pass state on (the area counter, the level offset used).
EchoAreaReading ReadEchoArea(std::string_view line, PassState& pass);

// Read by columns, an EchoArea line where -$m won over a -$d: that first "-$d". Not found
// otherwise.
LineSpan OverruledDaysOption(std::string_view line, const AreaRecord& record);

// The same for an EchoArea or LocalArea line read by words (`local`: a LocalArea line);
// `unix_board`: the path as the Unix Squish stores it.
EchoAreaReading ReadAreaByWords(std::string_view line, bool local, bool unix_board,
                                PassState& pass);

// Room for the longest progress text: "Area %", a sign and the nineteen digits of a long.
struct ProgressBuffer {
  char text[32];
};
// The progress text, written into `buffer`: "Area " and the count right-aligned in six places,
// or a percent sign and all the digits when the count is wider.
std::string_view ProgressText(long count, ProgressBuffer& buffer);

}  // namespace kaldra
