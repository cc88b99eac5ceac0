#include "maximus/area_file_lines.h"

#include <cstring>

#include "base/text_rules.h"
#include "base/words.h"
#include "maximus/area_block.h"

namespace kaldra {
namespace {

// The Tag line's key "Tag " takes positions 1 to 4.
constexpr std::size_t kTagHeadSize = 4;

}  // namespace

SearchKey SearchKeyOf(std::string_view tag_line) {
  SearchKey key;
  // Position 5, the first character after "Tag ", is never a separator: the key is at least
  // two characters long, so the NETMAIL block's "Tag     NetMail" gives two blanks.
  for (std::size_t position = kTagHeadSize + 2; position <= tag_line.size(); ++position) {
    if (IsSeparator(tag_line[position - 1])) {
      key.separator_position = position;
      break;
    }
  }
  if (key.separator_position != 0) {
    key.text = tag_line.substr(kTagHeadSize, key.separator_position - kTagHeadSize);
  } else if (tag_line.size() > kTagHeadSize) {
    key.text = tag_line.substr(kTagHeadSize);
  }
  return key;
}

std::size_t FindTagLineStart(std::string_view bytes) {
  if (StartsAsTagLine(bytes)) return 0;
  // From one LF to the next: the lines of an area file are short, and the library's search for
  // one byte goes through them faster than any test of each byte here would.
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  for (const void* found = std::memchr(data, '\n', size); found != nullptr;) {
    const auto start = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
    // Most lines are told apart by their first letter, T or t (OR 0x20 makes 't' of no other).
    if (start < size && (data[start] | 0x20) == 't' && StartsAsTagLine(bytes.substr(start))) {
      return start;
    }
    found = std::memchr(data + start, '\n', size - start);
  }
  return size;
}

std::optional<std::string_view> TagOfTagLineWords(std::string_view line) {
  WordWalk walk(line);
  Word word;
  if (!walk.Next(word) || !IsWordInCapitals(word.text, "TAG") || !walk.Next(word))
    return std::nullopt;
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
