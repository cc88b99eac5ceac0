// How the first pass reads the Squish configuration, line by line: what each line is, the record
// it gives and what it does to the pass state. No screen, no file: the first pass writes what
// this says, and the check words it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/board_mode.h"
#include "squish/area_record.h"
#include "squish/echo_area.h"
#include "squish/pass_state.h"

namespace kaldra {

class DivisionList;
class PrivilegeNames;
struct Settings;

// The kinds of line of the Squish configuration, in the order the first pass tests them.
enum class SquishLineKind {
  kDivisionMarker,
  kLevelMarker,
  kEchoArea,
  kNetArea,
  kIgnored,
  // Read by words only.
  kLocalArea,
  kInclude,
};

// What the first pass makes of a line. A "%&" line is a division marker only while the entry
// after the last division used begins with the keyword; otherwise it falls through and is ignored.
SquishLineKind KindOfSquishLine(std::string_view line, const DivisionList& divisions,
                                int divisions_used);

// The level offset a "%*" line gives the next area: a line too short to hold a number gives 11.
// None when the number overflows.
std::optional<float> LevelMarkerOffset(std::string_view line);
// A level marker of this many characters or fewer carries no number.
inline constexpr std::size_t kShortLevelMarker = 3;

// The NetArea layout puts the directory in column 20 and ends it with a backslash.
inline constexpr std::size_t kNetMailPathColumn = 20;

// The NETMAIL area of a NetArea line read by columns: its path from column 20 up to, not
// including, the line's last character (nothing for a line of 20 characters or fewer), in a
// *.MSG base.
NetMailRecord ReadNetArea(std::string_view line);

// What the first pass's inputs besides the configuration say.
struct FirstPassInput {
  const Settings& settings;
  const PrivilegeNames& names;
  const DivisionList& divisions;
  bool prefix_group_name = false;  // -I
  BoardMode mode;
  bool descriptions_follow = false;  // -D: the description pass reads the first pass's file
  bool renumber = false;             // --renumber: read by words, areas named by position
};

// What one line of the configuration does.
struct SquishLineOutcome {
  SquishLineKind kind = SquishLineKind::kIgnored;
  // A division marker: the entry it opens (DivisionsUsed is its number), and whether a
  // "MsgDivisionEnd" closes the division before it.
  std::string_view division_entry;
  bool closes_division = false;
  // A level marker whose number overflows: the offset stays as it was.
  bool number_too_large = false;
  // An echo area, or a local area read by words.
  EchoAreaReading echo_area;
  // A NetArea line: its NETMAIL area.
  NetMailRecord netmail;
  // An Include line: the file it names, relative to the configuration's folder.
  std::string include_file;
};

// Reads the configuration's lines in order, keeping the pass state.
class SquishConfigReader {
 public:
  SquishConfigReader(const FirstPassInput& input, PassState& pass) : input_(input), pass_(&pass) {}

  // Starts the pass: no division open, none used.
  void Start();
  SquishLineOutcome Read(std::string_view line);

  const PassState& Pass() const { return *pass_; }

 private:
  SquishLineOutcome ReadByWords(std::string_view line);
  // A division marker with a usable entry: the next entry of the list opens its division.
  void OpenNextDivision(SquishLineOutcome& outcome);
  // A level marker, from its "%*" on: the offset of the next area.
  void TakeLevelMarker(std::string_view marker, SquishLineOutcome& outcome);

  FirstPassInput input_;
  PassState* pass_;
};

}  // namespace kaldra
