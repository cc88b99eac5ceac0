// The words of a line, for the readers that split a line at its separators.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kaldra {

// A run of characters above blank and the column (from 1) it starts in.
struct Word {
  std::size_t column = 0;
  std::string_view text;
  std::size_t EndColumn() const { return column + text.size() - 1; }
};

// The words of a line one after the other, taking no room for them: for the readers that look at
// a few words of every line. With `quotes`, double quotes group separators into a word as in
// QuotedWordsOf.
class WordWalk {
 public:
  explicit WordWalk(std::string_view line, bool quotes = false) : line_(line), quotes_(quotes) {}
  // The next word into `word`; false, and `word` as it was, when the line has no more.
  bool Next(Word& word);

 private:
  std::string_view line_;
  std::size_t at_ = 0;
  bool quotes_ = false;
};

// The first word of a line; none (column 0, no text) when it has none.
Word FirstWordOf(std::string_view line);

// The words of a line, split at the separators (bytes 0 to 32).
std::vector<Word> WordsOf(std::string_view line);

// The words of a line where double quotes group blanks into a word: -$n"Ecos de la red" is one
// word, quotes included. A quote left open runs to the end of the line.
std::vector<Word> QuotedWordsOf(std::string_view line);

// The word that holds the 0-based index `index`, or none.
const Word* WordAt(const std::vector<Word>& words, std::size_t index);

// The text without the separators at its start and its end.
std::string_view TrimSeparators(std::string_view text);

}  // namespace kaldra
