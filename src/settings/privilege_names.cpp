/*
 * Gives privilege levels their names and finds the level that a line of text names. Every filled
 * PrivilegeNames points to one shared table, built on first use. FindDivisionLevel searches a line
 * for those names, and AcsLevel builds on it with another fallback.
 */
#include "settings/privilege_names.h"

#include <cmath>

#include "base/text_rules.h"
#include "base/words.h"

namespace kaldra {
namespace {

constexpr std::string_view kBuiltInNames =
    "Transient,Demoted,Limited,Normal,Worthy,Privil,Favored,Extra,Clerk,AsstSysop,Sysop,Hidden";
constexpr int kNamedLevels = 12;
constexpr int kTopSlot = PrivilegeNames::kSlots - 1;

}  // namespace

const PrivilegeNames::Tables& PrivilegeNames::Unfilled() {
  static const Tables unfilled;
  return unfilled;
}

void PrivilegeNames::Fill() {
  tables_ = &BuiltIn();
  filled_ = true;
}

const PrivilegeNames::Tables& PrivilegeNames::BuiltIn() {
  static const Tables built_in = [] {
    Tables tables;
    auto& names = tables.names;
    std::string_view rest = kBuiltInNames;
    for (int slot = 1; slot <= kNamedLevels; ++slot) {
      const std::size_t comma = rest.find(',');
      // After the last name there is no comma, and substr with npos takes all that is left.
      names[static_cast<std::size_t>(slot)] = std::string(TrimSeparators(rest.substr(0, comma)));
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    for (int slot = kNamedLevels + 1; slot <= kTopSlot; ++slot) {
      names[static_cast<std::size_t>(slot)] = names[kNamedLevels];
    }
    return tables;
  }();
  return built_in;
}

const std::string& PrivilegeNames::NameOf(float level) const {
  return tables_->names[SlotOf(level)];
}

DivisionLevel FindDivisionLevel(std::string_view division_line, const PrivilegeNames& names) {
  const std::string line = ToCapitals(division_line);
  for (int level = 1; level <= kNamedLevels; ++level) {
    // Table order decides, not the place in the line: "Sysop Normal" gives level 4 at position 6.
    // AsstSysop is tried before Sysop, which it contains, so it gives 10. The names must be filled
    // first, since an empty name is found at position 0 of any line.
    const std::size_t found = line.find(ToCapitals(names.NameOf(static_cast<float>(level))));
    if (found != std::string::npos) return {level, static_cast<int>(found)};
  }
  return {11, std::nullopt};
}

float AcsLevel(std::string_view value, const PrivilegeNames& names) {
  const DivisionLevel found = FindDivisionLevel(value, names);
  // The position tells whether a name was found; level 11 alone could also mean Sysop.
  return found.position ? static_cast<float>(found.level) : kNormalLevel;
}

float WordsAreaLevel(float base, float offset) {
  constexpr float kSysopLevel = 11;
  const float level = base + offset;
  // Written as a negation so that NaN also ends at Transient. Base 4 with offset 8 makes 12 and is
  // held at 11.
  if (!(level >= kTransientLevel)) return kTransientLevel;
  return level > kSysopLevel ? kSysopLevel : level;
}

}  // namespace kaldra
