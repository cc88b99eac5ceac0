// The group prefix of the description pass: the division's name between the Blq_ID marks.
#pragma once

#include <string_view>

namespace kaldra {

struct Run;

// Recomputes GroupPrefix (and the name bound) from a division line of the area file. The name
// stands between column 17 and the column before the division's privilege name; without
// usable Blq_ID marks the prefix is empty, whatever -I says.
void UpdateGroupPrefix(Run& run, std::string_view division_line);

}  // namespace kaldra
