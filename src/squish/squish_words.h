// A Squish configuration read by words, as the tosser reads it: a line ends at its first ";",
// the keyword is the first word in any case, the tag and the path the words after it, options
// the words that start with "-" or "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/words.h"

namespace kaldra {

// What the word reading met on an area line that gives the line a meaning its writer may not
// expect: the check words each one.
enum class WordsRule {
  kSlashOption,     // `word`, an option that starts with "/" (as one with "-")
  kFormatReplaced,  // `word`, the -f or -$ that last changed the format, replaced `other`
  kOptionRepeated,  // `word`, the last -p, -$m or -$d with a value, wins over `other`, the first
  kUnknownAfterDollar,  // `word`: -$ and a letter Squish does not know, which it warns of
  kEditorOption,        // `word`: -$g or -$n, the group or description of GoldED and ParToss
};
struct WordsFinding {
  WordsRule rule;
  std::string_view word;
  std::string_view other;
};

// An EchoArea, LocalArea or NetArea line, read by words as Squish reads it: the line ends at its
// first ";", the tag and the path are the words after the keyword, and an option is a word that
// starts with "-" or "/", in any case; every option is read in turn, and a later one wins.
struct AreaWords {
  std::string_view tag;           // empty: the line has none
  std::string_view written_path;  // the path as the line writes it; empty: the line has none
  // The path as Squish stores it: without one closing backslash (a DOS drive's "D:\" keeps
  // it), and on a Unix board then without one closing slash.
  std::string_view path;
  std::string_view comment;        // the line from its first ";" after the keyword on; empty: none
  bool squish = false;             // the last -$ or -f is a -$: a Squish message base; else *.MSG
  std::string_view format_option;  // that last -$ or -f; empty: none, *.MSG
  bool passthru = false;           // -0 or /0: no message base at all
  std::string_view passthru_option;
  std::string_view max_messages;           // the number of the last -$m with one; empty: none
  std::string_view keep_days;              // the number of the last -$d with one; empty: none
  std::string_view origin_address;         // after the last -p with one; empty when none
  std::optional<std::string> description;  // -$n"text" or -$ntext
  char group = 0;                          // the first letter of the last -$g with one; 0: none
  std::vector<std::string_view> dropped;   // options left out: a -$m, -$d or -p without its value
  std::vector<WordsFinding> findings;
};

// `unix_board`: the Unix Squish, which also drops a closing slash from the path.
AreaWords ReadAreaWords(std::string_view line, bool unix_board);

// The line as Squish reads it: up to, not including, its first ";".
std::string_view SquishStatement(std::string_view line);

// The kinds of line a configuration read by words has for the first pass.
enum class WordsLineKind {
  kComment,  // nothing before the first ";"
  kDivisionMarker,
  kLevelMarker,
  kEchoArea,
  kLocalArea,
  kNetArea,
  kInclude,
  kOther,  // every other keyword: BadArea, DupeArea, Address, ...
};
WordsLineKind KindOfWordsLine(std::string_view line);

// A line read by words up to its keyword: what kind of line it is, and the walk of its words
// that the reading of the rest goes on with, so that the first pass walks each line once.
struct WordsLine {
  explicit WordsLine(std::string_view whole_line);
  std::string_view line;
  std::string_view statement;  // SquishStatement(line)
  WordsLineKind kind = WordsLineKind::kComment;
  WordWalk walk;  // over the statement, with quotes, past the keyword
};

// The file an Include line names (its second word before any ";", quotes removed); empty when
// none.
std::string IncludedFile(std::string_view line);
std::string IncludedFile(WordsLine& line);
// ReadAreaWords for a line whose keyword was read.
AreaWords ReadAreaWords(WordsLine& line, bool unix_board);

}  // namespace kaldra
