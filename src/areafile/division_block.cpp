#include "areafile/division_block.h"

#include "run.h"
#include "textio/text_rules.h"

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

void BeginDivision(Run& run, std::string_view entry) {
  PassState& pass = run.pass;
  if (pass.DivisionOpen) {
    run.WriteLine(run.area_file, "MsgDivisionEnd");
    pass.AreaCounter = 0;
  }
  pass.DivisionOpen = true;
  run.WriteLine(run.area_file, entry);
  SettleDivision(run, entry);
}

void SettleDivision(Run& run, std::string_view entry) {
  PassState& pass = run.pass;
  // Without a privilege name the bound stays where the latest division line with one left it.
  const DivisionLevel found = FindDivisionLevel(entry, run.privilege_names);
  if (found.position) {
    pass.DivisionLevel = static_cast<float>(found.level);
    pass.NameBound = *found.position;
  } else {
    pass.DivisionLevel = kUnnamedLevel;
  }

  if (run.switches.PrefixGroupName) {
    SetGroupPrefix(run, entry);
  } else {
    pass.GroupPrefix.clear();
  }
}

void SetGroupPrefix(Run& run, std::string_view entry) {
  PassState& pass = run.pass;
  const std::string_view name = DivisionName(entry, pass.NameBound);
  if (name.empty()) {
    pass.GroupPrefix.clear();
    return;
  }
  pass.GroupPrefix.assign(run.settings.BlqOpen).append(name).append(run.settings.BlqClose);
}

}  // namespace kaldra
