#include "squish/division_block.h"

#include "base/text_rules.h"
#include "settings/control_file.h"
#include "settings/privilege_names.h"

namespace kaldra {
namespace {

// The keyword MsgDivisionBegin takes columns 1 to 16.
constexpr int kNameColumn = 17;
// The level of a division line that names no privilege.
constexpr float kUnnamedLevel = 11;

// Columns past the end of the line hold nothing, and nothing counts as a separator: a name bound
// left by an earlier, longer division line may reach past the end of this one.
bool SeparatorAt(std::string_view line, int column) {
  return column > static_cast<int>(line.size()) ||
         IsSeparator(line[static_cast<std::size_t>(column - 1)]);
}

}  // namespace

std::string_view DivisionName(std::string_view entry, int name_bound) {
  int start = kNameColumn;
  while (start <= name_bound && SeparatorAt(entry, start)) ++start;
  if (start > name_bound) return {};
  int end = start;
  while (end <= name_bound && !SeparatorAt(entry, end)) ++end;
  if (end > name_bound) return {};
  return entry.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start));
}

std::string GroupPrefixOf(std::string_view entry, int name_bound, const Settings& settings) {
  const std::string_view name = DivisionName(entry, name_bound);
  if (name.empty()) return {};
  std::string prefix;
  prefix.append(settings.BlqOpen).append(name).append(settings.BlqClose);
  return prefix;
}

void SettleDivision(std::string_view entry, const Settings& settings, const PrivilegeNames& names,
                    bool prefix_group_name, PassState& pass) {
  // Without a privilege name the bound stays where the latest division line with one left it.
  const DivisionLevel found = FindDivisionLevel(entry, names);
  if (found.position) {
    pass.DivisionLevel = static_cast<float>(found.level);
    pass.NameBound = *found.position;
  } else {
    pass.DivisionLevel = kUnnamedLevel;
  }
  if (prefix_group_name) {
    pass.GroupPrefix = GroupPrefixOf(entry, pass.NameBound, settings);
  } else {
    pass.GroupPrefix.clear();
  }
}

bool BeginDivision(std::string_view entry, const Settings& settings, const PrivilegeNames& names,
                   bool prefix_group_name, PassState& pass) {
  const bool closes = pass.DivisionOpen;
  if (closes) pass.AreaCounter = 0;
  pass.DivisionOpen = true;
  SettleDivision(entry, settings, names, prefix_group_name, pass);
  return closes;
}

}  // namespace kaldra
