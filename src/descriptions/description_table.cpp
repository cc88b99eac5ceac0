#include "descriptions/description_table.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "console/console.h"
#include "console/file_steps.h"

namespace kaldra {

void LoadEcholist(Console& console, FileSteps& steps, InputTextFile& file, const std::string& name,
                  LineEnds ends, const std::function<void(const std::string&)>& store) {
  steps.Open(file, name, ends);
  if (steps.HoldsNoLine(file)) {
    steps.Close(file);
    console.MoveCursor(screen::kEcholistMissingRow, screen::kEcholistMissingCol);
    console.WriteLine(screen::kEcholistMissing);
    steps.EndProgram(kExitInputStopped, name + ": missing or empty");
  }
  std::string line;
  while (steps.LinesLeft(file)) {
    steps.ReadLine(file, line);
    store(line);
  }
  steps.Close(file);
}

void LoadDescriptionTable(Console& console, FileSteps& steps, InputTextFile& file,
                          const std::string& name, DescriptionTable& table) {
  table.Clear();
  LoadEcholist(console, steps, file, name, LineEnds::kDos, [&](const std::string& line) {
    // A full table keeps its first 2000 lines; the rest of the list is read and dropped.
    if (IsStoredListLine(line)) table.Add(line);
  });
}

namespace {

// The key an entry can match: the entry up to its first separator after the first byte,
// separator included; none when it has no such separator.
std::optional<std::string_view> KeyOfEntry(std::string_view entry) {
  for (std::size_t i = 1; i < entry.size(); ++i) {
    if (IsSeparator(entry[i])) return entry.substr(0, i + 1);
  }
  return std::nullopt;
}

}  // namespace

void DescriptionTable::Sort() {
  // The order is total (equal means the same bytes), so any correct sort gives the one
  // sorted table; moving a std::string swaps its handle, not its text.
  std::sort(entries_.begin(), entries_.end(),
            [](const std::string& a, const std::string& b) { return CompareBytes(a, b) < 0; });
  // At most half the slots in use, and never none, so that an empty table is indexed too.
  std::size_t size = 4;
  while (size < 2 * entries_.size()) size *= 2;
  slots_.assign(size, 0);
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const std::optional<std::string_view> key = KeyOfEntry(entries_[k]);
    if (!key) continue;
    // In sorted order: an entry whose key is already held sorts after the one that holds it.
    for (std::size_t slot = FirstSlot(*key);; slot = (slot + 1) & (size - 1)) {
      if (slots_[slot] == 0) {
        slots_[slot] = static_cast<std::uint16_t>(k + 1);
        break;
      }
      if (entries_[slots_[slot] - 1].starts_with(*key)) break;
    }
  }
}

std::size_t DescriptionTable::FirstSlot(std::string_view key) const {
  return std::hash<std::string_view>{}(key) & (slots_.size() - 1);
}

std::optional<int> DescriptionTable::EntryWithKey(std::string_view key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = FirstSlot(key);; slot = (slot + 1) & mask) {
    const int number = slots_[slot];
    if (number == 0) return std::nullopt;
    if (entries_[static_cast<std::size_t>(number - 1)].starts_with(key)) return number;
  }
}

void SortDescriptionTable(Console& console, DescriptionTable& table) {
  console.WriteLine(screen::kSortingEcholist);
  table.Sort();
}

}  // namespace kaldra
