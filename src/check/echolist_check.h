// The check of the echolist (BACKBONE.NA, or the file Fido_Path names), read with -D.
#pragma once

namespace kaldra {

struct CheckState;

// Loads and sorts the echolist in the check as the description pass does, looks up every
// area the first pass writes with the pass's own lookup, and notes areas the list lacks, lines
// that will never match (their separator or letter case), lines skipped for their length, and
// descriptions that lose characters. False when the file is missing, unreadable or empty.
bool CheckEcholist(CheckState& state);

}  // namespace kaldra
