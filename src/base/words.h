// The words of a line, for the readers that split a line at its separators.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/text_rules.h"

namespace kaldra {

// A run of characters above blank and the column (from 1) it starts in.
struct Word {
  std::size_t column = 0;
  std::string_view text;
  std::size_t EndColumn() const { return column + text.size() - 1; }
};

// The words of a line one after the other, taking no room for them: for the readers that look at
// a few words of every line. With `quotes`, double quotes group separators into a word:
// -$n"Ecos de la red" is one word, quotes included, and a quote left open runs to the end of the
// line.
class WordWalk {
 public:
  explicit WordWalk(std::string_view line, bool quotes = false) : line_(line), quotes_(quotes) {}
  // The next word into `word`; false, and `word` as it was, when the line has no more. Inline:
  // the readers call it for every word of every line.
  bool Next(Word& word) {
    std::size_t i = at_;
    const std::size_t size = line_.size();
    while (i < size && IsSeparator(line_[i])) ++i;
    if (i == size) {
      at_ = size;
      return false;
    }
    const std::size_t start = i;
    if (quotes_) {
      // Up to a separator outside quotes; a quote left open runs to the end of the line.
      for (i = FindSeparatorOrQuote(line_, i); i < size && line_[i] == '"';
           i = FindSeparatorOrQuote(line_, i)) {
        const std::size_t close = line_.find('"', i + 1);
        i = close == std::string_view::npos ? size : close + 1;
      }
    } else {
      i = FindSeparator(line_, i);
      if (i == std::string_view::npos) i = size;
    }
    at_ = i;
    word = {start + 1, std::string_view(line_.data() + start, i - start)};
    return true;
  }

 private:
  // The index of the first separator or double quote at or after `from`; the size of the text
  // when there is none.
  static std::size_t FindSeparatorOrQuote(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time, as FindByteBelow: a byte below 33, or one that is a quote (zero
      // once the quote is taken away), borrows and sets its top bit; the lowest flagged byte is
      // the first of either kind.
      constexpr std::uint64_t kEachByte = 0x0101010101010101u;
      for (; size - i >= 8; i += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, data + i, sizeof bytes);
        const std::uint64_t quotes = bytes ^ ('"' * kEachByte);
        const std::uint64_t flagged =
            (((bytes - 33 * kEachByte) & ~bytes) | ((quotes - kEachByte) & ~quotes)) &
            (0x80 * kEachByte);
        if (flagged != 0) return i + static_cast<std::size_t>(std::countr_zero(flagged) / 8);
      }
    }
    for (; i < size; ++i) {
      if (IsSeparator(data[i]) || data[i] == '"') return i;
    }
    return size;
  }

  std::string_view line_;
  std::size_t at_ = 0;
  bool quotes_ = false;
};

// The first word of a line; none (column 0, no text) when it has none.
Word FirstWordOf(std::string_view line);

// The words of a line, split at the separators (bytes 0 to 32).
std::vector<Word> WordsOf(std::string_view line);

// The word that holds the 0-based index `index`, or none.
const Word* WordAt(const std::vector<Word>& words, std::size_t index);

// The text without the separators at its start and its end.
std::string_view TrimSeparators(std::string_view text);

}  // namespace kaldra
