#include "base/text_rules.h"

#include <cmath>
#include <cstring>

namespace kaldra {

std::string ToCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToCapital(c);
  return out;
}

bool StartsWithInCapitals(std::string_view text, std::string_view capital_prefix) {
  if (text.size() < capital_prefix.size()) return false;
  for (std::size_t i = 0; i < capital_prefix.size(); ++i) {
    if (ToCapital(text[i]) != capital_prefix[i]) return false;
  }
  return true;
}

bool ContainsInCapitals(std::string_view text, std::string_view capital_needle) {
  if (capital_needle.empty()) return true;
  if (text.size() < capital_needle.size()) return false;
  // Every line of an area file is tested: look only where the first letter fits.
  const char first = capital_needle.front();
  const std::string_view rest = capital_needle.substr(1);
  for (std::size_t start = 0; start + capital_needle.size() <= text.size(); ++start) {
    if (ToCapital(text[start]) == first && StartsWithInCapitals(text.substr(start + 1), rest))
      return true;
  }
  return false;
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
