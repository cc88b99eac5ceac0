#include "descriptions/description_table.h"

#include <algorithm>
#include <functional>
#include <string>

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

void DescriptionTable::Sort() {
  // The order is total (equal means the same bytes), so any correct sort gives the one
  // sorted table; moving a std::string swaps its handle, not its text.
  std::sort(entries_.begin(), entries_.end(),
            [](const std::string& a, const std::string& b) { return CompareBytes(a, b) < 0; });
}

void SortDescriptionTable(Console& console, DescriptionTable& table) {
  console.WriteLine(screen::kSortingEcholist);
  table.Sort();
}

}  // namespace kaldra
