#include "maximus/area_file_lines.h"

#include <vector>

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
  const std::vector<Word> words = WordsOf(line);
  if (words.size() < 2 || !IsWord(words[0].text, "TAG")) return std::nullopt;
  return words[1].text;
}

bool IsDescLine(std::string_view line) {
  const std::vector<Word> words = WordsOf(line);
  return !words.empty() && words[0].column == 1 && IsWord(words[0].text, "DESC");
}

std::string_view DescriptionOfDescLine(std::string_view line) {
  const std::size_t head = kDescHead.size();
  return WithoutTrailingBlanks(line.size() > head ? line.substr(head) : std::string_view{});
}

}  // namespace kaldra
