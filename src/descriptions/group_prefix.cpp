#include "descriptions/group_prefix.h"

#include <string>

#include "areafile/division_block.h"
#include "run.h"
#include "settings/privilege_names.h"
#include "textio/text_rules.h"

namespace kaldra {
namespace {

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
  // A line that names no privilege keeps the bound of the latest one that did, whichever
  // pass read it.
  if (level.position) pass.NameBound = *level.position;
  // The same name rule as the first pass's division lines.
  SetGroupPrefix(run, division_line);
}

}  // namespace kaldra
