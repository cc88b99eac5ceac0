// The check of the control file KALDRA.CTL.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "check/check_state.h"
#include "settings/control_file.h"

namespace kaldra {

struct CommandLine;
struct DivisionListFacts;
struct SquishConfigFacts;

// What the check of the control file learns: the run's settings and the lines they come from.
struct ControlFileFacts {
  // The file holds a line, so the run reads on; when not, it stops here.
  bool read = false;
  FileId file = 0;
  // The settings as the run settles them once the file is read, the names of the Squish
  // configuration and the echolist included.
  Settings settings;
  // The line that gave each key last (0: none), and the line of each Area_Division rule of the
  // settings, in order.
  std::array<long, kControlKeys> key_lines{};
  std::vector<long> division_rule_lines;

  // The line that gave the key last, or the file (line 0) when no line gives it.
  Place KeyLine(ControlKey key) const { return {file, key_lines[static_cast<std::size_t>(key)]}; }
};

// Reads the control file, opened under `name`, into the settings as the run does, and notes
// which key every line gives, lines the run ignores although they look like keys, values that
// will not be what they seem, and mode lines the command line overrules.
ControlFileFacts CheckControlFile(CheckState& state, const std::string& name,
                                  const CommandLine& command_line);

// After the division list, read by words: an Area_Division line whose name no division line of
// DIVISION.LST gives is an error.
void CheckDivisionRules(CheckState& state, const ControlFileFacts& control,
                        const DivisionListFacts& divisions);

// After the Squish configuration: settings that the areas use but the control file leaves unset.
void CheckSettingsInUse(CheckState& state, const ControlFileFacts& control,
                        const SquishConfigFacts& squish);

}  // namespace kaldra
