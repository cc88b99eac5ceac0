#include "settings/division_list.h"

#include "run.h"

namespace kaldra {

const std::string& DivisionList::Line(int k) const {
  static const std::string kEmpty;
  return (k >= 1 && k <= kCapacity) ? lines_[static_cast<std::size_t>(k)] : kEmpty;
}
void DivisionList::Store(int k, std::string line) {
  if (k >= 1 && k <= kCapacity) lines_[static_cast<std::size_t>(k)] = std::move(line);
}

void ReadDivisionList(Run& run) {
  run.Open(run.division_file, "DIVISION.LST");
  if (run.HoldsNoLine(run.division_file)) {
    run.Close(run.division_file);
    return;
  }
  // The list has room for 50 lines; whatever follows them is never read.
  int count = 0;
  std::string line;
  while (count < DivisionList::kCapacity && run.LinesLeft(run.division_file)) {
    ++count;
    run.ReadLine(run.division_file, line);
    run.division_list.Store(count, line);
  }
  run.Close(run.division_file);
}

}  // namespace kaldra
