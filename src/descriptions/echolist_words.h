// The echolist read by words, as the echolists' own tools read it: the tag is the first word,
// the text the rest of the line after the blanks or tabs that follow it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string tag_in_capitals;
    std::string text;
  };
  std::vector<Entry> entries_;
};

// A line of the title list read by words: the tag, six blanks and the description.
std::string WordsTitleLine(std::string_view tag, std::string_view description);

}  // namespace kaldra
