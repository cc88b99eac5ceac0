// The words of an input line, as a reader who splits at blanks sees them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kaldra {

// A run of characters above blank and the column (from 1) it starts in.
struct Word {
  std::size_t column = 0;
  std::string_view text;
  std::size_t EndColumn() const { return column + text.size() - 1; }
};

// The program reads its lines by columns and never splits them into words; the check splits
// them to tell what a line probably meant and set it beside what the run reads.
std::vector<Word> WordsOf(std::string_view line);

// The word that holds the 0-based index `index`, or none.
const Word* WordAt(const std::vector<Word>& words, std::size_t index);

// The separators between two words (or at the start of a line) in plain words: "one blank",
// "3 blanks", "a tab", or the characters themselves.
std::string GapInWords(std::string_view gap);

// A separator character in plain words: "a blank", "a tab", "the control character \x01".
std::string SeparatorInWords(char separator);

}  // namespace kaldra
