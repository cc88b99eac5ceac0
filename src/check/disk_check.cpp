/*
 * Asks the file system, ahead of the run, about each file the run would write, and turns what it
 * finds into report lines. PredictTheDisk is the way in: it works out from the switches and the
 * facts of the earlier checks which files and steps the run reaches, then calls the DiskCheck
 * methods for those alone. The methods share only the check's state and its file system, and they
 * open nothing for writing. A Unix board is taken to rename new files into place; a DOS board with
 * descriptions also gets the checks of MSGAREA.DEF, the closing rename and COMSPEC.
 */
#include "check/disk_check.h"

#include <cstdio>
#include <string>
#include <vector>

#include "areafile/area_file.h"
#include "base/failure.h"
#include "base/words.h"
#include "check/check_state.h"
#include "check/echolist_check.h"
#include "check/input_file.h"
#include "check/squish_config_check.h"
#include "descriptions/descriptions.h"

namespace kaldra {
namespace {

// A file system gives room in blocks: every file written may take one more than its bytes.
constexpr std::uint64_t kBlock = 4096;

// The first line of a script: "#!" and the program that runs it.
std::string InterpreterOf(FileSystem& files, const std::string& program) {
  std::string head(128, '\0');
  std::size_t size = 0;
  try {
    const FileHandle file = files.OpenForReading(program);
    size = files.Read(file, head.data(), head.size(), program);
    files.Close(file, program);
  } catch (const StepFailure&) {
    return {};  // unreadable: only starting it tells
  }
  // Cut to the bytes read, so the padding never counts as text; an empty or very short file then
  // fails the "#!" test.
  head.resize(size);
  if (!head.starts_with("#!")) return {};
  // "#!/bin/sh -e" has its line end at index 12, so 10 characters are taken after "#!" and the
  // first word is "/bin/sh". Without a line end npos - 2 is still a huge count, which substr cuts
  // to what is there.
  const std::vector<Word> words = WordsOf(std::string_view(head).substr(2, head.find('\n') - 2));
  return words.empty() ? std::string() : std::string(words.front().text);
}

// Each public method looks at one matter and adds at most one finding. The object only borrows the
// state, which must outlive it.
class DiskCheck {
 public:
  explicit DiskCheck(CheckState& state) : state_(state), files_(state.files) {}

  // A file the run writes beside the old one and renames over it (a device it writes into).
  void Output(std::string_view name_view) {
    const std::string name(name_view);
    const FileId file = state_.report.FileNamed(name);
    const auto add = [&](Severity severity, std::string text) {
      state_.report.Add(file, 0, severity, std::move(text));
    };
    const FileFacts facts = files_.Facts(name);
    if (facts.kind == FileKind::kDirectory || facts.kind == FileKind::kPipeOrSocket) {
      add(Severity::kError,
          std::string(facts.kind == FileKind::kDirectory ? "a directory" : "a pipe or a socket") +
              " has this name, so the run cannot write the file: " +
              WhatAFailureDoes(error::kPathFileAccess, "written"));
      return;
    }
    if (facts.kind == FileKind::kDevice) return;  // written into, as it stands
    // A symbolic link counts as existing whatever its kind says; directories, pipes, sockets and
    // devices have returned above.
    const bool exists = facts.kind == FileKind::kRegular || facts.symbolic_link;
    if (!state_.mode.unix_board && exists && !files_.CanWrite(name)) {
      // A DOS board's read-only file stops the run, as the system refuses it there.
      add(Severity::kError,
          "this user may not write it (a read-only file, or a read-only file system): " +
              WhatAFailureDoes(error::kPathFileAccess, "written"));
      return;
    }
    // The folder that matters is the one of the target the written name leads to, which for a link
    // may be another than the link's own.
    const std::string folder = FolderOf(files_.LookAtWrittenName(name).target);
    if (!files_.CanWriteIn(folder)) {
      add(Severity::kError,
          state_.mode.unix_board || exists
              ? "the run writes the new file beside it and renames it over it, but this user "
                "may not create files in " +
                    FolderInWords(folder) + ": " +
                    WhatAFailureDoes(error::kPathFileAccess, "written")
              : "this user may not create files in " + FolderInWords(folder) + ": " +
                    WhatAFailureDoes(error::kPathFileAccess, "created"));
    } else if (exists && !files_.CanWrite(name)) {
      // Only a Unix board gets here, since a DOS board has returned above for the same file.
      add(Severity::kNote,
          "read-only: the run replaces it all the same, by a rename, and keeps its mode");
    }
  }

  // A board folder that others may write: they could plant a link or a file of theirs under a
  // name the run writes, which the run then refuses.
  void Folder() {
    const FileFacts folder = files_.Facts(".");
    // 022 holds the write bits of group and others: mode 0775 leaves 020 and is warned of, mode
    // 0755 leaves 0 and is not.
    if (folder.kind != FileKind::kDirectory || (folder.mode & 022) == 0) return;
    char mode[8];
    // 07777 keeps the permission bits with setuid, setgid and sticky, so the number has four octal
    // digits and fits the buffer.
    std::snprintf(mode, sizeof mode, "%04o", folder.mode & 07777);
    state_.report.Add(
        state_.report.FileNamed(kAreaFileName), 0, Severity::kWarning,
        std::string("the board folder (mode ") + mode +
            ") may be written by users other than its owner and this one: the run writes "
            "through no symbolic link and into no file of theirs, and stops with status 1, "
            "writing nothing, when one stands under a name it writes; give the folder to the "
            "board's user alone (chmod g-w,o-w)");
  }

  // The end of the description pass on a DOS board: MSGAREA.PRO deleted, MSGAREA.DEF renamed.
  void Rename() {
    // Deleting and renaming change the folder, so its permission decides and not that of the two
    // files.
    if (files_.CanWriteIn(".")) return;
    state_.report.Add(state_.report.FileNamed(kAreaFileName), 0, Severity::kError,
                      "this user may not delete or rename files in the folder, which the run "
                      "does to put MSGAREA.DEF in the place of MSGAREA.PRO: " +
                          WhatAFailureDoes(error::kPathFileAccess, "deleted"));
  }

  void CommandProcessor(const CheckMachine& machine) {
    const FileId file = state_.report.AddFile("COMSPEC");
    // The caller must have seen that comspec holds a value; set but empty is a case of its own,
    // handled next.
    const std::string& program = *machine.comspec;
    const std::string command = std::string(kRenameCommand);
    if (program.empty()) {
      state_.report.Add(
          file, 0, Severity::kNote,
          "not set: after deleting MSGAREA.PRO the run carries out " + Quoted(command) + " itself");
      return;
    }
    // The tests run from the plainest obstacle to the subtlest and the first that applies gives
    // the reason; it stays empty when nothing speaks against starting the program. Without a
    // can_start function the permission tests are passed over, and a program without a "#!" line
    // has no interpreter to test.
    std::string reason;
    const FileFacts facts = files_.Facts(program);
    if (facts.kind == FileKind::kNone) {
      reason = "which does not exist";
    } else if (facts.kind != FileKind::kRegular) {
      reason = "which is no program file";
    } else if (machine.can_start && !machine.can_start(program)) {
      reason = "which this user may not start";
    } else if (const std::string interpreter = InterpreterOf(files_, program);
               !interpreter.empty() && (files_.Facts(interpreter).kind != FileKind::kRegular ||
                                        (machine.can_start && !machine.can_start(interpreter)))) {
      reason = "a script whose interpreter " + Quoted(interpreter) + " cannot be started";
    }
    if (reason.empty()) {
      state_.report.Add(file, 0, Severity::kNote,
                        "after deleting MSGAREA.PRO the run has " + Quoted(program) +
                            " carry out " + Quoted("/C " + command));
      return;
    }
    // replace(0, 2, ...) puts "the command processor" in place of the first two characters of the
    // failure sentence, so that sentence must open with a two-letter subject; rewording it
    // elsewhere spoils this message.
    state_.report.Add(file, 0, Severity::kError,
                      "names " + Quoted(program) + ", " + reason +
                          ": the run deletes MSGAREA.PRO first, then " +
                          WhatAFailureDoes(error::kIllegalFunctionCall, "started")
                              .replace(0, 2, "the command processor") +
                          "; MSGAREA.PRO is then missing and the new area file stays "
                          "MSGAREA.DEF");
  }

  void Space(const PreviewedRun& preview) {
    const std::optional<std::uint64_t> free = files_.FreeSpace(".");
    // When the free space cannot be told, nothing is reported rather than guessed.
    if (!free) return;
    // Growth of 10000 bytes over 3 files gives 10000 + 3 * 4096 = 22288. The cast makes the
    // product 64 bits wide.
    const std::uint64_t needed =
        preview.growth + static_cast<std::uint64_t>(preview.files_written) * kBlock;
    if (needed <= *free) return;
    state_.report.Add(state_.report.FileNamed(kAreaFileName), 0, Severity::kError,
                      "the run's files need about " + std::to_string(needed) +
                          " bytes more on the disk, which has " + std::to_string(*free) +
                          " free: " + WhatAFailureDoes(error::kDiskFull, "written"));
  }

 private:
  static std::string FolderInWords(const std::string& folder) {
    return folder == "." ? std::string("the folder") : "the folder " + Quoted(folder);
  }

  CheckState& state_;
  FileSystem& files_;
};

}  // namespace

void PredictTheDisk(CheckState& state, const SquishConfigFacts& squish,
                    const EcholistFacts& echolist, const PreviewedRun* preview) {
  if (!squish.first_pass_writes) return;  // the run stops before it writes anything
  DiskCheck check(state);
  check.Folder();
  // The description pass counts only when it is asked for, the first pass reaches its end and the
  // echolist could be read; otherwise its files are never written and need no check.
  const bool descriptions = state.switches.UseDescriptions && !squish.stop && echolist.read;
  check.Output(kAreaFileName);
  if (descriptions && !state.mode.unix_board) check.Output(kDefinitionFileName);
  if (descriptions && state.switches.WriteTitleList) check.Output(kTitleListName);
  if (preview != nullptr) check.Space(*preview);
  // On a Unix board there is no MSGAREA.DEF to move, so neither the rename nor the command
  // processor matters.
  if (!descriptions || state.mode.unix_board) return;
  check.Rename();
  if (state.machine.comspec) check.CommandProcessor(state.machine);
}

}  // namespace kaldra
