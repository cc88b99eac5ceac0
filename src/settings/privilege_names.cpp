#include "settings/privilege_names.h"

#include <cmath>

#include "areafile/area_block.h"
#include "settings/settings.h"
#include "textio/text_rules.h"

namespace kaldra {
namespace {

constexpr std::string_view kBuiltInNames =
    "Transient,Demoted,Limited,Normal,Worthy,Privil,Favored,Extra,Clerk,AsstSysop,Sysop,Hidden";
constexpr int kNamedLevels = 12;
constexpr int kTopSlot = PrivilegeNames::kSlots - 1;

std::string_view Trimmed(std::string_view item) {
  while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  return item;
}

}  // namespace

void PrivilegeNames::Fill() {
  std::string_view rest = kBuiltInNames;
  for (int slot = 1; slot <= kNamedLevels; ++slot) {
    const std::size_t comma = rest.find(',');
    names_[static_cast<std::size_t>(slot)] = std::string(Trimmed(rest.substr(0, comma)));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  for (int slot = kNamedLevels + 1; slot <= kTopSlot; ++slot) {
    names_[static_cast<std::size_t>(slot)] = names_[kNamedLevels];
  }
}

const std::string& PrivilegeNames::NameOf(float level) const {
  // A level outside the table never fails: below it names the empty slot, above it "Hidden".
  const float rounded = RoundHalfEven(level);
  if (!(rounded >= 0)) return names_[0];  // NaN included
  if (rounded > static_cast<float>(kTopSlot)) return names_[kTopSlot];
  return names_[static_cast<std::size_t>(rounded)];
}

DivisionLevel FindDivisionLevel(std::string_view division_line, const PrivilegeNames& names) {
  const std::string line = ToCapitals(division_line);
  for (int level = 1; level <= kNamedLevels; ++level) {
    const std::size_t found = line.find(ToCapitals(names.NameOf(static_cast<float>(level))));
    if (found != std::string::npos) return {level, static_cast<int>(found)};
  }
  return {11, std::nullopt};
}

void BuildAccessLines(float area_level, const Settings& settings, const PrivilegeNames& names,
                      AreaBlock& block) {
  // Assigned in place: the block's lines keep their storage from one area to the next.
  block.AcsLine.assign("ACS ").append(names.NameOf(area_level));
  block.EnterLine.assign("Override MESSAGE Msg_Enter ").append(names.NameOf(area_level + settings.O_Enter));
  block.UploadLine.assign("Override MESSAGE Msg_Upload ").append(names.NameOf(area_level + settings.O_Upload));
  block.ReplyLine.assign("Override MESSAGE Msg_Reply ").append(names.NameOf(area_level + settings.O_Reply));
}

}  // namespace kaldra
