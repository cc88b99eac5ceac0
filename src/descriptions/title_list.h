// The lines of TITULOS.NA, an echolist of every area with the description it ended up with.
#pragma once

#include <string>
#include <string_view>

namespace kaldra {

// The search key, five blanks and the text: the description line without its "Desc " for a
// found area, the whole copied line for one without description.
std::string TitleLine(std::string_view key, std::string_view text);

}  // namespace kaldra
