// What one check has learned so far, shared by the checks of the four files.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "areafile/area_block.h"
#include "areafile/pass_state.h"
#include "check/input_file.h"
#include "check/report.h"
#include "descriptions/description_table.h"
#include "platform/file_system.h"
#include "settings/division_list.h"
#include "settings/privilege_names.h"
#include "settings/settings.h"

namespace kaldra {

// A line of the area file that the description pass acts on, in the order the first pass
// writes them: a division line, or the Tag line of an echo area or of a NETMAIL block.
struct AreaFileLine {
  enum class Kind { kDivision, kEchoArea, kNetMail };
  Kind kind = Kind::kEchoArea;
  long line = 0;  // where it comes from: DIVISION.LST for a division, else the Squish configuration
  std::string text;  // the division line or the Tag line
  std::string
      tag_as_written;  // an echo area's tag as the line writes it, when the run reads another
};

// What the run will have read, built by the program's own reading rules from the files the
// check loads: the settings, the division list, the first pass's state and block, the echolist.
struct ReadTables {
  Settings settings;
  PrivilegeNames privilege_names;
  DivisionList division_list;
  PassState pass;
  AreaBlock area_block;
  DescriptionTable description_table;
};

struct CheckState {
  CheckState(const Switches& switches_in, FileSystem& files_in);

  Switches switches;
  FileSystem& files;
  Report report;
  ReadTables run;
  bool required_file_missing = false;

  // KALDRA.CTL: the line that gave each key last (0: none).
  FileId control_file = 0;
  std::array<long, kControlKeys> key_lines{};

  // DIVISION.LST.
  FileId division_file = 0;
  bool division_list_read = false;  // it exists and holds a line
  int division_lines = 0;           // lines the run stores, at most 50
  int usable_divisions = 0;         // lines from the first on that can open a division

  // The Squish configuration.
  FileId squish_file = 0;
  std::vector<AreaFileLine> area_file;
  long echo_areas = 0;
  long netmail_areas = 0;
  long areas_origin_from_settings = 0;  // no "-p": the origin line is built from Address
  long areas_renum_from_settings = 0;   // no "-$m" or "-$d": the Renum line is used
  std::string first_prefixed_desc;      // the first Desc line with a division name (-I)
  std::optional<long> stop_line;        // the run stops at this line (a path without an end)

  // The echolist, with -D.
  FileId echolist_file = 0;
  long descriptions_found = 0;
};

// Loads a file the run cannot do without. When it is missing, unreadable or empty, reports
// what the run will then do (`consequence`, from its colon on), marks the check as missing a
// required file and gives nothing.
std::optional<LoadedFile> LoadRequiredFile(CheckState& state, FileId file, const std::string& name,
                                           const std::string& consequence);

}  // namespace kaldra
