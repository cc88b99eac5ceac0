/*
 * Fills a 256-entry table once at construction, so that later lookups are plain indexing by byte.
 */
#include "console/glyph_table.h"

#include "base/joined.h"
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
    // Bytes 0x80 to 0x9F count as controls too: 0x9B, for one, can start an escape sequence. An
    // empty conversion fails the size test below.
    const bool control = first < 32 || first == 0x7F || (first >= 0x80 && first < 0xA0);
    if (shown.size() != 1 || control) shown = Joined({"?"});
    glyphs_[static_cast<std::size_t>(byte)] = shown;
  }
}

}  // namespace kaldra
