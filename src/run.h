// The state of one run of the program, which every pass receives.
#pragma once

#include <string>
#include <string_view>

#include "areafile/area_block.h"
#include "console/console.h"
#include "console/error_recovery.h"
#include "descriptions/description_table.h"
#include "platform/command_processor.h"
#include "settings/division_list.h"
#include "settings/privilege_names.h"
#include "settings/settings.h"
#include "textio/text_files.h"

namespace kaldra {

struct Run {
  Run(Console& console_in, CommandProcessor& command_processor_in)
      : console(console_in), errors(console_in, files), command_processor(&command_processor_in) {}

  Console& console;
  FileTable files;
  ErrorRecovery errors;
  CommandProcessor* command_processor;

  Switches switches;
  Settings settings;
  PrivilegeNames privilege_names;
  DivisionList division_list;
  AreaBlock area_block;
  PassState pass;
  DescriptionTable description_table;

  // The files of the run, each opened and closed by the pass that owns it.
  InputTextFile control_file{files};
  InputTextFile division_file{files};
  InputTextFile squish_config{files};
  OutputTextFile area_file{files};
  OutputTextFile title_list{files};
  InputTextFile description_list{files};
  InputTextFile area_file_in{files};
  OutputTextFile definition_file{files};

  // File steps, each a step of its own for the error handler.
  void Open(InputTextFile& file, const std::string& name) {
    errors.Step([&] { file.Open(name); });
  }
  void Create(OutputTextFile& file, const std::string& name) {
    errors.Step([&] { file.Create(name); });
  }
  // The test "the file holds no line at all" of a conditional.
  bool HoldsNoLine(InputTextFile& file) {
    return errors.Test([&] { return !file.LinesLeft(); });
  }
  // The test of a loop over the lines of a file.
  bool LinesLeft(InputTextFile& file) {
    return errors.LoopTest([&] { return file.LinesLeft(); });
  }
  void ReadLine(InputTextFile& file, std::string& line) {
    errors.Step([&] { file.ReadTextLine(line); });
  }
  void WriteLine(OutputTextFile& file, std::string_view line) {
    errors.Step([&] { file.WriteLine(line); });
  }
  void Close(Channel& file) {
    errors.Step([&] { file.Close(); });
  }
  void CloseAll() {
    errors.Step([&] { files.CloseAll(); });
  }
  // Closes all files and ends the program with exit code 0.
  [[noreturn]] void EndProgram() {
    CloseAll();
    throw ProgramEnd{0};
  }
};

}  // namespace kaldra
