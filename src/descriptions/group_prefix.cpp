#include "descriptions/group_prefix.h"

#include <algorithm>
#include <string>

#include "run.h"
#include "settings/privilege_names.h"
#include "textio/text_rules.h"

namespace kaldra {
namespace {

constexpr std::size_t kFirstNameColumn = 17;  // the first column after "MsgDivisionBegin"

bool MarksAreUsable(const Settings& settings) {
  // A blank opening mark frames nothing; a blank closing mark is allowed.
  const std::string& open = settings.BlqOpen;
  const std::string& close = settings.BlqClose;
  return !open.empty() && !IsSeparator(open.front()) && !close.empty() &&
         static_cast<unsigned char>(close.front()) >= 0x20;
}

}  // namespace

void UpdateGroupPrefix(Run& run, std::string_view division_line) {
  PassState& pass = run.pass;
  if (!MarksAreUsable(run.settings)) {
    pass.GroupPrefix.clear();
    return;
  }
  const DivisionLevel level = FindDivisionLevel(division_line, run.privilege_names);
  // A line that names no privilege keeps the bound of the latest one that did.
  if (level.position) pass.NameBound = *level.position;

  // Columns past the end of the line hold no character, so neither test below matches there.
  const std::size_t bound =
      std::min(division_line.size(), static_cast<std::size_t>(std::max(pass.NameBound, 0)));
  std::size_t start = 0;
  for (std::size_t column = kFirstNameColumn; column <= bound; ++column) {
    if (!IsSeparator(division_line[column - 1])) {
      start = column;
      break;
    }
  }
  if (start == 0) {
    pass.GroupPrefix.clear();
    return;
  }
  std::size_t end = 0;
  for (std::size_t column = start; column <= bound; ++column) {
    if (IsSeparator(division_line[column - 1])) {
      end = column;
      break;
    }
  }
  if (end == 0) {
    pass.GroupPrefix.clear();
    return;
  }
  pass.GroupPrefix = run.settings.BlqOpen;
  pass.GroupPrefix.append(division_line.substr(start - 1, end - start));
  pass.GroupPrefix.append(run.settings.BlqClose);
}

}  // namespace kaldra
