/*
 * Turns echolist lines into tag and text pairs and finds a text by its tag in any case. Add
 * appends entries in reading order, with the tag in capitals. Sort orders them and fills a hash
 * index over them; Find asks that index, or searches by halves when the index is empty. The search
 * needs sorted entries, so Sort must run after the last Add. The pointer Find gives leads into the
 * entries and is good only until the next Add, Sort or Clear.
 */
#include "descriptions/echolist_words.h"

#include <algorithm>

#include "base/text_rules.h"
#include "base/words.h"

namespace kaldra {

std::optional<EcholistLine> ReadEcholistLine(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsSeparator(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsSeparator(line[end])) ++end;
  // A ";" counts only at the start of the first word: ";X text" is skipped, while "X;Y text" gives
  // the tag X;Y.
  if (end == start || line[start] == ';') return std::nullopt;
  std::size_t text = end;
  while (text < line.size() && (line[text] == ' ' || line[text] == '\t')) ++text;
  return EcholistLine{line.substr(start, end - start), WithoutTrailingBlanks(line.substr(text))};
}

bool EcholistTable::Add(std::string_view line) {
  const std::optional<EcholistLine> read = ReadEcholistLine(line);
  if (!read) return false;
  entries_.push_back({ToCapitals(read->tag), std::string(read->text)});
  by_tag_.Clear();  // sorted again before it is sought in
  return true;
}

void EcholistTable::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return CompareBytes(a.tag_in_capitals, b.tag_in_capitals) < 0;
  });
  by_tag_.Reset(entries_.size());
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::uint32_t hash = HashOf(entries_[i].tag_in_capitals);
    const std::string_view tag = entries_[i].tag_in_capitals;
    SlotTable::Slot& slot =
        by_tag_.Find(hash, [&](std::uint32_t entry) { return HasTag(entry, tag); });
    // Of two entries with one tag, the first read.
    if (slot.item == SlotTable::kNone) slot = {i, hash};
  }
}

std::uint32_t EcholistTable::HashOf(std::string_view tag) {
  return SlotTable::Fold(CapitalsHash(tag));
}

bool EcholistTable::HasTag(std::uint32_t entry, std::string_view tag) const {
  const std::string& key = entries_[entry].tag_in_capitals;
  // With equal sizes a match of the start is a match of the whole: ABC does not find ABCD.
  return key.size() == tag.size() && StartsWithInCapitals(tag, key);
}

const std::string* EcholistTable::Find(std::string_view tag) const {
  if (!by_tag_.Empty()) {
    const std::uint32_t found =
        by_tag_.Find(HashOf(tag), [&](std::uint32_t entry) { return HasTag(entry, tag); }).item;
    return found == SlotTable::kNone ? nullptr : &entries_[found].text;
  }
  const std::string wanted = ToCapitals(tag);
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), wanted,
                                      [](const Entry& entry, const std::string& key) {
                                        return CompareBytes(entry.tag_in_capitals, key) < 0;
                                      });
  if (found == entries_.end() || found->tag_in_capitals != wanted) return nullptr;
  return &found->text;
}

}  // namespace kaldra
