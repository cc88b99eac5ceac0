// How each code page 850 byte is shown: UTF-8, or the locale's own character set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kaldra {

class GlyphTable {
 public:
  // Converts one UTF-8 glyph to the output character set; empty when it has no such character.
  using Converter = std::function<std::string(std::string_view)>;

  // The PC glyphs as UTF-8.
  GlyphTable();
  // The glyphs in a single-byte character set: a glyph the set lacks, or that would come out as
  // a control code or as more than one character, is shown as a plain substitute.
  explicit GlyphTable(const Converter& to_charset);

  const std::string& operator[](std::uint8_t byte) const { return glyphs_[byte]; }

 private:
  std::array<std::string, 256> glyphs_;
};

}  // namespace kaldra
