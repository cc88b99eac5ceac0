#include "base/words.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/text_rules.h"

namespace kaldra {

namespace {

// The index of the first separator or double quote at or after `from`; the size of the text when
// there is none.
std::size_t FindSeparatorOrQuote(std::string_view text, std::size_t from) {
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

}  // namespace

bool WordWalk::Next(Word& word) {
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
  word = {start + 1, line_.substr(start, i - start)};
  return true;
}

Word FirstWordOf(std::string_view line) {
  Word word;
  WordWalk(line).Next(word);
  return word;
}

namespace {

// The words of a line; with `quotes`, double quotes group separators into a word.
std::vector<Word> Split(std::string_view line, bool quotes) {
  std::vector<Word> words;
  // Room for the words of most lines at once: one allocation, not one for each doubling.
  words.reserve(16);
  WordWalk walk(line, quotes);
  for (Word word; walk.Next(word);) words.push_back(word);
  return words;
}

}  // namespace

std::vector<Word> WordsOf(std::string_view line) { return Split(line, false); }

std::vector<Word> QuotedWordsOf(std::string_view line) { return Split(line, true); }

const Word* WordAt(const std::vector<Word>& words, std::size_t index) {
  for (const Word& word : words) {
    if (index + 1 >= word.column && index + 1 <= word.EndColumn()) return &word;
  }
  return nullptr;
}

std::string_view TrimSeparators(std::string_view text) {
  while (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSeparator(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace kaldra
