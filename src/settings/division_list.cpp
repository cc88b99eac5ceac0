/*
 * Keeps the division list in numbered slots and answers questions about its lines.
 * ReadDivisionList fills the slots in file order, and DivisionNamed walks them from slot 1,
 * comparing each entry's second word.
 */
#include "settings/division_list.h"

#include "base/text_rules.h"
#include "base/words.h"
#include "console/file_steps.h"

namespace kaldra {

const std::string& DivisionList::Line(int k) const {
  static const std::string kEmpty;
  // The shared empty text outlives the call, so the reference stays valid for any k.
  return (k >= 1 && k <= kCapacity) ? lines_[static_cast<std::size_t>(k)] : kEmpty;
}
void DivisionList::Store(int k, std::string line) {
  if (k >= 1 && k <= kCapacity) lines_[static_cast<std::size_t>(k)] = std::move(line);
}

bool IsDivisionEntry(std::string_view line) {
  return StartsWithInCapitals(line, "MSGDIVISIONBEGIN");
}

std::string_view DivisionNameOfEntry(std::string_view entry) {
  const std::vector<Word> words = WordsOf(entry);
  return words.size() >= 2 ? words[1].text : std::string_view{};
}

bool DivisionNamed(const DivisionList& list, std::string_view name) {
  // The walk ends at the first line that is no entry, an empty slot included; entries after such a
  // line are not found.
  for (int k = 1; k <= DivisionList::kCapacity && IsDivisionEntry(list.Line(k)); ++k) {
    if (DivisionNameOfEntry(list.Line(k)) == name) return true;
  }
  return false;
}

void ReadDivisionList(FileSteps& steps, InputTextFile& file, DivisionList& list,
                      const std::string& name, LineEnds ends) {
  steps.Open(file, name, ends);
  if (steps.HoldsNoLine(file)) {
    steps.Close(file);
    return;
  }
  // The list has room for 50 lines; whatever follows them is never read.
  int count = 0;
  std::string line;
  while (count < DivisionList::kCapacity && steps.LinesLeft(file)) {
    ++count;
    steps.ReadLine(file, line);
    // Stored as a copy, because `line` is used again for the next read.
    list.Store(count, line);
  }
  steps.Close(file);
}

}  // namespace kaldra
