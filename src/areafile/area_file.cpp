#include "areafile/area_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "areafile/configuration_walk.h"
#include "areafile/first_pass_events.h"
#include "areafile/word_reading.h"
#include "base/failure.h"
#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "console/console.h"
#include "console/file_steps.h"
#include "maximus/area_file_writer.h"
#include "settings/control_file.h"

namespace kaldra {

void TellEchoArea(FirstPassEvents& events, FileSteps& steps, const EchoAreaReading& reading,
                  ConfigurationPlace place) {
  if (reading.outcome == AreaOutcome::kPathWithoutEnd) {
    events.AreaPathWithoutEnd(reading.path_without_end, place);
    steps.EndProgram(kExitInputStopped, PlaceText(place) + ": the path has no end");
  }
  events.AreaRead(reading.record.number);
}

namespace {

// The lines of one file of the configuration, read through the file steps: the configuration,
// or a file it includes, which the walk lets go as soon as it is read, so that following many
// Include lines costs no more than reading them.
class StepLines {
 public:
  StepLines(FileSteps& steps, InputTextFile& file) : steps_(&steps), file_(&file) {}
  StepLines(FileSteps& steps, std::unique_ptr<InputTextFile> included)
      : steps_(&steps), file_(included.get()), included_(std::move(included)) {}

  bool Next(std::string& buffer, std::string_view& line) {
    if (!steps_->LinesLeft(*file_)) return false;
    line = steps_->ReadLineView(*file_, buffer);
    return true;
  }
  void Done() {
    steps_->Close(*file_);
    included_.reset();
  }

 private:
  FileSteps* steps_;
  InputTextFile* file_;
  std::unique_ptr<InputTextFile> included_;
};

}  // namespace

namespace {

// What must hold before the first pass's file may take the place of the one there: the pass
// read its inputs as they say, and did not lose the board's areas.
void RequireSoundInput(const FirstPassInput& input, FirstPassEvents& events, FileSteps& steps,
                       long echo_areas) {
  FileSystem& files = steps.Files();
  const BoardMode& mode = input.mode;
  if (!steps.Table().LineFeedsOnly().empty()) {
    steps.EndProgram(kExitInputStopped, LineFeedsOnlyReason(steps.Table().LineFeedsOnly().front()));
  }
  if (input.descriptions_follow && !mode.unix_board) {
    // The echolist is read after this file is in place; one read as one line would leave the
    // run half done.
    const std::string echolist = InputNameOf(files, mode, input.settings.DescriptionListFile);
    bool one_line = false;
    steps.Errors().Step([&] { one_line = ReadsAsOneLine(files, echolist); });
    if (one_line) {
      steps.EndProgram(kExitInputStopped, LineFeedsOnlyReason(echolist));
    }
  }
  if (mode.read_words && echo_areas == 0) {
    const LoadedFile previous = LoadFile(files, std::string(kAreaFileName));
    if (previous.state == FileState::kRead && HoldsEchoAreas(previous.bytes)) {
      events.NoEchoAreas();
      steps.EndProgram(kExitInputStopped,
                       InputNameOf(files, mode, input.settings.SquishConfigFile) +
                           ": no echo area, while " + std::string(kAreaFileName) +
                           " holds some: it is left as it was");
    }
  }
}

}  // namespace

void ShowUnchanged(Console& console, std::string_view name) {
  const int row = console.CursorRow();
  const int col = console.CursorCol();
  console.MoveCursor(
      name == kAreaFileName ? screen::kUnchangedAreaFileRow : screen::kUnchangedTitleListRow, 1);
  console.WriteLine(std::string(screen::kUnchanged) + std::string(name));
  console.MoveCursor(row, col);
}

void GenerateAreaFile(const FirstPassInput& input, PassState& pass, FirstPassEvents& events,
                      FileSteps& steps, const FirstPassFiles& files) {
  const BoardMode& mode = input.mode;
  SquishConfigReader reader(input, pass);
  // One block for the whole pass: its lines keep their buffers from one area to the next.
  AreaBlock block;
  const BlockContext block_context{input.settings, input.names,
                                   mode.read_words && !mode.unix_board};
  reader.Start();
  events.Started();

  const std::string configuration =
      InputNameOf(steps.Files(), mode, input.settings.SquishConfigFile);
  steps.Open(files.squish_config, configuration, mode.Ends());
  if (steps.HoldsNoLine(files.squish_config)) {
    events.ConfigurationMissing();
    steps.EndProgram(kExitInputStopped, configuration + ": missing or empty");
  }
  // The new file goes beside the old one, which stays as it is until the pass is complete.
  OutputTextFile& out = files.area_file;
  steps.CreateReplacing(out, std::string(kAreaFileName), mode.Ends(),
                        mode.unix_board ? ReadOnlyFiles::kReplaced : ReadOnlyFiles::kRefused);
  // Forced to the disk before it takes the old one's place: its bytes start on their way as
  // they are written. The file that a description pass reading by words reads back is never
  // forced.
  if (!(mode.read_words && input.descriptions_follow)) out.WriteBehind();

  ConfigurationWalk<StepLines> walk(steps.Files(), mode, configuration, BaseNameOf(configuration),
                                    StepLines(steps, files.squish_config));
  WordReading words;
  if (mode.read_words) words.areas.ExpectBytes(steps.Files().Facts(configuration).size);
  // Read by words, the names the run before gave are read meanwhile (the thread waited for, if
  // one runs, whatever ends the pass).
  std::optional<NamesBeforeReading> names_before;
  if (mode.read_words) {
    names_before.emplace(steps.Files(),
                         input.renumber ? Numbering::kByPosition : Numbering::kKeepNames);
  }
  FirstPassEnd end;
  long echo_areas = 0;
  long files_included = 0;
  const auto left_out = [&](std::string_view what) {
    events.LeftOut({walk.Name(), walk.Number()}, what);
    ++end.lines_left_out;
  };
  std::string_view read;
  while (walk.Next(read)) {
    const SquishLineOutcome outcome = reader.Read(read);
    switch (outcome.kind) {
      case SquishLineKind::kDivisionMarker:
        // Read by words the divisions are written once every area is read.
        if (!mode.read_words) {
          WriteDivisionLines(steps, out, outcome.division_entry, outcome.closes_division);
          events.DivisionOpened(outcome.division_entry);
        }
        break;
      case SquishLineKind::kLevelMarker:
        if (outcome.number_too_large) {
          steps.Errors().Report(StepFailure{error::kOverflow, "reading a level marker"});
        }
        break;
      case SquishLineKind::kEchoArea:
      case SquishLineKind::kLocalArea: {
        const EchoAreaReading& area = outcome.echo_area;
        for (const std::string_view option : area.dropped) {
          left_out(std::string(screen::kOptionWithoutValue) + std::string(option));
        }
        switch (area.outcome) {
          case AreaOutcome::kPassthru:
            ++end.passthru_areas;
            break;
          case AreaOutcome::kNoTag:
          case AreaOutcome::kNoPath:
            left_out(area.outcome == AreaOutcome::kNoTag ? screen::kAreaWithoutTag
                                                         : screen::kAreaWithoutPath);
            break;
          case AreaOutcome::kWritten:
            if (mode.read_words) {
              // Held, to be placed and named once the whole configuration is read; the count
              // is of the areas read.
              events.AreaRead(++echo_areas);
              words.areas.Hold(area.record, pass.DivisionOpen ? pass.DivisionsUsed : 0);
              break;
            }
            [[fallthrough]];
          case AreaOutcome::kPathWithoutEnd:
            TellEchoArea(events, steps, area, {walk.Name(), walk.Number()});
            BuildAreaBlock(area.record, block_context, block);
            WriteAreaBlock(steps, out, block, pass.GroupPrefix);
            ++echo_areas;
            break;
        }
        break;
      }
      case SquishLineKind::kNetArea:
        if (mode.read_words) {
          words.netmail.push_back({std::string(outcome.netmail.path), outcome.netmail.format});
        } else {
          WriteNetMailBlock(steps, out, outcome.netmail);
        }
        break;
      case SquishLineKind::kInclude: {
        const IncludeDecision include = walk.Decide(outcome.include_file);
        if (include.verdict != IncludeVerdict::kFollow) {
          left_out(
              std::string(include.verdict == IncludeVerdict::kNoFile ? screen::kIncludeWithoutFile
                          : include.verdict == IncludeVerdict::kLoop ? screen::kIncludeLoop
                                                                     : screen::kIncludeTooDeep) +
              outcome.include_file);
          break;
        }
        if (steps.Files().Facts(FolderOf(include.name)).kind != FileKind::kDirectory) {
          // No such folder: its areas are not there to read, as for a missing file.
          left_out(std::string(screen::kIncludeMissing) + outcome.include_file);
          break;
        }
        if (++files_included > kMostIncludedFiles) {
          steps.Errors().Report(StepFailure{error::kRefused, "following " + include.name,
                                            include.name, "following",
                                            "more than " + std::to_string(kMostIncludedFiles) +
                                                " files included in one run: not followed"});
        }
        auto included = std::make_unique<InputTextFile>(steps.Table());
        steps.Open(*included, include.name, mode.Ends());
        if (!included->IsOpen()) {
          // Missing: its areas are not there to read, and the screen says so.
          included.reset();
          left_out(std::string(screen::kIncludeMissing) + outcome.include_file);
          break;
        }
        walk.Follow(StepLines(steps, std::move(included)), include);
        break;
      }
      case SquishLineKind::kIgnored:
        break;
    }
  }
  WrittenNames names;
  if (mode.read_words) {
    words.areas.Settle();
    names = WriteWordReading(input, words, *names_before, events, steps, out);
  } else if (pass.DivisionOpen) {
    WriteDivisionEnd(steps, out);
  }

  // The inputs are closed first: only then is it known whether one was read as one line.
  steps.Close(files.squish_config);
  RequireSoundInput(input, events, steps, echo_areas);
  if (mode.read_words && input.descriptions_follow) {
    // Closed, and kept for the description pass, which reads it and puts its own file in place;
    // a later end of the run drops it.
    steps.Complete(out);
    // The file of the numbers used goes in place after the description pass's area file.
    pass.NumbersLines = std::move(names.numbers_lines);
  } else {
    // Read by words, a file of the same bytes as the one in place leaves that one untouched.
    steps.Commit(out, mode.read_words ? OutputTextFile::IfUnchanged::kKeepTheOld
                                      : OutputTextFile::IfUnchanged::kReplace);
    end.area_file_unchanged = out.KeptTheOld();
    if (mode.read_words) PutNumbersInPlace(mode, steps, files.numbers_file, names.numbers_lines);
    steps.CloseAll();
  }
  end.numbers_rebuilt = names.rebuilt;
  end.renamed_divisions = std::move(names.renamed_divisions);
  events.Finished(end);
}

}  // namespace kaldra
