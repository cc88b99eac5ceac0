// The first pass: from the Squish configuration to the Maximus area file MSGAREA.PRO.
#pragma once

#include <string>
#include <string_view>

namespace kaldra {

struct Run;
struct AreaBlock;

// The kinds of line of the Squish configuration, in the order the first pass tests them.
enum class SquishLineKind { kDivisionMarker, kLevelMarker, kEchoArea, kNetArea, kIgnored };

// What the first pass makes of a line. A "%&" line is a division marker only while the entry
// after the last division used begins with the keyword; otherwise it falls through and is ignored.
SquishLineKind KindOfSquishLine(const Run& run, std::string_view line);

// The level offset a "%*" line gives the next area: a line too short to hold a number gives 11.
// Fails with overflow (6) when the number is too large.
float LevelMarkerOffset(std::string_view line);

// The block's Desc line: "Desc ", the group prefix, and the tag line from its fifth character
// with leading blanks removed (the tag and its separator).
std::string DescLine(const AreaBlock& block, std::string_view group_prefix);

// The Tag line of every NETMAIL block.
inline constexpr std::string_view kNetMailTagLine = "Tag     NetMail";

// The NETMAIL block's Path line: "Path   " and the NetArea line from column 20 up to, not
// including, its last character (nothing for a line of 20 characters or fewer).
std::string NetMailPathLine(std::string_view line);

// The whole first pass; ends the program (with -D after the description pass).
[[noreturn]] void GenerateAreaFile(Run& run);

// Writes the twelve lines of the echo area block, its Desc line made from the group prefix and
// the tag line.
void WriteAreaBlock(Run& run);

// Writes the seven lines of the NETMAIL block, its path taken from the NetArea line.
void WriteNetMailBlock(Run& run, std::string_view line);

}  // namespace kaldra
