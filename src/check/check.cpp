#include "check/check.h"

#include <string>

#include "areafile/area_block.h"
#include "check/check_state.h"
#include "check/control_file_check.h"
#include "check/division_list_check.h"
#include "check/echolist_check.h"
#include "check/report.h"
#include "check/squish_config_check.h"
#include "base/screen_texts.h"
#include "settings/command_line.h"
#include "settings/settings.h"

namespace kaldra {
namespace {

std::string Summary(const CheckState& state) {
  std::string text = "summary: " + Counted(state.echo_areas, "echo area", "echo areas") + " and " +
                     Counted(state.netmail_areas, "netmail area", "netmail areas") + ", " +
                     Counted(state.run.pass.DivisionsUsed, "division", "divisions") + " used (" +
                     std::to_string(state.usable_divisions) + " in DIVISION.LST)";
  if (state.switches.UseDescriptions) {
    text += state.stop_line
                ? ", no descriptions (the description pass does not run)"
                : ", descriptions found for " + std::to_string(state.descriptions_found) + " of " +
                      std::to_string(state.echo_areas + state.netmail_areas) + " areas";
  }
  if (state.stop_line) {
    text += ", the run stops at " + Shown(state.run.settings.SquishConfigFile, std::string::npos) +
            ":" + std::to_string(*state.stop_line);
  }
  return text + ", " + Counted(state.report.Count(), "finding", "findings") + "\n";
}

void WriteHelp(const std::function<void(std::string_view)>& write) {
  for (const std::string_view line : screen::kHelpLines) write(Shown(line, std::string::npos) + "\n");
}

}  // namespace

int RunCheck(std::string_view command_tail, const std::function<void(std::string_view)>& write,
             FileSystem& files) {
  CommandLine command_line;
  command_line.tail = command_tail;
  return RunCheck(command_line, write, files);
}

int RunCheck(const CommandLine& command_line,
             const std::function<void(std::string_view)>& write, FileSystem& files) {
  const std::string_view command_tail = command_line.tail;
  Switches switches;
  if (ParseSwitches(command_tail, switches) == Request::kHelp) {
    WriteHelp(write);
    return kCheckClean;
  }
  CheckState state(switches, files);
  if (CheckControlFile(state)) {
    CheckDivisionList(state);
    ApplyFileDefaults(state.run.settings);
    SetStyleLine(state.run.settings, state.run.area_block);
    if (CheckSquishConfig(state)) {
      CheckDivisionsUnused(state);
      if (switches.UseDescriptions) CheckEcholist(state);
      CheckSettingsInUse(state);
    }
  }
  state.report.WriteFindings(write);
  write(Summary(state));
  if (state.required_file_missing) return kCheckFileMissing;
  return state.report.Count() == 0 ? kCheckClean : kCheckFindings;
}

}  // namespace kaldra
