// How a number is read from text: control-file numbers and the level marker.
#pragma once

#include <optional>
#include <string_view>

namespace kaldra {

// Reads the number that `text` begins with, in single precision. Blanks, tabs, CR and LF are
// skipped wherever they stand; an optional sign, digits with an optional decimal point and an
// optional exponent (E or D, either case) follow, or "&H"/"&O" and a hexadecimal or octal whole
// number. Reading stops at the first character that cannot continue the number; only the first
// 128 characters are examined; text without a number gives 0. A value beyond the single-precision
// range fails with overflow (6).
float NumberFromText(std::string_view text);

// The same, giving nothing instead of failing when the value overflows.
std::optional<float> TryNumberFromText(std::string_view text);

}  // namespace kaldra
