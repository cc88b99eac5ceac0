#include "base/text_rules.h"

#include <cmath>
#include <cstring>

namespace kaldra {

std::string ToCapitals(std::string_view text) {
  std::string out(text);
  MakeCapitals(out.data(), out.size());
  return out;
}

bool ContainsInCapitals(std::string_view text, std::string_view capital_needle) {
  return FindInCapitals(text, capital_needle) != std::string_view::npos;
}

std::size_t FindInCapitals(std::string_view text, std::string_view capital_needle) {
  if (capital_needle.empty()) return 0;
  const std::size_t length = capital_needle.size();
  if (text.size() < length) return std::string_view::npos;
  // Every line of an area file is tested, so only every length-th character is looked at: an
  // occurrence covers exactly one of the positions length - 1, 2 * length - 1, ..., so it can
  // only begin where such a character, in capitals, stands in the needle. The first occurrence
  // covers the first probe that finds any, and is the earliest found there.
  for (std::size_t probe = length - 1; probe < text.size(); probe += length) {
    const char c = ToCapital(text[probe]);
    std::size_t first = std::string_view::npos;
    for (std::size_t at = capital_needle.find(c); at != std::string_view::npos;
         at = capital_needle.find(c, at + 1)) {
      const std::size_t start = probe - at;  // at < length <= probe + 1
      if (start + length <= text.size() && StartsWithInCapitals(text.substr(start), capital_needle))
        first = start;
    }
    if (first != std::string_view::npos) return first;
  }
  return std::string_view::npos;
}

CapitalsNeedle::CapitalsNeedle(std::string_view capital_needle) : needle_(capital_needle) {
  for (std::size_t j = 0; j < needle_.size() && j < 64; ++j) {
    places_[static_cast<unsigned char>(needle_[j])] |= std::uint64_t{1} << j;
    if (needle_[j] >= 'A' && needle_[j] <= 'Z') {
      places_[static_cast<unsigned char>(needle_[j] + 32)] |= std::uint64_t{1} << j;
    }
  }
}

int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
  if (shorter != 0) {
    const int order = std::memcmp(a.data(), b.data(), shorter);  // memcmp compares unsigned bytes
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

float RoundHalfEven(float value) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
  return std::nearbyint(value);
}

}  // namespace kaldra
