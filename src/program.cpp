#include "program.h"

#include <string>

#include "areafile/area_file.h"
#include "run.h"

namespace kaldra {

void RunProgram(Run& run, std::string_view command_tail, bool help_requested) {
  run.console.Clear();
  run.settings = Settings{};
  run.privilege_names.Fill();
  if (ParseSwitches(command_tail, run.switches) == Request::kHelp || help_requested) {
    ShowHelp(run);
  }
  run.errors.Install();
  ReadControlFile(run);
  run.pass.AreaCounter = 0;
  run.Close(run.control_file);
  ReadDivisionList(run);
  ApplyFileDefaults(run);
  GenerateAreaFile(run);
}

}  // namespace kaldra
