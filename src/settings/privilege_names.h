// The Maximus privilege levels by name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_rules.h"

namespace kaldra {

struct Settings;

// 26 slots: 0 empty, 1 to 12 the Maximus levels from "Transient" to "Hidden", 13 to 25 "Hidden".
class PrivilegeNames {
 public:
  static constexpr int kSlots = 26;
  // Fills the table from the built-in list of names.
  void Fill();
  bool Filled() const { return filled_; }
  // The name of a level; the level is rounded half to even first. Below 0 names slot 0 (the
  // empty name), above 25 names "Hidden".
  const std::string& NameOf(float level) const;
  // The name in a slot, from 0 to kSlots - 1.
  const std::string& NameAt(std::size_t slot) const { return tables_->names[slot]; }
  // The slot of a level: rounded half to even, below 0 slot 0, above 25 slot 25. Inline: four
  // times for every area.
  static std::size_t SlotOf(float level) {
    // A level outside the table never fails: below it names the empty slot, above it "Hidden".
    const float rounded = RoundHalfEven(level);
    if (!(rounded >= 0)) return 0;  // NaN included
    if (rounded > static_cast<float>(kSlots - 1)) return kSlots - 1;
    return static_cast<std::size_t>(rounded);
  }

 private:
  struct Tables {
    std::array<std::string, kSlots> names{};
  };
  // The tables of the built-in names, made once for the whole process: they never change.
  static const Tables& BuiltIn();
  static const Tables& Unfilled();

  const Tables* tables_ = &Unfilled();
  bool filled_ = false;
};

// The level a division line names and how many characters stand in front of that name.
struct DivisionLevel {
  int level = 11;
  std::optional<int> position;  // empty when no name occurs
};

// The level of Normal, and of Transient, the lowest named level.
inline constexpr float kNormalLevel = 4;
inline constexpr float kTransientLevel = 1;

// The level an ACS value of KALDRA.CTL names: the first privilege name found in it as in a
// division line; Normal when it names none.
float AcsLevel(std::string_view value, const PrivilegeNames& names);

// Read by words, an area's level: its division's (or the ACS level outside every division)
// raised by the level marker before it, at least Transient and at most Sysop.
float WordsAreaLevel(float base, float offset);

// The first of the twelve names, in table order, that occurs anywhere in the line (any case);
// level 11 and no position when none does.
DivisionLevel FindDivisionLevel(std::string_view division_line, const PrivilegeNames& names);

}  // namespace kaldra
