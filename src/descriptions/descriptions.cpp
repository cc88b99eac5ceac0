#include "descriptions/descriptions.h"

#include <string>

#include "areafile/area_file.h"
#include "areafile/pass_state.h"
#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "console/console.h"
#include "console/file_steps.h"
#include "descriptions/description_table.h"
#include "descriptions/group_prefix.h"
#include "descriptions/tag_lookup.h"
#include "platform/command_processor.h"
#include "platform/signals.h"
#include "settings/control_file.h"

namespace kaldra {

void RunDescriptionPass(const DescriptionPassInput& input, PassState& pass,
                        DescriptionTable& table, Console& console, FileSteps& steps,
                        CommandProcessor& command_processor, const DescriptionPassFiles& files) {
  if (input.write_title_list) {
    console.WriteLine(screen::kWritingTitleList);
    steps.Create(files.title_list, std::string(kTitleListName));
  }
  LoadDescriptionTable(console, steps, files.description_list,
                       input.settings.DescriptionListFile, table);
  SortDescriptionTable(console, table);
  steps.Open(files.area_file_in, std::string(kAreaFileName));
  steps.Create(files.definition_file, std::string(kDefinitionFileName));
  const RewriteFiles rewrite{files.area_file_in, files.definition_file,
                             input.write_title_list ? &files.title_list : nullptr};
  std::string line;
  while (steps.LinesLeft(files.area_file_in)) {
    steps.ReadLine(files.area_file_in, line);
    if (ContainsInCapitals(line, "MSGDIVISIONBEGIN")) {
      UpdateGroupPrefix(line, input.settings, input.names, pass);
    }
    if (StartsWithInCapitals(line, "TAG")) {
      RewriteTagLine(steps, rewrite, line, table, pass.GroupPrefix);
    } else {
      steps.WriteLine(files.definition_file, line);
    }
  }
  // MSGAREA.PRO goes before its replacement is in place: the replacement must be on the
  // disk by then, or a power cut between the delete and the rename loses the area file.
  steps.SyncToDisk(files.definition_file);
  if (input.write_title_list) steps.SyncToDisk(files.title_list);
  steps.CloseAll();
  ErrorRecovery& errors = steps.Errors();
  FileSystem& file_system = steps.Files();
  errors.Step([&] { file_system.SyncDirectory("."); });  // and its name with it
  {
    // A signal between the delete and the rename would leave the board with no MSGAREA.PRO:
    // it is held until the rename is done.
    const platform::HeldSignals held;
    errors.Step([&] { file_system.Delete(std::string(kAreaFileName)); });
    errors.Step([&] { command_processor.RunCommand(std::string(kRenameCommand), console); });
  }
  errors.Step([&] { file_system.SyncDirectory("."); });
  steps.EndProgram();
}

}  // namespace kaldra
