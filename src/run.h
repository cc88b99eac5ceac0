// The context of one run: the machine's parts it works with, the error facility and every
// table and file of the run. Only the driver sees it whole; each pass receives its own parts.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "console/error_recovery.h"
#include "console/file_steps.h"
#include "descriptions/description_table.h"
#include "descriptions/echolist_words.h"
#include "maximus/areas_in_place.h"
#include "platform/command_processor.h"
#include "platform/file_system.h"
#include "settings/board_mode.h"
#include "settings/division_list.h"
#include "settings/privilege_names.h"
#include "settings/settings.h"
#include "squish/pass_state.h"
#include "textio/text_files.h"

namespace kaldra {

class FirstPassEvents;

struct Run {
  Run(Console& console_in, CommandProcessor& command_processor_in, FileSystem& file_system)
      : console(console_in),
        files(file_system),
        errors(console_in, files),
        steps(errors, files),
        command_processor(&command_processor_in) {}

  Console& console;
  FileTable files;
  ErrorRecovery errors;
  FileSteps steps;
  CommandProcessor* command_processor;
  // Told what the first pass tells the screen, when set: the run kaldra --check performs in
  // memory listens so.
  FirstPassEvents* first_pass_listener = nullptr;

  Switches switches;
  bool renumber = false;  // --renumber
  BoardMode mode;
  Settings settings;
  PrivilegeNames privilege_names;
  DivisionList division_list;
  PassState pass;
  DescriptionTable description_table;
  EcholistTable echolist_by_words;

  // The control file as found, and MSGAREA.PRO as the run found it (its areas only when the run
  // keeps a log), for what follows the passes: the board's compile and the log.
  std::string control_file_name;
  FileFacts area_file_before;
  AreasInPlace area_file_before_areas;

  // The files of the run, each opened and closed by the pass that owns it.
  InputTextFile control_file{files};
  InputTextFile division_file{files};
  InputTextFile squish_config{files};
  OutputTextFile area_file{files};
  OutputTextFile numbers_file{files};
  OutputTextFile title_list{files};
  InputTextFile description_list{files};
  InputTextFile area_file_in{files};
  OutputTextFile definition_file{files};
};

}  // namespace kaldra
