// The division lines of the first pass, opened by the "%&" markers of the Squish configuration,
// and the group prefix both passes take from a division line.
#pragma once

#include <string>
#include <string_view>

#include "squish/pass_state.h"

namespace kaldra {

class PrivilegeNames;
struct Settings;

// The division name: the first word that starts in columns 17 to `name_bound` and whose ending
// separator lies in that range too (past the end of the line counts as one); empty otherwise.
std::string_view DivisionName(std::string_view entry, int name_bound);

// The group prefix of a division line, for both passes: the opening mark, the division name
// and the closing mark; empty when the line gives no name within the name bound.
std::string GroupPrefixOf(std::string_view entry, int name_bound, const Settings& settings);

// Settles what the areas of a division inherit from its line: the level, the name bound and,
// with -I, the group prefix (without -I, none).
void SettleDivision(std::string_view entry, const Settings& settings, const PrivilegeNames& names,
                    bool prefix_group_name, PassState& pass);

// Opens the division of the entry: a division open before is closed (and the area numbering
// restarts), and the division settled. Returns whether a "MsgDivisionEnd" goes before the
// entry's line.
bool BeginDivision(std::string_view entry, const Settings& settings, const PrivilegeNames& names,
                   bool prefix_group_name, PassState& pass);

}  // namespace kaldra
