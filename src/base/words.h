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
  // The next word into `word`; false, and `word` as it was, when the line has no more. Always
  // put in line: the readers call it for every word of every line, and a call costs as much as
  // the scan of a short word.
  [[gnu::always_inline]] bool Next(Word& word) {
    const char* const data = line_.data();
    const std::size_t size = line_.size();
    // Every word ends at a separator or at the end of the line: past the first word the byte at
    // at_ is a separator already known, and most words stand one separator apart.
    std::size_t i = at_ == 0 ? 0 : at_ + 1;
    while (i < size && IsSeparator(data[i])) ++i;
    if (i >= size) {
      at_ = size;
      return false;
    }
    const std::size_t start = i;
    if (quotes_) {
      i = FindFlagged<true>(i);
      if (i < size && data[i] == '"') i = EndAfterQuote(i);
    } else {
      i = FindFlagged<false>(i);
    }
    at_ = i;
    word = {start + 1, std::string_view(data + start, i - start)};
    return true;
  }

 private:
  // The end of a word with quotes from its quote at `quote` on: up to a separator outside
  // quotes; a quote left open runs to the end of the line. Out of line: few words have quotes.
  std::size_t EndAfterQuote(std::size_t quote) const;

  static constexpr std::uint64_t kEachByte = 0x0101010101010101u;
  // The top bit of each of eight bytes that is a separator (below 33) or, `with_quotes`, a double
  // quote (zero once the quote is taken away), as FindByteBelow flags them: a flagged byte
  // borrows and sets its top bit. A borrow can only flag a byte after a true one, so the lowest
  // flagged byte is the first of either kind.
  template <bool with_quotes>
  static std::uint64_t Flags(std::uint64_t bytes) {
    std::uint64_t flagged = (bytes - 33 * kEachByte) & ~bytes;
    if constexpr (with_quotes) {
      const std::uint64_t quotes = bytes ^ ('"' * kEachByte);
      flagged |= (quotes - kEachByte) & ~quotes;
    }
    return flagged & (0x80 * kEachByte);
  }

  // The index of the first separator (or, `with_quotes`, double quote) at or after `from`; the
  // size of the line when there is none.
  template <bool with_quotes>
  std::size_t FindFlagged(std::size_t from) const {
    const char* const data = line_.data();
    const std::size_t size = line_.size();
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
      for (; size - i >= 8; i += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, data + i, sizeof bytes);
        if (const std::uint64_t flagged = Flags<with_quotes>(bytes); flagged != 0) {
          return i + static_cast<std::size_t>(std::countr_zero(flagged) / 8);
        }
      }
      if (i == size) return size;
      if (size >= 8) {
        // The fewer than eight bytes left, without a loop over them: the line's last eight,
        // shifted so that those before `i` (looked at already) go and zeros come in above the
        // end. A zero flags as a separator, so the first flagged byte is at the end or before.
        std::uint64_t bytes;
        std::memcpy(&bytes, data + size - 8, sizeof bytes);
        bytes >>= 8 * (8 - (size - i));
        return i + static_cast<std::size_t>(std::countr_zero(Flags<with_quotes>(bytes)) / 8);
      }
    }
    for (; i < size; ++i) {
      if (IsSeparator(data[i]) || (with_quotes && data[i] == '"')) return i;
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
