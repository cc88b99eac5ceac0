// What the board's compiler, Maximus' SILT, will make of the lines the run writes to
// MSGAREA.PRO, told at the input line each of them comes from.
#pragma once

namespace kaldra {

struct CheckState;
struct ControlFileFacts;
struct DivisionListFacts;
struct EcholistFacts;
struct SquishConfigFacts;

// A division line the run writes, line `entry_number` of the list: its display file, its name
// and its access level as SILT reads them (MsgDivisionBegin name acs display description).
void CheckDivisionForCompiler(CheckState& state, const DivisionListFacts& divisions,
                              int entry_number);

// The area blocks as the run ends with them, with the Desc lines the description pass gives
// (`echolist`, empty without -D): lines SILT cuts at a "%" or ";", lines it reads in pieces,
// origins without an address, Style lines that make an area local, renumbering lines with words
// after the number, Unix paths in CR LF lines.
void CheckAreasForCompiler(CheckState& state, const ControlFileFacts& control,
                           const SquishConfigFacts& squish, const EcholistFacts& echolist);

}  // namespace kaldra
