// The echolist read by words, as the echolists' own tools read it: the tag is the first word,
// the text the rest of the line after the blanks or tabs that follow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/slot_table.h"

namespace kaldra {

// A line of the echolist read by words; none for an empty line or a comment (a first word that
// starts with ";").
struct EcholistLine {
  std::string_view tag;
  std::string_view text;  // trailing blanks and tabs dropped; may be empty
};
std::optional<EcholistLine> ReadEcholistLine(std::string_view line);

// Every tag of the list with its text, looked up in any case; the table grows with the file.
class EcholistTable {
 public:
  // Stores a line; false when it holds no tag (nothing is stored).
  bool Add(std::string_view line);
  // Sorts the entries by their tags in capitals; of two entries with the same tag the one read
  // first stays first.
  void Sort();
  // The text of the first entry whose tag is `tag` in any case; none when no entry has it.
  const std::string* Find(std::string_view tag) const;
  std::size_t Count() const { return entries_.size(); }
  void Clear() {
    entries_.clear();
    by_tag_.Clear();
  }

 private:
  struct Entry {
    std::string tag_in_capitals;
    std::string text;
  };
  static std::uint32_t HashOf(std::string_view tag);
  // Whether the entry's tag is this one, in any case.
  bool HasTag(std::uint32_t entry, std::string_view tag) const;

  std::vector<Entry> entries_;
  // Made by Sort: the entries by their tags in capitals, holding the first entry of a tag.
  SlotTable by_tag_;
};

// What stands between the tag and the description in a line of the title list read by words:
// the tag, six blanks and the description.
inline constexpr std::string_view kWordsTitleGap = "      ";

}  // namespace kaldra
