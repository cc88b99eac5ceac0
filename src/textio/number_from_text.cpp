/*
 * Reads a number from the front of a text and ignores what follows it. Blanks are dropped first;
 * then "&H" or "&O" selects a whole number in base 16 or 8, and other text goes through a decimal
 * scan whose result strtof converts. Text without a number gives 0, while a value too large for a
 * float throws StepFailure, which TryNumberFromText turns into nullopt.
 */
#include "textio/number_from_text.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/failure.h"

namespace kaldra {
namespace {

// Counted before blanks are dropped, so a digit after 128 spaces is not seen.
constexpr std::size_t kWindow = 128;

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void Overflow() { throw StepFailure{error::kOverflow, "reading a number"}; }

// Stops at the first character that is no digit of the base: "&O18" gives 1, "&H" alone 0.
float WholeNumberInBase(const std::string& digits, std::size_t from, int base) {
  double value = 0.0;
  for (std::size_t i = from; i < digits.size(); ++i) {
    const char c = digits[i];
    int digit = -1;
    if (IsDigit(c))
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
    // Must come before the cast below, which is undefined for a double beyond float's range.
    if (value > static_cast<double>(FLT_MAX)) Overflow();
  }
  return static_cast<float>(value);
}

}  // namespace

float NumberFromText(std::string_view text) {
  std::string chars;
  const std::size_t examined = text.size() < kWindow ? text.size() : kWindow;
  for (std::size_t i = 0; i < examined; ++i) {
    // Blanks inside a number vanish too: "1 2" reads as 12.
    if (!IsSkipped(text[i])) chars.push_back(text[i]);
  }

  if (chars.size() >= 2 && chars[0] == '&') {
    if (chars[1] == 'H' || chars[1] == 'h') return WholeNumberInBase(chars, 2, 16);
    if (chars[1] == 'O' || chars[1] == 'o') return WholeNumberInBase(chars, 2, 8);
    return 0.0f;
  }

  // Collect the longest prefix that forms a decimal number, in a form strtof reads.
  std::string number;
  std::size_t i = 0;
  if (i < chars.size() && (chars[i] == '+' || chars[i] == '-')) number.push_back(chars[i++]);
  bool any_digit = false;
  while (i < chars.size() && IsDigit(chars[i])) {
    number.push_back(chars[i++]);
    any_digit = true;
  }
  if (i < chars.size() && chars[i] == '.') {
    number.push_back(chars[i++]);
    while (i < chars.size() && IsDigit(chars[i])) {
      number.push_back(chars[i++]);
      any_digit = true;
    }
  }
  if (!any_digit) return 0.0f;
  if (i < chars.size() &&
      (chars[i] == 'E' || chars[i] == 'e' || chars[i] == 'D' || chars[i] == 'd')) {
    std::size_t j = i + 1;
    // Built apart from the number, with D written as e: "1.5D3" becomes "1.5e3", but "5E+" stays
    // 5.
    std::string exponent = "e";
    if (j < chars.size() && (chars[j] == '+' || chars[j] == '-')) exponent.push_back(chars[j++]);
    bool exponent_digit = false;
    while (j < chars.size() && IsDigit(chars[j])) {
      exponent.push_back(chars[j++]);
      exponent_digit = true;
    }
    if (exponent_digit) number += exponent;
  }

  errno = 0;
  const float value = std::strtof(number.c_str(), nullptr);
  // Too small a value does not fail.
  if (std::isinf(value)) Overflow();
  return value;
}

std::optional<float> TryNumberFromText(std::string_view text) {
  try {
    return NumberFromText(text);
  } catch (const StepFailure&) {
    return std::nullopt;
  }
}

}  // namespace kaldra
