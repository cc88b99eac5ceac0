// The text and number rules every reader and writer of the program follows.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kaldra {

// A separator is a byte from 0 to 32: a blank, a tab or another control character.
inline bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// The index of the first byte below `kLimit` (1 to 128) at or after `from`, or npos when there
// is none.
template <unsigned kLimit>
std::size_t FindByteBelow(std::string_view text, std::size_t from) {
  static_assert(kLimit >= 1 && kLimit <= 128);
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time. A byte below the limit borrows in the subtraction and so sets its
    // top bit; bytes of 128 and above are masked out (they are never below it). A borrow can
    // only flag a byte after a true one, so the lowest flagged byte is the first.
    constexpr std::uint64_t kEachByte = 0x0101010101010101u;
    const auto flags = [](std::uint64_t word) {
      return (word - kLimit * kEachByte) & ~word & (0x80 * kEachByte);
    };
    for (; i < size && size - i >= 8; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      if (const std::uint64_t flagged = flags(word); flagged != 0) {
        return i + static_cast<std::size_t>(std::countr_zero(flagged) / 8);
      }
    }
    if (i < size && size >= 8) {
      // The fewer than eight bytes left, without a loop over them: the text's last eight, those
      // before `i` (looked at already) made 0xFF, never below the limit. A word most often ends
      // a few bytes past a multiple of eight.
      std::uint64_t word;
      std::memcpy(&word, data + size - 8, sizeof word);
      word |= (std::uint64_t{1} << (8 * (8 - (size - i)))) - 1;
      const std::uint64_t flagged = flags(word);
      return flagged == 0 ? std::string_view::npos
                          : size - 8 + static_cast<std::size_t>(std::countr_zero(flagged) / 8);
    }
  }
  for (; i < size; ++i) {
    if (static_cast<unsigned char>(data[i]) < kLimit) return i;
  }
  return std::string_view::npos;
}

// The index of the first separator at or after `from`, or npos when there is none.
inline std::size_t FindSeparator(std::string_view text, std::size_t from) {
  return FindByteBelow<33>(text, from);
}

// Capitals are made from the letters a to z only; accented letters stay as they are.
inline char ToCapital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// In each of eight bytes below 128, bit 7 says whether it is a to z: its low seven bits plus 31
// reach 128, plus 5 do not; no sum carries into the next byte. Bytes of 128 and above are never
// flagged.
inline std::uint64_t LowerCaseFlags(std::uint64_t bytes) {
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t kTopBits = 0x8080808080808080u;
  const std::uint64_t low = bytes & kLowBits;
  return (low + 0x1F1F1F1F1F1F1F1Fu) & ~(low + 0x0505050505050505u) & ~bytes & kTopBits;
}

// Makes the letters a to z of the bytes capitals in place, eight bytes at a time: tags are made
// capitals by the hundred thousand. A text of eight bytes or more ends with its last eight made
// capitals again, instead of a byte at a time: a capital made again stays as it is.
inline void MakeCapitals(char* text, std::size_t size) {
  const auto eight_at = [text](std::size_t at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text + at, sizeof bytes);
    bytes -= LowerCaseFlags(bytes) >> 2;  // a flagged byte loses 32
    std::memcpy(text + at, &bytes, sizeof bytes);
  };
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) eight_at(i);
  if (i == size) return;
  if (size >= 8) {
    eight_at(size - 8);
    return;
  }
  for (; i < size; ++i) text[i] = ToCapital(text[i]);
}

std::string ToCapitals(std::string_view text);

// A hash of the text as ToCapitals spells it, taken eight bytes at a time, and of `seed`: texts
// alike in capitals hash alike, for the tables of tags that compare tags in capitals. Never
// kept: its values may change from one version of the program to the next.
inline std::uint64_t CapitalsHash(std::string_view text, std::uint64_t seed = 0) {
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15u;  // 2^64 over the golden ratio
  const auto mixed = [](std::uint64_t hash, std::uint64_t bytes) {
    hash = (hash ^ (bytes - (LowerCaseFlags(bytes) >> 2))) * kOdd;
    return hash ^ (hash >> 29);  // the high bits, which the product stirs most, into the low
  };
  std::uint64_t hash = (seed ^ text.size()) * kOdd;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data() + i, sizeof bytes);
    hash = mixed(hash, bytes);
  }
  if (i < text.size()) {
    std::uint64_t bytes = 0;  // the last bytes, the rest zeros: never a letter
    std::memcpy(&bytes, text.data() + i, text.size() - i);
    hash = mixed(hash, bytes);
  }
  return hash;
}

// Whether `text` begins with `capital_prefix` when its letters a to z are made capitals.
// Inline: every line of every file is tested.
inline bool StartsWithInCapitals(std::string_view text, std::string_view capital_prefix) {
  const std::size_t length = capital_prefix.size();
  if (text.size() < length) return false;
  const char* const in = text.data();
  const char* const wanted = capital_prefix.data();
  // Eight bytes (or four) at a time, made capitals as MakeCapitals makes them; a length that is
  // no multiple of them ends with the last eight (or four) again, overlapping the ones before.
  const auto same = [](const char* bytes_at, const char* wanted_at, auto word) {
    decltype(word) bytes;
    std::memcpy(&bytes, bytes_at, sizeof bytes);
    std::memcpy(&word, wanted_at, sizeof word);
    const std::uint64_t wide = bytes;
    return static_cast<decltype(word)>(wide - (LowerCaseFlags(wide) >> 2)) == word;
  };
  if (length >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
      if (!same(in + i, wanted + i, std::uint64_t{})) return false;
    }
    return i == length || same(in + length - 8, wanted + length - 8, std::uint64_t{});
  }
  if (length >= 4) {
    return same(in, wanted, std::uint32_t{}) &&
           same(in + length - 4, wanted + length - 4, std::uint32_t{});
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (ToCapital(in[i]) != wanted[i]) return false;
  }
  return true;
}

// Whether the text is the word, in any case.
inline bool IsWordInCapitals(std::string_view text, std::string_view capital_word) {
  return text.size() == capital_word.size() && StartsWithInCapitals(text, capital_word);
}

// The text without the blanks and tabs at its end, as Squish compares tags.
inline std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether `text`, in capitals, holds `capital_needle` anywhere.
bool ContainsInCapitals(std::string_view text, std::string_view capital_needle);
// The index of the first place where `text`, in capitals, holds `capital_needle`, or npos.
std::size_t FindInCapitals(std::string_view text, std::string_view capital_needle);

// FindInCapitals for one needle of 1 to 64 characters, prepared once for texts searched by the
// million (the bytes of an area file the description pass copies).
class CapitalsNeedle {
 public:
  explicit CapitalsNeedle(std::string_view capital_needle);
  bool In(std::string_view text) const { return Find(text) != std::string_view::npos; }
  // The index of the first occurrence in `text`, or npos.
  std::size_t Find(std::string_view text) const {
    const std::size_t length = needle_.size();
    if (length == 0 || length > 64) return FindInCapitals(text, needle_);
    if (text.size() < length) return std::string_view::npos;
    // As FindInCapitals: an occurrence covers exactly one of the positions length - 1,
    // 2 * length - 1, ..., and begins `j` before it when the character there is character j.
    // Any occurrence before the first probe that finds one would have been found at an earlier
    // probe: the first occurrence is the earliest of those found there.
    for (std::size_t probe = length - 1; probe < text.size(); probe += length) {
      std::uint64_t places = places_[static_cast<unsigned char>(text[probe])];
      std::size_t first = std::string_view::npos;
      while (places != 0) {
        const std::size_t start = probe - static_cast<std::size_t>(std::countr_zero(places));
        places &= places - 1;
        if (Starts(text, start)) first = start;  // the places come latest first: the last wins
      }
      if (first != std::string_view::npos) return first;
    }
    return std::string_view::npos;
  }

 private:
  // Whether the needle stands whole in `text` at `start`. Its first character tells most places
  // apart before the whole needle is compared.
  bool Starts(std::string_view text, std::size_t start) const {
    return start + needle_.size() <= text.size() && ToCapital(text[start]) == needle_[0] &&
           StartsWithInCapitals(text.substr(start), needle_);
  }

  std::string needle_;
  // For every byte, bit j is set when character j of the needle is that byte in capitals: the
  // table holds each letter in both cases, so that a probe makes no capital.
  std::array<std::uint64_t, 256> places_{};
};

// Byte order on unsigned values; a prefix sorts before the longer text. Negative, 0 or positive.
int CompareBytes(std::string_view a, std::string_view b);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float value);

}  // namespace kaldra
