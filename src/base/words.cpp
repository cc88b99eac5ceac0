/*
 * Built on WordWalk, these helpers give a line's words as views into its text, so the line must
 * outlive them.
 */
#include "base/words.h"

#include "base/text_rules.h"

namespace kaldra {

std::size_t WordWalk::EndAfterQuote(std::size_t quote) const {
  const std::size_t size = line_.size();
  std::size_t i = quote;
  // The scan past a closing quote may stop at another opening one: a"b c"d"e f" stays one word.
  while (i < size && line_[i] == '"') {
    const std::size_t close = line_.find('"', i + 1);
    i = close == std::string_view::npos ? size : FindFlagged<true>(close + 1);
  }
  return i;
}

Word FirstWordOf(std::string_view line) {
  Word word;
  WordWalk(line).Next(word);
  return word;
}

std::vector<Word> WordsOf(std::string_view line) {
  std::vector<Word> words;
  // Room for the words of most lines at once: one allocation, not one for each doubling.
  words.reserve(16);
  WordWalk walk(line);
  for (Word word; walk.Next(word);) words.push_back(word);
  return words;
}

const Word* WordAt(const std::vector<Word>& words, std::size_t index) {
  for (const Word& word : words) {
    // Columns count from 1: in "ab cd", index 3 is column 4 and gives "cd"; index 2, the blank,
    // gives none.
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
