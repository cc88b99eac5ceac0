#include "descriptions/descriptions.h"

#include <cstdint>
#include <string>

#include "areafile/area_file.h"
#include "base/screen_texts.h"
#include "console/console.h"
#include "console/file_steps.h"
#include "descriptions/description_table.h"
#include "descriptions/echolist_words.h"
#include "descriptions/group_prefix.h"
#include "descriptions/tag_lookup.h"
#include "maximus/area_block.h"
#include "maximus/area_file_lines.h"
#include "platform/command_processor.h"
#include "platform/signals.h"
#include "settings/control_file.h"
#include "squish/pass_state.h"

namespace kaldra {

namespace {

// Read by words: writes the Tag line and the Desc line after it, the echolist's text in place of
// the area's own when the tag is found; with -F the area's title line. A Tag line that no Desc
// line follows (the NETMAIL block's) is copied with no title.
void RewriteTagLineByWords(FileSteps& steps, const RewriteFiles& files, const std::string& tag_line,
                           std::string_view tag, const EcholistTable& table,
                           std::string_view group_prefix) {
  steps.WriteLine(files.definition_file, tag_line);
  if (steps.HoldsNoLine(files.area_file_in)) return;
  // A view of the reader's bytes or of the room kept for it, good until the next read; a read
  // skipped after a failure gives an empty line.
  files.next_line.clear();
  const std::string_view next = steps.ReadLineView(files.area_file_in, files.next_line);
  if (!IsDescLine(next)) {
    // Not an echo area's description: it is copied and read as any other line.
    if (StartsAsTagLine(next)) {
      if (TagOfTagLineWords(next)) {
        // Its own Tag line, kept past the read of the line after it.
        const std::string next_tag_line(next);
        RewriteTagLineByWords(steps, files, next_tag_line, *TagOfTagLineWords(next_tag_line), table,
                              group_prefix);
        return;
      }
    }
    steps.WriteLine(files.definition_file, next);
    return;
  }
  // An entry without text gives no description, as in the default reading. The line made from
  // the echolist is written in its pieces, "Desc ", the group prefix and the text (which ends in
  // no blank: its description on the title line is the prefix and the text).
  if (const std::string* text = table.Find(tag); text != nullptr && !text->empty()) {
    steps.WriteJoinedLine(files.definition_file, {kDescHead, group_prefix, *text});
    if (files.title_list != nullptr) {
      steps.WriteJoinedLine(*files.title_list, {tag, kWordsTitleGap, group_prefix, *text});
    }
    return;
  }
  steps.WriteLine(files.definition_file, next);
  if (files.title_list != nullptr) {
    // The tag, kWordsTitleGap and the description, written in their pieces.
    steps.WriteJoinedLine(*files.title_list, {tag, kWordsTitleGap, DescriptionOfDescLine(next)});
  }
}

// Gone since the first pass (another program took it away): an empty file must not take the
// place of whatever stands there now.
[[noreturn, gnu::noinline]] void EndForAGoneAreaFile(FileSteps& steps) {
  steps.EndProgram(kExitInputStopped,
                   std::string(kAreaFileName) + ": gone before the description pass read it");
}

// Puts the pass's files in place and ends the program. Out of the copy loop's function, which
// the compiler then keeps small enough to inline the loop's steps.
[[noreturn, gnu::noinline]] void PutTheFilesInPlace(const DescriptionPassInput& input,
                                                    Console& console, FileSteps& steps,
                                                    CommandProcessor& command_processor,
                                                    const DescriptionPassFiles& files) {
  const BoardMode& mode = input.mode;
  // Read by words, a file of the same bytes as the one in place leaves that one untouched.
  const auto if_unchanged = mode.read_words ? OutputTextFile::IfUnchanged::kKeepTheOld
                                            : OutputTextFile::IfUnchanged::kReplace;
  const auto commit_title_list = [&] {
    if (!input.write_title_list) return;
    steps.Commit(files.title_list, if_unchanged);
    if (files.title_list.KeptTheOld()) ShowUnchanged(console, kTitleListName);
  };
  if (mode.unix_board) {
    // The title list first: a run stopped between the two leaves the old area file, whose
    // titles are then newer than it, never an area file without its titles.
    commit_title_list();
    steps.Commit(files.definition_file, if_unchanged);
    if (files.definition_file.KeptTheOld()) ShowUnchanged(console, kAreaFileName);
    if (input.after_area_file) input.after_area_file();
    steps.CloseAll();  // the first pass's file, read, goes with them
    steps.EndProgram();
  }
  // MSGAREA.PRO goes before its replacement is in place: the replacement must be on the
  // disk by then, or a power cut between the delete and the rename loses the area file.
  steps.SyncToDisk(files.definition_file);
  commit_title_list();
  steps.CloseAll();
  ErrorRecovery& errors = steps.Errors();
  FileSystem& file_system = steps.Files();
  if (mode.read_words &&
      SameBytes(file_system, std::string(kDefinitionFileName), std::string(kAreaFileName))) {
    // The area file in place already says it all: no delete, no REN.
    errors.Step([&] { file_system.Delete(std::string(kDefinitionFileName)); });
    ShowUnchanged(console, kAreaFileName);
    if (input.after_area_file) input.after_area_file();
    steps.EndProgram();
  }
  errors.Step([&] { file_system.SyncDirectory("."); });  // and its name with it
  const std::uint64_t new_size = file_system.Facts(std::string(kDefinitionFileName)).size;
  {
    // A signal between the delete and the rename would leave the board with no MSGAREA.PRO:
    // it is held until the rename is done.
    const platform::HeldSignals held;
    errors.Step([&] { file_system.Delete(std::string(kAreaFileName)); });
    errors.Step([&] { command_processor.RunCommand(std::string(kRenameCommand), console); });
  }
  errors.Step([&] { file_system.SyncDirectory("."); });
  // The command processor says nothing of how it fared: the files tell.
  const FileFacts definition = file_system.Facts(std::string(kDefinitionFileName));
  const FileFacts area_file = file_system.Facts(std::string(kAreaFileName));
  if (definition.kind != FileKind::kNone || area_file.kind != FileKind::kRegular ||
      area_file.size != new_size) {
    std::string why = std::string(kAreaFileName) + ": rename: the command processor did not put " +
                      std::string(kDefinitionFileName) + " in its place";
    if (definition.kind == FileKind::kRegular && definition.size == new_size &&
        area_file.kind != FileKind::kDirectory) {
      // The new file is complete: the board gets it all the same, and the run still says that
      // the command did not do its work.
      const platform::HeldSignals held;
      if (errors.Step([&] {
            file_system.Replace(std::string(kDefinitionFileName), std::string(kAreaFileName));
            file_system.SyncDirectory(".");
          })) {
        console.WriteLine(screen::kRenamedByKaldra);
        why += "; kaldra renamed it itself";
        if (input.after_area_file) input.after_area_file();
      }
    }
    steps.EndProgram(kExitNotRecovered, why);
  }
  if (input.after_area_file) input.after_area_file();
  steps.EndProgram();
}

}  // namespace

void LoadEcholistByWords(Console& console, FileSteps& steps, InputTextFile& file,
                         const std::string& name, LineEnds ends, EcholistTable& table) {
  table.Clear();
  LoadEcholist(console, steps, file, name, ends, [&](const std::string& line) { table.Add(line); });
}

void RunDescriptionPass(const DescriptionPassInput& input, PassState& pass,
                        const DescriptionTables& tables, Console& console, FileSteps& steps,
                        CommandProcessor& command_processor, const DescriptionPassFiles& files) {
  const BoardMode& mode = input.mode;
  const LineEnds ends = mode.Ends();
  if (input.write_title_list) {
    console.WriteLine(screen::kWritingTitleList);
    // Put in place only once it is written whole; until then the old one stays.
    steps.CreateReplacing(files.title_list, std::string(kTitleListName), ends,
                          mode.unix_board ? ReadOnlyFiles::kReplaced : ReadOnlyFiles::kRefused);
    files.title_list.WriteBehind();
  }
  const std::string list_name =
      InputNameOf(steps.Files(), mode, input.settings.DescriptionListFile);
  if (mode.read_words) {
    LoadEcholistByWords(console, steps, files.description_list, list_name, ends, tables.by_words);
    console.WriteLine(screen::kSortingEcholist);
    tables.by_words.Sort();
  } else {
    LoadDescriptionTable(console, steps, files.description_list, list_name, tables.by_columns);
    SortDescriptionTable(console, tables.by_columns);
  }
  steps.Open(files.area_file_in, input.area_file, ends);
  if (!files.area_file_in.IsOpen()) EndForAGoneAreaFile(steps);
  // On a Unix board the new area file takes the place of the old one in one rename.
  if (mode.unix_board) {
    steps.CreateReplacing(files.definition_file, std::string(kAreaFileName), ends);
  } else {
    steps.CreateNew(files.definition_file, std::string(kDefinitionFileName));
  }
  // Both are forced to the disk at the end: their bytes start on their way as they go.
  files.definition_file.WriteBehind();
  std::string next_line;
  const RewriteFiles rewrite{files.area_file_in, files.definition_file,
                             input.write_title_list ? &files.title_list : nullptr, next_line};
  StartGroupPrefix(mode.read_words, pass);
  const DivisionBeginTest names_division_begin;
  std::string line;  // a line that had to be copied, or the Tag line
  // The lines the pass only copies go over as they stand, many in one step; a Tag line or a
  // division line stops them, and any line the reader would not hand back as it stands (a line
  // end of another kind, a NUL, the line before the next read of the file) goes one by one.
  const RewrittenLineFinder read_one_by_one{};
  // Lines just taken stopped before one that goes one by one: no more are taken before it.
  bool may_take = true;
  while (steps.LinesLeft(files.area_file_in)) {
    if (may_take &&
        steps.CopyLinesAsTheyStand(files.area_file_in, files.definition_file, read_one_by_one)) {
      may_take = false;
      continue;
    }
    may_take = true;
    const std::string_view read = steps.ReadLineView(files.area_file_in, line);
    if (names_division_begin(read)) {
      UpdateGroupPrefix(read, input.settings, input.names, pass);
    }
    if (!StartsAsTagLine(read)) {
      steps.WriteLine(files.definition_file, read);
      continue;
    }
    // The Tag line is kept across the read of the line after it, which may move the file's
    // bytes.
    KeepLine(read, line);
    if (!mode.read_words) {
      RewriteTagLine(steps, rewrite, line, tables.by_columns, pass.GroupPrefix);
    } else if (const std::optional<std::string_view> tag = TagOfTagLineWords(line)) {
      RewriteTagLineByWords(steps, rewrite, line, *tag, tables.by_words, pass.GroupPrefix);
    } else {
      steps.WriteLine(files.definition_file, line);
    }
  }
  PutTheFilesInPlace(input, console, steps, command_processor, files);
}

}  // namespace kaldra
