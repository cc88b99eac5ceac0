/*
 * Takes configuration lines apart by words and builds the Style and Path lines that are made from
 * them. KindOfWordsLine sorts a line by its first word, ReadAreaWords takes the tag, path and
 * options from an area line, and IncludedFile takes the name from an Include line. The builders
 * get flags or a path and return a new string. Nothing is kept between calls, and a part that a
 * line lacks comes back empty instead of as a failure.
 */
#include "areafile/squish_words.h"

#include "base/text_rules.h"
#include "base/words.h"
#include "settings/control_file.h"

namespace kaldra {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Stops at the first character that is no digit: "500K" gives "500", while "K500" gives an empty
// view, which ReadAreaWords takes as a missing value.
std::string_view LeadingDigits(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size() && IsDigit(text[length])) ++length;
  return text.substr(0, length);
}

// The text of a -$n option: between its quotes, or as written.
std::string_view Unquoted(std::string_view text) {
  if (!text.starts_with('"')) return text;
  text.remove_prefix(1);
  const std::size_t close = text.find('"');
  // A quote that is never closed takes all the text up to the end of the word.
  return close == std::string_view::npos ? text : text.substr(0, close);
}

// The equal length makes a whole-word test out of a prefix test: "EchoAreas" begins with ECHOAREA
// but is one letter longer, so it does not match. The keyword must be given in capitals.
bool IsWord(std::string_view word, std::string_view capital_keyword) {
  return word.size() == capital_keyword.size() && StartsWithInCapitals(word, capital_keyword);
}

bool IsFormatWord(std::string_view word) {
  return IsWord(word, "SQUISH") || IsWord(word, "*.MSG") || IsWord(word, "FIDO") ||
         IsWord(word, "SDM");
}

}  // namespace

// The tag, the path, the origin address and the dropped options are views, not copies, so the text
// of the line has to outlive the result.
AreaWords ReadAreaWords(std::string_view line) {
  AreaWords area;
  const std::vector<Word> words = QuotedWordsOf(line);
  // Word 0 is the keyword. The tag is taken whatever it starts with, but a word with "-" in the
  // path's place is left for the option loop, so an area without a path still gets its options.
  std::size_t next = 1;
  if (next < words.size()) area.tag = words[next++].text;
  if (next < words.size() && !words[next].text.starts_with('-')) area.path = words[next++].text;
  std::optional<std::string> max;
  std::optional<std::string> days;
  for (std::size_t i = next; i < words.size(); ++i) {
    const std::string_view word = words[i].text;
    if (!word.starts_with('-')) continue;  // a node the area is fed to
    if (word == "-0") {
      area.passthru = true;
    } else if (word.starts_with("-$")) {
      area.squish = true;
      // A bare "-$" has no letter to look at, yet it has already marked the area as Squish.
      if (word.size() < 3) continue;
      const char letter = ToCapital(word[2]);
      const std::string_view value = word.substr(3);
      if (letter == 'M' || letter == 'D') {
        const std::string_view digits = LeadingDigits(value);
        if (digits.empty()) {
          area.dropped.push_back(word);
        } else if (letter == 'M') {
          // The first value stays: with "-$m200 -$m500" the result is "Renum Max 200". The -$d
          // option keeps its first value in the same way.
          if (!max) max = "Renum Max " + std::string(digits);
        } else if (!days) {
          days = "Renum Days " + std::string(digits);
        }
      } else if (letter == 'N') {
        const std::string_view text = Unquoted(value);
        // Here a later option replaces an earlier one, unlike the renumbering options, and an
        // empty text leaves the earlier description standing.
        if (!text.empty()) area.description = std::string(text);
      }
    } else if (word.size() >= 2 && ToCapital(word[1]) == 'P') {
      if (word.size() == 2) {
        area.dropped.push_back(word);
      } else if (area.origin_address.empty()) {
        area.origin_address = word.substr(2);
      }
    }
  }
  // -$m wins over -$d, as in the default reading.
  if (max) {
    area.renum = std::move(max);
  } else if (days) {
    area.renum = std::move(days);
  }
  return area;
}

WordsLineKind KindOfWordsLine(std::string_view line) {
  const std::vector<Word> words = WordsOf(line);
  if (words.empty() || words[0].text.starts_with(';')) return WordsLineKind::kComment;
  const std::string_view first = words[0].text;
  // The markers are tested as prefixes because their text may follow without a blank; the keywords
  // below must match the whole word.
  if (first.starts_with("%&")) return WordsLineKind::kDivisionMarker;
  if (first.starts_with("%*")) return WordsLineKind::kLevelMarker;
  if (IsWord(first, "ECHOAREA")) return WordsLineKind::kEchoArea;
  if (IsWord(first, "LOCALAREA")) return WordsLineKind::kLocalArea;
  if (IsWord(first, "NETAREA")) return WordsLineKind::kNetArea;
  if (IsWord(first, "INCLUDE")) return WordsLineKind::kInclude;
  return WordsLineKind::kOther;
}

std::string IncludedFile(std::string_view line) {
  const std::vector<Word> words = QuotedWordsOf(line);
  if (words.size() < 2) return {};
  return std::string(Unquoted(words[1].text));
}

std::string StyleLineFor(const Settings& settings, bool squish, bool local) {
  const std::string_view format = squish ? "Squish" : "*.MSG";
  const std::string_view kind = local ? "Local" : "Echo";
  if (IsUnset(settings.Style)) {
    std::string line = "Style ";
    line.append(format).append(" ").append(kind);
    return line;
  }
  std::string line = settings.Style;
  // Columns count from 1 and hold only for the line as it was split, hence the "- 1" below and the
  // second split once the format word may have changed the length.
  std::vector<Word> words = WordsOf(line);
  bool has_format = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!IsFormatWord(words[i].text)) continue;
    line.replace(words[i].column - 1, words[i].text.size(), format);
    has_format = true;
    break;
  }
  if (!has_format) {
    // The format goes directly behind the key: "Style Pvt" becomes "Style *.MSG Pvt" for an area
    // without a Squish base.
    const std::size_t after_key = words.empty() ? 0 : words[0].EndColumn();
    // Built by appending: GCC 12 at -O3 warns falsely of " " + std::string(...) inside the
    // standard library (-Wrestrict, GCC bug 105329).
    std::string inserted(1, ' ');
    inserted.append(format);
    line.insert(after_key, inserted);
  }
  // Only a local area has its kind changed; for any other area the setting's own words stay as
  // they are.
  if (local) {
    words = WordsOf(line);
    bool has_kind = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (IsWord(words[i].text, "ECHO")) {
        line.replace(words[i].column - 1, words[i].text.size(), "Local");
        has_kind = true;
        break;
      }
      // The search goes on after "Local", since an "Echo" further along still has to be replaced.
      if (IsWord(words[i].text, "LOCAL")) has_kind = true;
    }
    if (!has_kind) line.append(" Local");
  }
  return line;
}

std::string NetMailStyleLine(bool squish) {
  std::string line = "Style           Net RealName HiBit Pvt ";
  line.append(squish ? "Squish" : "*.MSG");
  return line;
}

std::string NetMailPathLineOfWords(std::string_view path) {
  // One closing separator is taken off, so "C:\Mail\" gives "C:\Mail". A path of a single
  // character stays whole, or "/" would leave nothing.
  if (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  std::string line = "Path   ";
  line.append(path);
  return line;
}

}  // namespace kaldra
