// The description pass: descriptions from the echolist, the title list, MSGAREA.PRO replaced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "settings/board_mode.h"

namespace kaldra {

class CommandProcessor;
class Console;
class DescriptionTable;
class EcholistTable;
class FileSteps;
class InputTextFile;
class OutputTextFile;
class PrivilegeNames;
struct PassState;
struct Settings;

inline constexpr std::string_view kDefinitionFileName = "MSGAREA.DEF";
inline constexpr std::string_view kTitleListName = "TITULOS.NA";
inline constexpr std::string_view kRenameCommand = "REN MSGAREA.DEF MSGAREA.PRO";

struct DescriptionPassInput {
  const Settings& settings;
  const PrivilegeNames& names;
  bool write_title_list = false;  // -F
  BoardMode mode;
  // The first pass's file to read: MSGAREA.PRO, or on a Unix board the new file the first pass
  // left beside it.
  std::string area_file = "MSGAREA.PRO";
  // What follows the new area file once it is in place (read by words: the file of the numbers
  // used); none: nothing.
  std::function<void()> after_area_file;
};

// The echolist as each reading keeps it.
struct DescriptionTables {
  DescriptionTable& by_columns;
  EcholistTable& by_words;
};

struct DescriptionPassFiles {
  InputTextFile& description_list;
  InputTextFile& area_file_in;
  OutputTextFile& definition_file;
  OutputTextFile& title_list;
};

// Reads the echolist by words into the table. A list that is missing or empty ends the program
// with the same message as in the default reading.
void LoadEcholistByWords(Console& console, FileSteps& steps, InputTextFile& file,
                         const std::string& name, LineEnds ends, EcholistTable& table);

// The whole second pass, from the division state the first pass left; ends the program.
[[noreturn]] void RunDescriptionPass(const DescriptionPassInput& input, PassState& pass,
                                     const DescriptionTables& tables, Console& console,
                                     FileSteps& steps, CommandProcessor& command_processor,
                                     const DescriptionPassFiles& files);

}  // namespace kaldra
