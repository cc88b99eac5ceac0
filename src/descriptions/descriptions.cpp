#include "descriptions/descriptions.h"

#include <string>

#include "console/console.h"
#include "descriptions/description_table.h"
#include "descriptions/group_prefix.h"
#include "descriptions/tag_lookup.h"
#include "platform/posix_files.h"
#include "platform/signals.h"
#include "run.h"
#include "textio/text_rules.h"

namespace kaldra {
namespace {

const std::string kAreaFile = "MSGAREA.PRO";
const std::string kDefinitionFile = "MSGAREA.DEF";
const std::string kTitleList = "TITULOS.NA";
const std::string kRenameCommand = "REN MSGAREA.DEF MSGAREA.PRO";

}  // namespace

void RunDescriptionPass(Run& run) {
  if (run.switches.WriteTitleList) {
    run.console.WriteLine("   GENERANDO FICHERO TITULOS.NA");
    run.Create(run.title_list, kTitleList);
  }
  LoadDescriptionTable(run);
  SortDescriptionTable(run);
  run.Open(run.area_file_in, kAreaFile);
  run.Create(run.definition_file, kDefinitionFile);
  std::string line;
  while (run.LinesLeft(run.area_file_in)) {
    run.ReadLine(run.area_file_in, line);
    if (ContainsInCapitals(line, "MSGDIVISIONBEGIN")) UpdateGroupPrefix(run, line);
    if (StartsWithInCapitals(line, "TAG")) {
      RewriteTagLine(run, line);
    } else {
      run.WriteLine(run.definition_file, line);
    }
  }
  // MSGAREA.PRO goes before its replacement is in place: the replacement must be on the
  // disk by then, or a power cut between the delete and the rename loses the area file.
  run.errors.Step([&] { run.definition_file.SyncToDisk(); });
  if (run.switches.WriteTitleList) run.errors.Step([&] { run.title_list.SyncToDisk(); });
  run.CloseAll();
  run.errors.Step([] { platform::SyncDirectory("."); });  // and its name with it
  {
    // A signal between the delete and the rename would leave the board with no MSGAREA.PRO:
    // it is held until the rename is done.
    const platform::HeldSignals held;
    run.errors.Step([] { platform::DeleteFile(kAreaFile); });
    run.errors.Step([&] { run.command_processor->RunCommand(kRenameCommand, run.console); });
  }
  run.errors.Step([] { platform::SyncDirectory("."); });
  run.EndProgram();
}

}  // namespace kaldra
