#include "console/glyph_table.h"

#include "console/cp850.h"

namespace kaldra {

GlyphTable::GlyphTable() {
  for (int byte = 0; byte < 256; ++byte)
    glyphs_[static_cast<std::size_t>(byte)] = Cp850Glyph(static_cast<std::uint8_t>(byte));
}

GlyphTable::GlyphTable(const Converter& to_charset) {
  for (int byte = 0; byte < 256; ++byte) {
    const char* glyph = Cp850Glyph(static_cast<std::uint8_t>(byte));
    std::string shown = glyph[1] == '\0' ? std::string(glyph) : to_charset(glyph);
    const auto first = shown.empty() ? 0 : static_cast<unsigned char>(shown[0]);
    const bool control = first < 32 || first == 0x7F || (first >= 0x80 && first < 0xA0);
    // A char, not "?": GCC 12 at -O3 warns falsely of a one-letter literal assigned to a string
    // (-Wrestrict inside the standard library, GCC bug 105329).
    if (shown.size() != 1 || control) shown = '?';
    glyphs_[static_cast<std::size_t>(byte)] = shown;
  }
}

}  // namespace kaldra
