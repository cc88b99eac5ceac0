// Code page 850 characters as the UTF-8 that a terminal shows.
#pragma once

#include <cstdint>

namespace kaldra {

// The UTF-8 glyph of a code page 850 byte; the control codes get their PC glyphs, so the
// result never holds a control character.
const char* Cp850Glyph(std::uint8_t byte);

}  // namespace kaldra
