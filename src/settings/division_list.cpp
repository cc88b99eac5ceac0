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
void ReadDivisionList(Run&) {}

}  // namespace kaldra
