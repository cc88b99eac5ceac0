// What every check shares: the switches, the machine and its files, the board's mode, the
// report the findings go to, and the copies of the files read for the run in memory. What a
// check learns of its own file it returns as its facts (ControlFileFacts and the others), which
// the checks after it take.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/input_file.h"
#include "check/report.h"
#include "platform/file_system.h"
#include "settings/board_mode.h"
#include "settings/privilege_names.h"
#include "settings/switches.h"

namespace kaldra {

// A line of a checked file (line 0: the file as a whole, for a setting it lacks).
struct Place {
  FileId file = 0;
  long line = 0;
  auto operator<=>(const Place&) const = default;
};

struct CheckState {
  CheckState(const Switches& switches_in, FileSystem& files_in, const BoardMode& mode_in,
             const CheckMachine& machine_in);

  const Switches switches;
  FileSystem& files;
  const CheckMachine& machine;
  const BoardMode mode;
  // The built-in privilege names, Transient to Hidden, that every reading of a level takes.
  PrivilegeNames privilege_names;
  Report report;
  // Every file read, as it was read, for the run in memory.
  std::vector<FileCopy> copies;

  // The name a file of the board is opened by: the run's own (InputNameOf).
  std::string InputName(const std::string& name) const;
  // Loads a file and keeps its copy for the run in memory.
  LoadedFile Load(const std::string& name);
  // Keeps a copy of a file for the run in memory only.
  void CopyForTheRun(const std::string& name);
};

// Loads a file the run cannot do without. When it is missing, unreadable or empty, reports the
// error with what the run will then do (`consequence`, from its colon on) and gives nothing.
std::optional<LoadedFile> LoadRequiredFile(CheckState& state, FileId file, const std::string& name,
                                           const std::string& consequence);

}  // namespace kaldra
