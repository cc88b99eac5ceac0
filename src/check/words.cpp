/*
 * Splits a line into words that are views into the line itself, and puts words, gaps and
 * separators into phrases for messages.
 */
#include "check/words.h"

#include <algorithm>

#include "check/report.h"
#include "textio/text_rules.h"

namespace kaldra {

std::vector<Word> WordsOf(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    // For "ab cd" the second word starts at index 3, so it gets column 4 and EndColumn 5.
    words.push_back({start + 1, line.substr(start, i - start)});
  }
  return words;
}

// Null when the index falls on a separator or past the last word; otherwise the pointer lives only
// as long as the caller's vector.
const Word* WordAt(const std::vector<Word>& words, std::size_t index) {
  for (const Word& word : words) {
    if (index + 1 >= word.column && index + 1 <= word.EndColumn()) return &word;
  }
  return nullptr;
}

std::string GapInWords(std::string_view gap) {
  // all_of holds for an empty range, so without this test an empty gap would read "0 blanks".
  if (gap.empty()) return "no separator";
  if (std::all_of(gap.begin(), gap.end(), [](char c) { return c == ' '; })) {
    return gap.size() == 1 ? "one blank" : std::to_string(gap.size()) + " blanks";
  }
  if (gap == "\t") return "a tab";
  return Quoted(gap);
}

std::string SeparatorInWords(char separator) {
  if (separator == ' ') return "a blank";
  if (separator == '\t') return "a tab";
  return "the control character " + Shown(std::string_view(&separator, 1));
}

}  // namespace kaldra
