// Strings made of pieces.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kaldra {

// A new string of the pieces one after the other. Every string the program builds from pieces
// with a literal among them, or from one literal letter, is made here: GCC 12 at -O3 warns
// falsely of " " + std::string(...), of "," + std::to_string(...) and of a one-letter literal
// assigned to a string, inside the standard library (-Wrestrict, GCC bug 105329).
inline std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string_view piece : pieces) joined.append(piece);
  return joined;
}

}  // namespace kaldra
