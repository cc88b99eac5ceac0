// The lines of an area file in place read back by words: the Tag and Desc lines that the
// description pass rewrites and the preview's diff compares.
#pragma once

#include <optional>
#include <string_view>

namespace kaldra {

// The tag of a Tag line read by words (its second word); none when the line is no Tag line.
std::optional<std::string_view> TagOfTagLineWords(std::string_view line);

// Whether a line is a Desc line: its first word, in column 1, is Desc, in any case.
bool IsDescLine(std::string_view line);

// The description of a Desc line: the text after "Desc ", trailing blanks dropped.
std::string_view DescriptionOfDescLine(std::string_view line);

}  // namespace kaldra
