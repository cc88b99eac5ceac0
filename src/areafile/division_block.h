// The division lines of the first pass, opened by the "%&" markers of the Squish configuration.
#pragma once

#include <string_view>

namespace kaldra {

struct Run;

// Closes the division before (and restarts the area numbering), writes the division line
// unchanged, and settles the level, the name bound and the group prefix its areas inherit.
void BeginDivision(Run& run, std::string_view entry);

// Settles what the areas of a division inherit from its line: the level, the name bound and,
// with -I, the group prefix. Writes nothing.
void SettleDivision(Run& run, std::string_view entry);

// The division name: the first word that starts in columns 17 to `name_bound` and whose ending
// separator lies in that range too (past the end of the line counts as one); empty otherwise.
std::string_view DivisionName(std::string_view entry, int name_bound);

// The group prefix of a division line, for both passes: the opening mark, the division name
// and the closing mark; empty when the line gives no name within the name bound.
void SetGroupPrefix(Run& run, std::string_view entry);

}  // namespace kaldra
