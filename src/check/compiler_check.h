// What the board's compiler, Maximus' SILT, will make of the lines the run writes to
// MSGAREA.PRO, told at the input line each of them comes from.
#pragma once

#include <string_view>

namespace kaldra {

struct CheckState;

// A division line the run writes: its display file, its name and its access level as SILT
// reads them (MsgDivisionBegin name acs display description).
void CheckDivisionForCompiler(CheckState& state, int entry_number, std::string_view entry);

// The area blocks as the run ends with them (after the description pass): lines SILT cuts at a
// "%" or ";", lines it reads in pieces, origins without an address, Style lines that make an
// area local, renumbering lines with words after the number, Unix paths in CR LF lines.
void CheckAreasForCompiler(CheckState& state);

}  // namespace kaldra
