#include "program.h"

#include "areafile/area_file.h"
#include "base/screen_texts.h"
#include "descriptions/descriptions.h"
#include "run.h"

namespace kaldra {

FirstPassInput FirstPassInputOf(const Run& run) {
  return {run.settings, run.privilege_names, run.division_list, run.switches.PrefixGroupName};
}

DescriptionPassInput DescriptionPassInputOf(const Run& run) {
  return {run.settings, run.privilege_names, run.switches.WriteTitleList};
}

void RunFirstPass(Run& run) {
  const FirstPassInput input = FirstPassInputOf(run);
  GenerateAreaFile(input, run.pass, run.area_block, run.console, run.steps,
                   {run.squish_config, run.area_file});
}

void RunSecondPass(Run& run) {
  const DescriptionPassInput input = DescriptionPassInputOf(run);
  RunDescriptionPass(input, run.pass, run.description_table, run.console, run.steps,
                     *run.command_processor,
                     {run.description_list, run.area_file_in, run.definition_file, run.title_list});
}

void RunProgram(Run& run, std::string_view command_tail, bool help_requested) {
  run.console.Clear();
  run.settings = Settings{};
  run.privilege_names.Fill();
  if (ParseSwitches(command_tail, run.switches) == Request::kHelp || help_requested) {
    ShowHelp(run.console);
  }
  run.errors.Install();
  ReadControlFile(run.console, run.steps, run.control_file, run.settings);
  run.pass.AreaCounter = 0;
  run.steps.Close(run.control_file);
  ReadDivisionList(run.steps, run.division_file, run.division_list);
  ApplyRunDefaults(run);
  RunPasses(run);
}

void ApplyRunDefaults(Run& run) {
  ApplyFileDefaults(run.settings);
  SetStyleLine(run.settings, run.area_block);
}

void RunPasses(Run& run) {
  RunFirstPass(run);
  if (!run.switches.UseDescriptions) run.steps.EndProgram();
  run.console.WriteLine(screen::kAddingDescriptions);
  RunSecondPass(run);
}

}  // namespace kaldra
