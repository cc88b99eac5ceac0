/*
 * Answers questions about single SILT lines and words: where a comment starts, which kind of area
 * a word names, whether a word has the form of a network address, what the fields of a division
 * line are. The functions keep no state and can be called in any order. Those that take a whole
 * line split it with WordsOf and count its keyword as word 0, so the first argument is word 1.
 */
#include "maximus/silt_rules.h"

#include <vector>

#include "base/text_rules.h"
#include "base/words.h"

namespace kaldra {
namespace {

// Gives 0 when `from` is at or past the end, so callers may step past a separator without checking
// that anything follows it.
std::size_t Digits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - from;
}

std::string_view WordOrEmpty(const std::vector<Word>& words, std::size_t k) {
  return k < words.size() ? words[k].text : std::string_view{};
}

}  // namespace

// A line of exactly kSiltLinePiece characters has no second piece.
std::string_view SiltSecondPiece(std::string_view line) {
  return line.size() > kSiltLinePiece ? line.substr(kSiltLinePiece) : std::string_view{};
}

std::optional<std::size_t> SiltCommentStart(std::string_view line) {
  const std::size_t at = line.find_first_of("%;");
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// kOther still means that the word names a kind; StyleNamesAreaKind counts it, and only kNone is a
// word of another sort.
SiltAreaKind SiltAreaKindOf(std::string_view word) {
  if (IsWordInCapitals(word, "ECHO") || IsWordInCapitals(word, "ECHOMAIL")) {
    return SiltAreaKind::kEcho;
  }
  if (IsWordInCapitals(word, "LOCAL") || IsWordInCapitals(word, "LOC")) return SiltAreaKind::kLocal;
  for (const std::string_view kind : {"NET", "MATRIX", "CONF", "CONFERENCE"}) {
    if (IsWordInCapitals(word, kind)) return SiltAreaKind::kOther;
  }
  return SiltAreaKind::kNone;
}

bool StyleNamesAreaKind(std::string_view style_line) {
  for (const Word& word : WordsOf(style_line)) {
    if (SiltAreaKindOf(word.text) != SiltAreaKind::kNone) return true;
  }
  return false;
}

// Takes digits, a slash and digits, with an optional "digits:" before and ".digits" after. In
// "1:234/5.6@net" the walk passes 1, 234, 5 and 6 and stops at the "@", after which nothing is
// checked. "234/5" passes too; "1:234" fails for want of the slash, and "234/5." for want of
// digits after the dot.
bool IsNetworkAddress(std::string_view word) {
  std::size_t at = 0;
  std::size_t digits = Digits(word, at);
  if (digits == 0) return false;
  at += digits;
  if (at < word.size() && word[at] == ':') {
    digits = Digits(word, ++at);
    if (digits == 0) return false;
    at += digits;
  }
  if (at >= word.size() || word[at] != '/') return false;
  digits = Digits(word, ++at);
  if (digits == 0) return false;
  at += digits;
  if (at < word.size() && word[at] == '.') {
    digits = Digits(word, ++at);
    if (digits == 0) return false;
    at += digits;
  }
  return at == word.size() || word[at] == '@';
}

bool OriginStartsWithAddress(std::string_view origin_line) {
  const std::vector<Word> words = WordsOf(origin_line);
  return words.size() >= 2 && IsNetworkAddress(words[1].text);
}

// Needs a word beyond the first two arguments. "Renum A 12B C" gives "A 12": the second argument
// is cut at its first character that is no digit.
std::optional<std::string> SiltPartOfLongRenum(std::string_view renum_line) {
  const std::vector<Word> words = WordsOf(renum_line);
  if (words.size() <= 3) return std::nullopt;
  std::string part(words[1].text);
  part.append(" ").append(words[2].text.substr(0, Digits(words[2].text, 0)));
  return part;
}

SiltDivision SiltDivisionOf(std::string_view division_line) {
  const std::vector<Word> words = WordsOf(division_line);
  SiltDivision division;
  division.name = WordOrEmpty(words, 1);
  division.access = WordOrEmpty(words, 2);
  division.display_file = WordOrEmpty(words, 3);
  // Word columns count from 1, hence the 1 taken off. The description is cut from the line itself,
  // not joined from words, so the blanks inside it stay as written.
  if (words.size() > 4) division.description = division_line.substr(words[4].column - 1);
  return division;
}

bool SiltRefusesDivisionName(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

bool ReadsAsDisplayFile(std::string_view word) {
  // A lone "." counts, but a dot within a word does not: "MISC\FILE" passes and "FILE.BBS" does
  // not.
  return word == "." || word.find_first_of("\\/:") != std::string_view::npos;
}

}  // namespace kaldra
