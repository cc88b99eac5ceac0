#include "descriptions/tag_lookup.h"

#include <algorithm>

#include "base/text_rules.h"
#include "console/file_steps.h"
#include "descriptions/description_table.h"
#include "maximus/area_block.h"

namespace kaldra {

std::optional<int> FindDescription(const DescriptionTable& table, std::string_view key) {
  // A key of the shape a Tag line gives (any byte, then bytes above blank, then the one
  // separator that ends it) is found through the table's index; any other by the search.
  if (table.Indexed() && key.size() >= 2 && FindSeparator(key, 1) == key.size() - 1) {
    return table.EntryWithKey(key);
  }
  return SearchDescription(table, key);
}

std::optional<int> SearchDescription(const DescriptionTable& table, std::string_view key) {
  const auto prefix = [&key](const std::string& entry) {
    return std::string_view(entry).substr(0, key.size());
  };
  // Cutting sorted lines to their first k characters keeps them sorted, so the first entry
  // whose prefix is not below the key is the first one, in sorted order, that can match.
  const auto& entries = table.Entries();
  const auto first = std::lower_bound(entries.begin(), entries.end(), key,
                                      [&](const std::string& entry, std::string_view wanted) {
                                        return CompareBytes(prefix(entry), wanted) < 0;
                                      });
  if (first == entries.end() || prefix(*first) != key) return std::nullopt;
  return static_cast<int>(first - entries.begin()) + 1;
}

std::optional<std::string_view> DescriptionTextOf(std::string_view entry,
                                                  std::size_t separator_position) {
  const std::size_t p = separator_position;
  const std::size_t length = entry.size();
  bool carries_text = false;
  for (std::size_t position = p; position <= length; ++position) {
    if (!IsSeparator(entry[position - 1])) {
      carries_text = true;
      break;
    }
  }
  if (!carries_text) return std::nullopt;
  // The text is looked for only up to L - p, not to L: a text that starts later is taken
  // from p on, blanks and all, and loses only its leading blanks below.
  std::size_t start = p;
  for (std::size_t position = p; position + p <= length; ++position) {
    if (!IsSeparator(entry[position - 1])) {
      start = position;
      break;
    }
  }
  std::string_view text = entry.substr(start - 1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

FoundDescription DescriptionFor(std::string_view tag_line, const DescriptionTable& table) {
  FoundDescription found;
  found.key = SearchKeyOf(tag_line);
  if (found.key.separator_position != 0) {
    if (const std::optional<int> entry = FindDescription(table, found.key.text)) {
      found.text = DescriptionTextOf(table.Entry(*entry), found.key.separator_position);
    }
  }
  return found;
}

void RewriteTagLine(FileSteps& steps, const RewriteFiles& files, const std::string& tag_line,
                    const DescriptionTable& table, std::string_view group_prefix) {
  FoundDescription found = DescriptionFor(tag_line, table);
  std::optional<std::string_view>& text = found.text;
  steps.WriteLine(files.definition_file, tag_line);
  files.next_line.clear();
  std::string_view next_line;  // the line after the Tag line, as the file has it
  if (steps.HoldsNoLine(files.area_file_in)) {
    // A Tag line that ends the file has no description line to replace: it stays alone.
    text.reset();
  } else if (text) {
    steps.WriteJoinedLine(files.definition_file, {kDescHead, group_prefix, *text});
    // The description line replaced.
    next_line = steps.ReadLineView(files.area_file_in, files.next_line);
  } else {
    next_line = steps.ReadLineView(files.area_file_in, files.next_line);
    steps.WriteLine(files.definition_file, next_line);
  }
  if (files.title_list != nullptr) {
    // The key, five blanks, and the new description line without its "Desc " for a found
    // area, the whole copied line for one without description.
    if (text) {
      steps.WriteJoinedLine(*files.title_list, {found.key.text, "     ", group_prefix, *text});
    } else {
      steps.WriteJoinedLine(*files.title_list, {found.key.text, "     ", next_line});
    }
  }
}

}  // namespace kaldra
