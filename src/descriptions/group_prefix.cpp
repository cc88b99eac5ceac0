#include "descriptions/group_prefix.h"

#include <string>

#include "base/text_rules.h"
#include "settings/control_file.h"
#include "settings/privilege_names.h"
#include "squish/division_block.h"
#include "squish/pass_state.h"

namespace kaldra {

bool MarksAreUsable(const Settings& settings) {
  // A blank opening mark frames nothing; a blank closing mark is allowed.
  const std::string& open = settings.BlqOpen;
  const std::string& close = settings.BlqClose;
  return !open.empty() && !IsSeparator(open.front()) && !close.empty() &&
         static_cast<unsigned char>(close.front()) >= 0x20;
}

void StartGroupPrefix(bool read_words, PassState& pass) {
  if (read_words) pass.GroupPrefix.clear();
}

void UpdateGroupPrefix(std::string_view division_line, const Settings& settings,
                       const PrivilegeNames& names, PassState& pass) {
  if (!MarksAreUsable(settings)) {
    pass.GroupPrefix.clear();
    return;
  }
  const DivisionLevel level = FindDivisionLevel(division_line, names);
  // A line that names no privilege keeps the bound of the latest one that did, whichever
  // pass read it.
  if (level.position) pass.NameBound = *level.position;
  // The same name rule as the first pass's division lines.
  pass.GroupPrefix = GroupPrefixOf(division_line, pass.NameBound, settings);
}

}  // namespace kaldra
