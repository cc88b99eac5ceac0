#include "squish/squish_words.h"

#include "base/text_rules.h"
#include "base/words.h"

namespace kaldra {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
  return close == std::string_view::npos ? text : text.substr(0, close);
}

bool IsWord(std::string_view word, std::string_view capital_keyword) {
  return word.size() == capital_keyword.size() && StartsWithInCapitals(word, capital_keyword);
}

// The path as Squish stores it: one closing backslash dropped, except from a DOS drive's root;
// the Unix Squish then drops one closing slash too.
std::string_view StoredPath(std::string_view path, bool unix_board) {
  const bool drive_root =
      !unix_board && path.size() == 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  if (!drive_root && path.ends_with('\\')) path.remove_suffix(1);
  if (unix_board && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

// The first and the last of the options of one kind on a line.
struct Repeated {
  std::string_view first;
  std::string_view last;
  void Take(std::string_view word) {
    if (first.empty()) first = word;
    last = word;
  }
};

}  // namespace

std::string_view SquishStatement(std::string_view line) { return line.substr(0, line.find(';')); }

AreaWords ReadAreaWords(std::string_view line, bool unix_board) {
  WordsLine words(line);
  return ReadAreaWords(words, unix_board);
}

AreaWords ReadAreaWords(WordsLine& line, bool unix_board) {
  AreaWords area;
  if (line.statement.size() < line.line.size()) {
    area.comment = line.line.substr(line.statement.size());
  }
  // The words one after the other, the keyword read already: the tag, the path unless it is an
  // option, then the options. On a copy of the walk of its own, which can stay in registers
  // while the area's texts are stored.
  WordWalk walk = line.walk;
  Word word_read;
  bool more = walk.Next(word_read);
  if (more) {
    area.tag = word_read.text;
    more = walk.Next(word_read);
  }
  if (more && !word_read.text.starts_with('-')) {
    area.written_path = word_read.text;
    area.path = StoredPath(area.written_path, unix_board);
    more = walk.Next(word_read);
  }
  // The first and the last option of each kind that sets a value; the option that last changed
  // the format, and the one of the other format it replaced.
  Repeated max;
  Repeated days;
  Repeated origin;
  std::string_view format_change;
  std::string_view replaced_format;
  for (; more; more = walk.Next(word_read)) {
    const std::string_view word = word_read.text;
    if (word.size() < 2 || (word[0] != '-' && word[0] != '/')) continue;  // a node it is fed to
    const char letter = ToCapital(word[1]);
    if (letter == '0') {
      area.passthru = true;
      area.passthru_option = word;
    } else if (letter == 'F' || letter == '$') {
      const bool squish = letter == '$';
      if (!area.format_option.empty() && squish != area.squish) {
        format_change = word;
        replaced_format = area.format_option;
      }
      area.squish = squish;
      area.format_option = word;
      if (squish && word.size() > 2) {
        const char kind = ToCapital(word[2]);
        const std::string_view value = word.substr(3);
        if (kind == 'M' || kind == 'D') {
          const std::string_view digits = LeadingDigits(value);
          if (digits.empty()) {
            area.dropped.push_back(word);
          } else {
            (kind == 'M' ? area.max_messages : area.keep_days) = digits;
            (kind == 'M' ? max : days).Take(word);
          }
        } else if (kind == 'N' || kind == 'G') {
          area.findings.push_back({WordsRule::kEditorOption, word, {}});
          const std::string_view text = Unquoted(value);
          if (kind == 'N' && !text.empty()) area.description = std::string(text);
          if (kind == 'G' && !text.empty()) area.group = text.front();
        } else if (kind != 'S') {
          area.findings.push_back({WordsRule::kUnknownAfterDollar, word, {}});
        }
      }
    } else if (letter == 'P') {
      if (word.size() == 2) {
        area.dropped.push_back(word);
      } else {
        area.origin_address = word.substr(2);
        origin.Take(word);
      }
    } else {
      continue;  // an option that sets nothing the area file holds
    }
    if (word[0] == '/') area.findings.push_back({WordsRule::kSlashOption, word, {}});
  }
  if (!replaced_format.empty()) {
    area.findings.push_back({WordsRule::kFormatReplaced, format_change, replaced_format});
  }
  for (const Repeated& kind : {max, days, origin}) {
    if (kind.last.data() != kind.first.data()) {
      area.findings.push_back({WordsRule::kOptionRepeated, kind.last, kind.first});
    }
  }
  return area;
}

WordsLineKind KindOfWordsLine(std::string_view line) { return WordsLine(line).kind; }

WordsLine::WordsLine(std::string_view whole_line)
    : line(whole_line), statement(SquishStatement(whole_line)), walk(statement, true) {
  // The keyword read with quotes is the first word read without them whenever it can name a
  // kind: "%&", "%*" and the keywords hold no quote, so both readings end them at the same
  // separator.
  Word keyword;
  if (!walk.Next(keyword)) return;  // a comment
  const std::string_view first = keyword.text;
  if (first.starts_with("%&")) {
    kind = WordsLineKind::kDivisionMarker;
  } else if (first.starts_with("%*")) {
    kind = WordsLineKind::kLevelMarker;
  } else if (IsWord(first, "ECHOAREA")) {
    kind = WordsLineKind::kEchoArea;
  } else if (IsWord(first, "LOCALAREA")) {
    kind = WordsLineKind::kLocalArea;
  } else if (IsWord(first, "NETAREA")) {
    kind = WordsLineKind::kNetArea;
  } else if (IsWord(first, "INCLUDE")) {
    kind = WordsLineKind::kInclude;
  } else {
    kind = WordsLineKind::kOther;
  }
}

std::string IncludedFile(std::string_view line) {
  WordsLine words(line);
  return IncludedFile(words);
}

std::string IncludedFile(WordsLine& line) {
  Word word;
  if (!line.walk.Next(word)) return {};
  return std::string(Unquoted(word.text));
}

}  // namespace kaldra
