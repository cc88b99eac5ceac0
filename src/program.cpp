#include "program.h"

#include "areafile/area_file.h"
#include "areafile/first_pass_screen.h"
#include "areafile/word_reading.h"
#include "base/joined.h"
#include "base/screen_texts.h"
#include "descriptions/descriptions.h"
#include "maximus/area_names.h"
#include "maximus/areas_in_place.h"
#include "run.h"
#include "settings/command_line.h"

#include <chrono>
#include <string>
#include <thread>

namespace kaldra {
namespace {

// Five seconds for another run in the folder to finish.
constexpr int kLockAttempts = 50;
constexpr std::chrono::milliseconds kLockPause{100};

}  // namespace

FirstPassInput FirstPassInputOf(const Run& run) {
  return {
      run.settings, run.privilege_names,          run.division_list, run.switches.PrefixGroupName,
      run.mode,     run.switches.UseDescriptions, run.renumber};
}

DescriptionPassInput DescriptionPassInputOf(Run& run) {
  DescriptionPassInput input{run.settings, run.privilege_names, run.switches.WriteTitleList,
                             run.mode};
  // A Unix board's first pass leaves its file beside the old one for this pass to read.
  if (!run.area_file.ReplacementName().empty()) input.area_file = run.area_file.ReplacementName();
  if (run.mode.read_words) {
    Run* const context = &run;
    input.after_area_file = [context] {
      PutNumbersInPlace(context->mode, context->steps, context->numbers_file,
                        context->pass.NumbersLines);
    };
  }
  return input;
}

std::string InputName(const Run& run, std::string_view name) {
  return InputNameOf(run.steps.Files(), run.mode, std::string(name));
}

void TakeTheFolder(Run& run) {
  FileSystem& files = run.steps.Files();
  // Another run may be at work in the folder: it gets a few seconds to finish.
  for (int attempt = 0; files.TryLock(".") == FileSystem::Lock::kHeld; ++attempt) {
    if (attempt == kLockAttempts) {
      run.console.MoveCursor(screen::kFolderBusyRow, screen::kFolderBusyCol);
      run.console.WriteLine(screen::kFolderBusy);
      run.files.CloseAllQuietly();
      throw ProgramEnd{kExitInputStopped, "this folder: another run of kaldra is working in it"};
    }
    std::this_thread::sleep_for(kLockPause);
  }
  // What a run killed half-way left behind: files that never took the place of their name,
  // here and beside the file a symbolic link of a written name leads to. Only files of this
  // user's or the folder owner's: the run deletes nothing of anyone else's.
  const auto remove_left_over = [&](const std::string& name) {
    const WrittenName left = files.LookAtWrittenName(name);
    if (left.through_link || left.foreign != WrittenName::Foreign::kNone ||
        left.facts.kind != FileKind::kRegular) {
      return;
    }
    run.errors.Step([&] { files.Delete(name); });
  };
  for (const std::string& name : files.Names(".")) {
    if (name.starts_with('.') && name.find(OutputTextFile::kReplacingMark) != std::string::npos) {
      remove_left_over(name);
    }
  }
  for (const std::string_view written : {kAreaFileName, kTitleListName}) {
    const WrittenName where = files.LookAtWrittenName(std::string(written));
    if (where.foreign != WrittenName::Foreign::kNone) continue;  // refused before anything
    const std::string folder = FolderOf(where.target);
    if (folder == ".") continue;
    const std::string mark =
        Joined({".", BaseNameOf(where.target), OutputTextFile::kReplacingMark});
    for (const std::string& name : files.Names(folder)) {
      if (name.starts_with(mark)) remove_left_over(folder + "/" + name);
    }
  }
}

void RequireTrustedNames(Run& run) {
  FileSystem& files = run.steps.Files();
  // Before anything is written: a run that would stop at its last file must not have put the
  // first one in place.
  const auto require = [&](std::string_view name, NameUse use) {
    run.errors.Step([&] { RequireTrustedName(files, std::string(name), use); });
  };
  require(kAreaFileName, NameUse::kReplaced);
  if (run.mode.read_words) require(kNumbersFileName, NameUse::kReplaced);
  if (!run.switches.UseDescriptions) return;
  if (run.switches.WriteTitleList) require(kTitleListName, NameUse::kReplaced);
  if (!run.mode.unix_board) require(kDefinitionFileName, NameUse::kMadeNew);
}

void RunFirstPass(Run& run) {
  const FirstPassInput input = FirstPassInputOf(run);
  FirstPassScreen screen(run.console, run.first_pass_listener);
  GenerateAreaFile(input, run.pass, screen, run.steps,
                   {run.squish_config, run.area_file, run.numbers_file});
}

void RunSecondPass(Run& run) {
  const DescriptionPassInput input = DescriptionPassInputOf(run);
  RunDescriptionPass(input, run.pass, {run.description_table, run.echolist_by_words}, run.console,
                     run.steps, *run.command_processor,
                     {run.description_list, run.area_file_in, run.definition_file, run.title_list});
}

void RunProgram(Run& run, std::string_view command_tail, bool help_requested) {
  CommandLine command_line;
  command_line.tail = command_tail;
  command_line.help = help_requested;
  RunProgram(run, command_line);
}

void RunProgram(Run& run, const CommandLine& command_line) {
  run.console.Clear();
  run.settings = Settings{};
  run.privilege_names.Fill();
  if (ParseSwitches(command_line.tail, run.switches) == Request::kHelp || command_line.help) {
    ShowHelp(run.console);
  }
  run.errors.Install();
  // The control file says how the board's files are laid out, whatever its own line ends.
  const SettledBoard board = SettleBoard(run.steps.Files(), command_line);
  run.mode = board.mode;
  run.renumber = command_line.renumber;
  const std::string& control_file = board.control_file;
  ReadControlFile(run.console, run.steps, run.control_file, run.settings, control_file,
                  run.mode.Ends());
  run.pass.AreaCounter = 0;
  run.steps.Close(run.control_file);
  TakeTheFolder(run);
  RequireTrustedNames(run);
  run.control_file_name = control_file;
  run.area_file_before = run.steps.Files().Facts(std::string(kAreaFileName));
  if (!run.settings.Log_File.empty()) {
    // The log tells what the run changed: the areas of the file as it was.
    run.area_file_before_areas = ReadAreasOfFile(run.steps.Files(), std::string(kAreaFileName));
  }
  ReadDivisionList(run.steps, run.division_file, run.division_list,
                   InputName(run, kDivisionListName), run.mode.Ends());
  ApplyRunDefaults(run);
  RunPasses(run);
}

void ApplyRunDefaults(Run& run) { ApplyFileDefaults(run.settings); }

void RunPasses(Run& run) {
  RunFirstPass(run);
  if (!run.switches.UseDescriptions) run.steps.EndProgram();
  run.console.WriteLine(screen::kAddingDescriptions);
  RunSecondPass(run);
}

}  // namespace kaldra
