// The text and number rules every reader and writer of the program follows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldra {

// A separator is a byte from 0 to 32: a blank, a tab or another control character.
inline bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// Capitals are made from the letters a to z only; accented letters stay as they are.
inline char ToCapital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string ToCapitals(std::string_view text);

// Whether `text` begins with `capital_prefix` when its letters a to z are made capitals.
bool StartsWithInCapitals(std::string_view text, std::string_view capital_prefix);

// Whether `text`, in capitals, holds `capital_needle` anywhere.
bool ContainsInCapitals(std::string_view text, std::string_view capital_needle);

// Byte order on unsigned values; a prefix sorts before the longer text. Negative, 0 or positive.
int CompareBytes(std::string_view a, std::string_view b);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float value);

}  // namespace kaldra
