// What Maximus' compiler, SILT, makes of the lines of MSGAREA.PRO: how much of a line it reads
// at once, where a comment starts, the kinds of area a Style line names, the address an Origin
// line starts with, what it reads of a Renum line, and the parts of a division line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kaldra {

// SILT reads each line inside an area block into 120 bytes with its line end: a longer line
// comes in pieces of this many bytes, each read as a statement of its own.
inline constexpr std::size_t kSiltLinePiece = 119;

// What SILT reads as a statement of its own after the first piece of a line: the line from
// byte 120 on; empty when the line fits in one piece.
std::string_view SiltSecondPiece(std::string_view line);

// Where a comment starts for SILT in a line inside an area block: the first "%" or ";" (0-based);
// none when the line has neither.
std::optional<std::size_t> SiltCommentStart(std::string_view line);

// The kind of area a word of a Style line names for SILT, in any case: Echo or EchoMail, Local or
// Loc, another (Net, Matrix, Conf, Conference), or none. SILT adds the kinds a line names up, and
// Local adds nothing.
enum class SiltAreaKind { kNone, kEcho, kLocal, kOther };
SiltAreaKind SiltAreaKindOf(std::string_view word);

// Whether a word of a Style line names a kind of area for SILT. SILT makes an area whose Style
// line names none a local one.
bool StyleNamesAreaKind(std::string_view style_line);

// Whether a word is a FidoNet address: zone:net/node or net/node, with a point and a domain.
bool IsNetworkAddress(std::string_view word);

// Whether the first word after the key of an Origin line is a network address, as SILT wants
// it to be (it warns otherwise).
bool OriginStartsWithAddress(std::string_view origin_line);

// What SILT reads of a Renum line that has words after its number: the word after the key, a
// blank, and the digits the next word starts with; it ignores the rest. None when no word
// follows the number.
std::optional<std::string> SiltPartOfLongRenum(std::string_view renum_line);

// A division line (MsgDivisionBegin name acs display description) as SILT reads it, each part
// empty when the line ends before it.
struct SiltDivision {
  std::string_view name;
  std::string_view access;
  std::string_view display_file;
  std::string_view description;  // the rest of the line from the fifth word on
};
SiltDivision SiltDivisionOf(std::string_view division_line);

// Whether SILT refuses a division name: one that holds a "." (the division's areas' names are
// the division's name, a "." and their own).
bool SiltRefusesDivisionName(std::string_view name);

// Whether the word in the display file's place reads as one: "." (none), or a name with a
// folder or a drive in it.
bool ReadsAsDisplayFile(std::string_view word);

}  // namespace kaldra
