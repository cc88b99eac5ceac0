// The check of the division list DIVISION.LST.
#pragma once

namespace kaldra {

struct CheckState;

// Reads DIVISION.LST into the check's list as the run does, and notes the line that stops
// the list and the lines the list never reaches.
void CheckDivisionList(CheckState& state);

// A "%&" marker has opened division `entry_number`: notes where the level and, with -I, the
// division name the run takes from the line are not the ones the line seems to give.
void CheckDivisionOpened(CheckState& state, int entry_number);

// After the Squish configuration: the usable lines no marker reached.
void CheckDivisionsUnused(CheckState& state);

}  // namespace kaldra
