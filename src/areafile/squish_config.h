// How the first pass reads the Squish configuration, line by line: what each line is and what
// it does to the area block and the pass state. No screen, no file: the first pass writes what
// this says, and the check words it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "areafile/area_block.h"
#include "areafile/echo_area.h"
#include "areafile/pass_state.h"
#include "settings/board_mode.h"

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

// The block's Desc line: "Desc ", the group prefix, and the tag line from its fifth character
// with leading blanks removed (the tag and its separator).
std::string DescLine(const AreaBlock& block, std::string_view group_prefix);
// What the Desc line holds after the group prefix.
std::string_view DescTextOf(const AreaBlock& block);

// The Tag line of every NETMAIL block.
inline constexpr std::string_view kNetMailTagLine = "Tag     NetMail";
// The NetArea layout puts the directory in column 20 and ends it with a backslash.
inline constexpr std::size_t kNetMailPathColumn = 20;

// The NETMAIL block's Path line: "Path   " and the NetArea line from column 20 up to, not
// including, its last character (nothing for a line of 20 characters or fewer).
std::string NetMailPathLine(std::string_view line);

// What the first pass's inputs besides the configuration say.
struct FirstPassInput {
  const Settings& settings;
  const PrivilegeNames& names;
  const DivisionList& divisions;
  bool prefix_group_name = false;  // -I
  BoardMode mode;
  bool descriptions_follow = false;  // -D: the description pass reads the first pass's file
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
  // A NetArea line: the Path and Style lines of its NETMAIL block.
  std::string netmail_path_line;
  std::string netmail_style_line;
  // An Include line: the file it names, relative to the configuration's folder.
  std::string include_file;
};

// Reads the configuration's lines in order, keeping the pass state and the area block that the
// first pass writes from.
class SquishConfigReader {
 public:
  SquishConfigReader(const FirstPassInput& input, PassState& pass, AreaBlock& block)
      : input_(input), pass_(&pass), block_(&block) {}

  // Starts the pass: no division open, none used.
  void Start();
  SquishLineOutcome Read(std::string_view line);

  const PassState& Pass() const { return *pass_; }
  const AreaBlock& Block() const { return *block_; }

 private:
  SquishLineOutcome ReadByWords(std::string_view line);
  // A division marker with a usable entry: the next entry of the list opens its division.
  void OpenNextDivision(SquishLineOutcome& outcome);
  // A level marker, from its "%*" on: the offset of the next area.
  void TakeLevelMarker(std::string_view marker, SquishLineOutcome& outcome);

  FirstPassInput input_;
  PassState* pass_;
  AreaBlock* block_;
};

}  // namespace kaldra
