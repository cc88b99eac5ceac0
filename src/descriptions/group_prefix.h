// The group prefix of the description pass: the division's name between the Blq_ID marks.
#pragma once

#include <string_view>

namespace kaldra {

class PrivilegeNames;
struct PassState;
struct Settings;

// Whether the Blq_ID marks can frame a name: the opening mark is above blank, the closing one
// is a blank or above.
bool MarksAreUsable(const Settings& settings);

// The group prefix the description pass starts the area file with. Read by words, the file
// starts with the areas outside every division, which take none; by columns, the areas before
// the first division line take the one the first pass left, of the division it opened last.
void StartGroupPrefix(bool read_words, PassState& pass);

// Recomputes GroupPrefix (and the name bound) from a division line of the area file. The name
// stands between column 17 and the column before the division's privilege name; without
// usable Blq_ID marks the prefix is empty, whatever -I says.
void UpdateGroupPrefix(std::string_view division_line, const Settings& settings,
                       const PrivilegeNames& names, PassState& pass);

}  // namespace kaldra
