#include "descriptions/echolist_words.h"

#include <algorithm>

#include "base/text_rules.h"
#include "base/words.h"

namespace kaldra {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<EcholistLine> ReadEcholistLine(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsSeparator(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsSeparator(line[end])) ++end;
  if (end == start || line[start] == ';') return std::nullopt;
  std::size_t text = end;
  while (text < line.size() && (line[text] == ' ' || line[text] == '\t')) ++text;
  return EcholistLine{line.substr(start, end - start), WithoutTrailingBlanks(line.substr(text))};
}

bool EcholistTable::Add(std::string_view line) {
  const std::optional<EcholistLine> read = ReadEcholistLine(line);
  if (!read) return false;
  entries_.push_back({ToCapitals(read->tag), std::string(read->text)});
  return true;
}

void EcholistTable::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return CompareBytes(a.tag_in_capitals, b.tag_in_capitals) < 0;
  });
}

const std::string* EcholistTable::Find(std::string_view tag) const {
  const std::string wanted = ToCapitals(tag);
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), wanted,
                                      [](const Entry& entry, const std::string& key) {
                                        return CompareBytes(entry.tag_in_capitals, key) < 0;
                                      });
  if (found == entries_.end() || found->tag_in_capitals != wanted) return nullptr;
  return &found->text;
}

std::string WordsTitleLine(std::string_view tag, std::string_view description) {
  std::string line(tag);
  line.append(6, ' ');
  line.append(description);
  return line;
}

}  // namespace kaldra
