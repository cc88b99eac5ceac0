#include "check/check.h"

#include <deque>
#include <string>
#include <unordered_map>

#include "areafile/area_file.h"
#include "areafile/word_reading.h"
#include "base/failure.h"
#include "base/screen_texts.h"
#include "check/area_file_diff.h"
#include "check/area_parts.h"
#include "check/check_state.h"
#include "check/compiler_check.h"
#include "check/control_file_check.h"
#include "check/disk_check.h"
#include "check/division_list_check.h"
#include "check/echolist_check.h"
#include "check/input_file.h"
#include "check/report.h"
#include "check/squish_config_check.h"
#include "descriptions/descriptions.h"
#include "descriptions/echolist_words.h"
#include "maximus/area_file_lines.h"
#include "maximus/area_file_writer.h"
#include "maximus/area_names.h"
#include "maximus/areas_in_place.h"
#include "settings/board_mode.h"
#include "settings/command_line.h"
#include "settings/settings.h"

namespace kaldra {
namespace {

std::string Summary(const CheckState& state, const DivisionListFacts& divisions,
                    const SquishConfigFacts& squish, const EcholistFacts& echolist, bool verbose) {
  const bool words = state.mode.read_words;
  std::string text = "summary: " + Counted(squish.echo_areas, "echo area", "echo areas") + " and " +
                     Counted(squish.netmail_areas, "netmail area", "netmail areas");
  if (words) {
    text += ", " + Counted(squish.local_areas, "local area", "local areas") + ", " +
            Counted(squish.passthru_areas, "passthru area", "passthru areas") + " and " +
            Counted(squish.lines_left_out, "line", "lines") + " left out";
  }
  const int used = words ? squish.divisions_placed : squish.pass.DivisionsUsed;
  text += ", " + Counted(used, "division", "divisions") + " used (" +
          std::to_string(divisions.usable) + " in " + Shown(divisions.name) + ")";
  if (state.switches.UseDescriptions) {
    const long areas =
        words ? squish.echo_areas + squish.local_areas : squish.echo_areas + squish.netmail_areas;
    text += squish.stop
                ? ", no descriptions (the description pass does not run)"
                : ", descriptions found for " + std::to_string(echolist.descriptions_found) +
                      " of " + std::to_string(areas) + " areas";
  }
  if (squish.stop) {
    text += ", the run stops at " + state.report.FileName(squish.stop->file) + ":" +
            std::to_string(squish.stop->line);
  }
  const Report& report = state.report;
  const int notes = report.Count(Severity::kNote);
  return text + ", " + Counted(report.Count(Severity::kError), "error", "errors") + ", " +
         Counted(report.Count(Severity::kWarning), "warning", "warnings") + ", " +
         Counted(notes, "note", "notes") +
         (notes > 0 && !verbose ? " (--verbose shows them)" : "") + "\n";
}

void WriteHelp(const std::function<void(std::string_view)>& write) {
  for (const std::string_view line : screen::kHelpLines)
    write(Shown(line, std::string::npos) + "\n");
}

// Whether the run will write under the name: not when another user's link or file stands
// there, which the run refuses (and the check then never reads, so never shows).
bool WritesUnder(FileSystem& files, std::string_view name) {
  const NameUse use = name == kDefinitionFileName ? NameUse::kMadeNew : NameUse::kReplaced;
  try {
    RequireTrustedName(files, std::string(name), use);
  } catch (const StepFailure&) {
    return false;
  }
  return true;
}

// The run's outputs that stand under another user's link or file: each an error, since the run
// stops before it writes anything.
void CheckTheOutputsOwners(CheckState& state) {
  std::vector<std::string_view> names = {kAreaFileName};
  if (state.switches.UseDescriptions) {
    if (state.switches.WriteTitleList) names.push_back(kTitleListName);
    if (!state.mode.unix_board) names.push_back(kDefinitionFileName);
  }
  for (const std::string_view name : names) {
    const NameUse use = name == kDefinitionFileName ? NameUse::kMadeNew : NameUse::kReplaced;
    try {
      RequireTrustedName(state.files, std::string(name), use);
    } catch (const StepFailure& refused) {
      state.report.Add(state.report.FileNamed(name), 0, Severity::kError,
                       refused.reason + ": " + WhatAFailureDoes(refused.number, "written"));
    }
  }
}

// The files the run finds on disk before it writes, for the run in memory.
void CopyTheOutputs(CheckState& state) {
  for (const std::string_view name :
       {kAreaFileName, kDefinitionFileName, kTitleListName, kNumbersFileName}) {
    if (WritesUnder(state.files, name)) state.CopyForTheRun(std::string(name));
  }
}

// What follows an area's name in Maximus, which keys everything by it.
constexpr std::string_view kWhatFollowsTheName =
    "Maximus keys each caller's current area, tagged areas (new-mail scans, QWK packing) and the "
    "QWK conference map of offline replies by the name, so they then point at another area or at "
    "none (delete MTAG.* and OLR/DATS after the run)";

// The lines behind an area: the one that gives it, the Area_Division line that places it and
// its division's DIVISION.LST line (line 0: none).
struct AreaLines {
  Place given_by;
  Place placed_by;
  Place division;
};
using AreaLinesByTag = std::unordered_map<std::string, AreaLines>;

// The lines behind each area, by its tag in capitals (the last area of a tag).
AreaLinesByTag LinesBehindTheAreas(const SquishConfigFacts& squish) {
  AreaLinesByTag area_lines;
  for (const AreaFileLine& part : squish.parts) {
    if (part.kind != AreaFileLine::Kind::kEchoArea) continue;
    if (const std::optional<std::string_view> tag = TagOfTagLineWords(part.text)) {
      area_lines[ToCapitals(*tag)] = {part.where, part.placed_by, part.division};
    }
  }
  return area_lines;
}

// The area file in place, against which the run's changes are weighed.
struct AreaFileBefore {
  bool read = false;  // it is there, and the run may replace it
  bool holds_echo_areas = false;
  AreasInPlace areas;
};

AreaFileBefore ReadAreaFileBefore(CheckState& state) {
  AreaFileBefore before;
  if (!WritesUnder(state.files, kAreaFileName)) return before;
  // Read a piece at a time: on a board of many areas the file is large, and its areas are all
  // that counts here.
  AreasInPlaceReader areas;
  EchoAreaFinder echo_areas;
  const std::string name(kAreaFileName);
  const LoadedFile file = LoadFileInPieces(state.files, name, [&](std::string_view piece) {
    areas.ReadPiece(piece);
    echo_areas.ReadPiece(piece);
  });
  if (file.state != FileState::kRead) return before;
  areas.End();
  before.read = true;
  before.holds_echo_areas = echo_areas.End();
  before.areas = std::move(areas).Areas();
  return before;
}

std::string_view DivisionOfName(std::string_view name) {
  return name.substr(0, std::min(name.size(), name.find('.')));
}

// Where a renaming comes from, and why: the input line that causes it.
struct RenameCause {
  Place where;
  std::string why;
};

// The line that causes each renaming of `changes`. An area moved to another division: the
// Area_Division line that places it there, or its DIVISION.LST line when its old division is no
// longer in the list under that name, or else its own line. An area named by position: the
// first area added before it in its division, or its own line when only areas before it are
// removed.
std::vector<RenameCause> CausesOfRenames(const CheckState& state,
                                         const DivisionListFacts& divisions,
                                         const SquishConfigFacts& squish,
                                         const AreaLinesByTag& lines, const AreaChanges& changes,
                                         const AreasInPlace& after, bool by_position) {
  const auto lines_of = [&](const std::string& tag) {
    const auto found = lines.find(tag);
    return found == lines.end() ? AreaLines{{squish.file, 0}, {}, {}} : found->second;
  };
  std::vector<RenameCause> causes;
  for (const std::string& tag : changes.renamed) causes.push_back({lines_of(tag).given_by, {}});
  if (changes.renamed.empty()) return causes;
  // The first area added before each area of the run in its division, by the areas' order in
  // the file the run writes, as ChangesOfAreas matched them.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> renamed_of(after.size(), kNone);
  for (std::size_t i = 0; i < changes.renamed_at.size(); ++i) renamed_of[changes.renamed_at[i]] = i;
  std::vector<bool> is_added(after.size(), false);
  for (const std::size_t j : changes.added_at) is_added[j] = true;
  std::unordered_map<std::string_view, std::string_view> first_added;  // by division
  for (std::size_t j = 0; j < after.size(); ++j) {
    const AreaInPlace& area = after[j];
    const std::string_view division = DivisionOfName(area.name);
    if (is_added[j]) {
      first_added.try_emplace(division, area.tag_key);
      continue;
    }
    const std::size_t i = renamed_of[j];
    if (i == kNone) continue;
    const std::string& from = changes.renamed_names[i].first;
    const AreaLines area_lines = lines_of(changes.renamed[i]);
    RenameCause& cause = causes[i];
    const std::string_view old_division = DivisionOfName(from);
    if (old_division != division) {
      const std::string new_one =
          division.empty() ? std::string("no division") : "the division " + std::string(division);
      if (!state.mode.read_words) {
        cause.why = "the division lines before it place it in " + new_one;
      } else if (!old_division.empty() && !DivisionNamed(divisions.list, old_division)) {
        if (area_lines.division.line != 0) cause.where = area_lines.division;
        cause.why = "no line of " + Shown(divisions.name) + " names its division " +
                    std::string(old_division) + " any longer";
      } else if (area_lines.placed_by.line != 0) {
        cause.where = area_lines.placed_by;
        cause.why = "this Area_Division line places it in " + new_one;
      } else {
        cause.why = "the division markers before it place it in " + new_one;
      }
    } else if (by_position) {
      const auto added = first_added.find(division);
      if (added != first_added.end()) {
        cause.where = lines_of(std::string(added->second)).given_by;
        cause.why = "an area added before it in its division moves it to another number";
      } else {
        cause.why = "an area removed before it in its division moves it to another number";
      }
    }
  }
  return causes;
}

// Against the area file in place: every area whose name the run changes, at the input line
// that causes it, and every area the run removes, at its MsgArea line.
void CheckTheNames(CheckState& state, const std::vector<RenameCause>& causes,
                   const AreaChanges& changes, bool numbers_rebuilt) {
  const bool words = state.mode.read_words;
  for (std::size_t i = 0; i < changes.renamed.size(); ++i) {
    const RenameCause& cause = causes[i];
    const auto& [from, to] = changes.renamed_names[i];
    std::string text = "the run renames the area " + changes.renamed[i] + " from " + from + " to " +
                       to + (cause.why.empty() ? "" : " (" + cause.why + ")") + ": " +
                       std::string(kWhatFollowsTheName);
    text += words ? "; read by words an area keeps its name unless it moves to another division"
                  : "; the default reading names areas by their position, a word reading "
                    "(--words, --unix) keeps the names";
    state.report.Add(cause.where.file, cause.where.line, Severity::kWarning, text);
  }
  if (words && numbers_rebuilt) {
    state.report.Add(state.report.FileNamed(kNumbersFileName), 0, Severity::kNote,
                     "missing or damaged: the run makes it again from MSGAREA.PRO, so the "
                     "numbers of removed areas above MSGAREA.PRO's highest may be given again");
  }
  const FileId area_file = state.report.FileNamed(kAreaFileName);
  for (std::size_t i = 0; i < changes.removed.size(); ++i) {
    state.report.Add(
        area_file, changes.removed_lines[i], words ? Severity::kNote : Severity::kWarning,
        "the run removes the area " + changes.removed[i] + ": " + std::string(kWhatFollowsTheName) +
            (words ? "; its number is not given to another tag while MSGAREA.NUM "
                     "remembers it"
                   : ""));
  }
}

}  // namespace

int RunCheck(std::string_view command_tail, const std::function<void(std::string_view)>& write,
             FileSystem& files) {
  CommandLine command_line;
  command_line.tail = command_tail;
  return RunCheck(command_line, write, files);
}

int RunCheck(const CommandLine& command_line, const std::function<void(std::string_view)>& write,
             FileSystem& files, const CheckMachine& machine) {
  Switches switches;
  if (ParseSwitches(command_line.tail, switches) == Request::kHelp) {
    WriteHelp(write);
    return kCheckClean;
  }
  const SettledBoard board = SettleBoard(files, command_line);
  CheckState state(switches, files, board.mode, machine);
  state.report.KeepNotes(command_line.verbose);
  // Each check returns what it learned of its file, and the checks after it take what they
  // need. The facts of a file the run never reaches stay as constructed: no area, no division,
  // no description.
  const ControlFileFacts control = CheckControlFile(state, board.control_file, command_line);
  DivisionListFacts divisions;
  SquishConfigFacts squish;
  EcholistFacts echolist;
  if (control.read) {
    divisions = CheckDivisionList(state);
    CheckDivisionRules(state, control, divisions);
    squish = CheckSquishConfig(state, control, divisions);
    if (squish.first_pass_writes) {
      CheckDivisionsUnused(state, divisions, squish);
      if (switches.UseDescriptions) echolist = CheckEcholist(state, control, squish);
      CheckSettingsInUse(state, control, squish);
      CheckAreasForCompiler(state, control, squish, echolist);
    }
  }
  // The areas have told all they tell but their lines; the run in memory needs the room.
  AreaLinesByTag area_lines = LinesBehindTheAreas(squish);
  squish.ReleaseTheParts();
  echolist.ReleaseTheDescriptions();
  CheckTheOutputsOwners(state);
  std::optional<PreviewedRun> preview;
  if (machine.preview) {
    CopyTheOutputs(state);
    preview = machine.preview(command_line, std::move(state.copies));
  }
  PredictTheDisk(state, squish, echolist, preview ? &*preview : nullptr);
  // The area file in place, read once the run in memory has let its room go.
  AreaFileBefore before = ReadAreaFileBefore(state);
  if (squish.first_pass_writes && squish.echo_areas + squish.local_areas == 0 &&
      before.holds_echo_areas) {
    state.report.Add(
        squish.file, 0, Severity::kError,
        std::string("no echo area, while MSGAREA.PRO holds some: ") +
            (state.mode.read_words
                 ? "the run keeps MSGAREA.PRO as it is and ends with status 1"
                 : "the run replaces MSGAREA.PRO with a file without them, and the board loses "
                   "every echo area"));
  }
  if (preview && !preview->first_pass.seventh_digit_division.empty()) {
    // Told by the run itself: only naming the areas finds it.
    state.report.Add(squish.file, 0, Severity::kError,
                     "a new area of the division " + preview->first_pass.seventh_digit_division +
                         " would need a seventh digit in its MsgArea name: the run writes "
                         "nothing and ends with status " +
                         std::to_string(kExitSeventhDigit));
  }
  AreaChanges changes;
  if (preview) changes = ChangesOfAreas(before.areas, preview->areas);
  if (preview && preview->leaves_area_file && before.read) {
    const bool by_position = !state.mode.read_words || command_line.renumber;
    CheckTheNames(
        state,
        CausesOfRenames(state, divisions, squish, area_lines, changes, preview->areas, by_position),
        changes, preview->first_pass.end.numbers_rebuilt);
  }
  // The areas have been weighed; the diff needs the room for the two files.
  AreaLinesByTag().swap(area_lines);
  AreasInPlace().swap(before.areas);
  if (preview) AreasInPlace().swap(preview->areas);

  state.report.WriteFindings(write, command_line.verbose);
  if (command_line.diff) {
    if (preview) {
      // The file in place read again: the check keeps only its areas while the run in memory
      // needs the room.
      const std::optional<FileBytes> in_place = before.read ? AreaFileInPlace(files) : std::nullopt;
      WriteAreaFileDiff(in_place, preview->area_file, changes, write);
    } else {
      write("diff: not available here\n");
    }
  }
  write(Summary(state, divisions, squish, echolist, command_line.verbose));
  // A required file that is missing is among the errors.
  if (state.report.Count(Severity::kError) > 0) return kCheckErrors;
  return state.report.Count(Severity::kWarning) > 0 ? kCheckWarnings : kCheckClean;
}

}  // namespace kaldra
