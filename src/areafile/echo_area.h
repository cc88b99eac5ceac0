// One EchoArea line of the Squish configuration made into the stored lines of its area block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "areafile/area_block.h"
#include "areafile/pass_state.h"

namespace kaldra {

class PrivilegeNames;
struct Settings;

// The two screen lines of a path without an end, as the parts they are written in: the fixed
// text, the path from two characters before its backslash, the line's length plus one; then the
// line's first 75 characters and its length.
struct PathWithoutEnd {
  std::string_view path;
  long path_number = 0;
  std::string_view line_head;
  long line_number = 0;
};

// What an EchoArea line gave.
struct EchoAreaReading {
  // Whether the area gets a block. Read by words, a passthru area (-0) gets none, and neither
  // does a line without a tag or a path (`unusable` says what it lacks).
  bool written = true;
  bool passthru = false;
  std::string_view unusable;
  std::vector<std::string_view> dropped;  // options left out for want of their value
  long area_number = 0;  // the number in the MsgArea line, shown as the progress count
  // The path, found by its backslash, runs to the end of the line: the run stops here, and the
  // block is not written.
  bool path_has_end = true;
  PathWithoutEnd path_without_end;
  std::size_t backslash_column = 0;  // 0: no backslash, the path is the first word after the tag
  std::size_t renum_option = std::string_view::npos;   // index of the "-$m" or "-$d" used
  std::size_t origin_option = std::string_view::npos;  // index of the "-p" used
};

// The column where every tag starts.
inline constexpr std::size_t kTagColumn = 11;
// An area's own level never goes above Sysop; only its overrides may.
inline constexpr float kHighestAreaLevel = 11;

// Rebuilds the area block from the EchoArea line (access lines, area name, tag, path,
// renumbering, origin) and moves the pass state on (the area counter, the level offset used).
EchoAreaReading ReadEchoArea(std::string_view line, const Settings& settings,
                             const PrivilegeNames& names, PassState& pass, AreaBlock& block);

// The same for an EchoArea or LocalArea line read by words (`local`: a LocalArea line); `unix`
// writes the Tag and Desc lines without a trailing blank.
EchoAreaReading ReadAreaByWords(std::string_view line, bool local, bool unix_board,
                                const Settings& settings, const PrivilegeNames& names,
                                PassState& pass, AreaBlock& block);

// "MsgArea " and the last six digits of the area number, zero-padded.
void SetMsgAreaLine(std::string& line, long area_number);

// Room for the longest progress text: "Area %", a sign and the nineteen digits of a long.
struct ProgressBuffer {
  char text[32];
};
// The progress text, written into `buffer`: "Area " and the count right-aligned in six places,
// or a percent sign and all the digits when the count is wider.
std::string_view ProgressText(long count, ProgressBuffer& buffer);

}  // namespace kaldra
