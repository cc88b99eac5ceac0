// The description pass: descriptions from the echolist, the title list, MSGAREA.PRO replaced.
#pragma once

#include <string_view>

namespace kaldra {

class CommandProcessor;
class Console;
class DescriptionTable;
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
};

struct DescriptionPassFiles {
  InputTextFile& description_list;
  InputTextFile& area_file_in;
  OutputTextFile& definition_file;
  OutputTextFile& title_list;
};

// The whole second pass, from the division state the first pass left; ends the program.
[[noreturn]] void RunDescriptionPass(const DescriptionPassInput& input, PassState& pass,
                                     DescriptionTable& table, Console& console, FileSteps& steps,
                                     CommandProcessor& command_processor,
                                     const DescriptionPassFiles& files);

}  // namespace kaldra
