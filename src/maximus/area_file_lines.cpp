#include "maximus/area_file_lines.h"

#include "base/text_rules.h"
#include "base/words.h"
#include "maximus/area_block.h"

namespace kaldra {
namespace {

bool IsWord(std::string_view word, std::string_view capital_keyword) {
  return word.size() == capital_keyword.size() && StartsWithInCapitals(word, capital_keyword);
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string_view> TagOfTagLineWords(std::string_view line) {
  WordWalk walk(line);
  Word word;
  if (!walk.Next(word) || !IsWord(word.text, "TAG") || !walk.Next(word)) return std::nullopt;
  return word.text;
}

bool IsDescLine(std::string_view line) {
  // Its first four characters and the one after them say it: Desc, then a separator or the end.
  return StartsWithInCapitals(line, "DESC") && (line.size() == 4 || IsSeparator(line[4]));
}

std::string_view DescriptionOfDescLine(std::string_view line) {
  const std::size_t head = kDescHead.size();
  return WithoutTrailingBlanks(line.size() > head ? line.substr(head) : std::string_view{});
}

}  // namespace kaldra
