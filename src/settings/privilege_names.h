// The Maximus privilege levels by name, and the access lines of one area.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kaldra {

struct Settings;

// The four access lines of an area block, each a fixed text followed by a privilege name.
enum class AccessLine { kAcs, kEnter, kUpload, kReply };

// 26 slots: 0 empty, 1 to 12 the Maximus levels from "Transient" to "Hidden", 13 to 25 "Hidden".
class PrivilegeNames {
 public:
  static constexpr int kSlots = 26;
  // Fills the table from the built-in list of names, and makes the access lines of each level.
  void Fill();
  // The name of a level; the level is rounded half to even first. Below 0 names slot 0 (the
  // empty name), above 25 names "Hidden".
  const std::string& NameOf(float level) const;
  // The access line of the kind naming the level (rounded and bounded as for NameOf).
  const std::string& Line(AccessLine kind, float level) const;

 private:
  static std::size_t SlotOf(float level);

  struct Tables {
    std::array<std::string, kSlots> names{};
    // Made once, so each area copies its lines instead of building them.
    std::array<std::array<std::string, kSlots>, 4> lines{};
  };
  // The tables of the built-in names, made once for the whole process: they never change.
  static const Tables& BuiltIn();
  static const Tables& Unfilled();

  const Tables* tables_ = &Unfilled();
};

// The level a division line names and how many characters stand in front of that name.
struct DivisionLevel {
  int level = 11;
  std::optional<int> position;  // empty when no name occurs
};

// The first of the twelve names, in table order, that occurs anywhere in the line (any case);
// level 11 and no position when none does.
DivisionLevel FindDivisionLevel(std::string_view division_line, const PrivilegeNames& names);

// The ACS line and the three Override lines of an area block. They stand in the tables of
// PrivilegeNames, which last as long as the process: every area points at its lines there
// instead of copying them.
struct AccessLines {
  std::string_view AcsLine;
  std::string_view EnterLine;
  std::string_view UploadLine;
  std::string_view ReplyLine;
};

// Fills the ACS and the three Override lines for the area level: the area's own level, and
// that level raised by each of the three offsets of the settings.
void BuildAccessLines(float area_level, const Settings& settings, const PrivilegeNames& names,
                      AccessLines& lines);

}  // namespace kaldra
