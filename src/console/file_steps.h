// The file steps of the passes, each a step of its own for the error facility, and the one
// orderly end of the program.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/failure.h"
#include "console/error_recovery.h"
#include "textio/text_files.h"

namespace kaldra {

class FileSteps {
 public:
  FileSteps(ErrorRecovery& errors, FileTable& files) : errors_(&errors), files_(&files) {}

  ErrorRecovery& Errors() const { return *errors_; }
  FileSystem& Files() const { return files_->Files(); }
  FileTable& Table() const { return *files_; }

  void Open(InputTextFile& file, const std::string& name, LineEnds ends = LineEnds::kDos) {
    errors_->Step([&] { file.Open(name, ends); });
  }
  void Create(OutputTextFile& file, const std::string& name, LineEnds ends = LineEnds::kDos) {
    errors_->Step([&] { file.Create(name, ends); });
  }
  void CreateNew(OutputTextFile& file, const std::string& name, LineEnds ends = LineEnds::kDos) {
    errors_->Step([&] { file.CreateNew(name, ends); });
  }
  void CreateReplacing(OutputTextFile& file, const std::string& name, LineEnds ends,
                       ReadOnlyFiles read_only = ReadOnlyFiles::kReplaced) {
    errors_->Step([&] { file.CreateReplacing(name, ends, read_only); });
  }
  void Commit(OutputTextFile& file,
              OutputTextFile::IfUnchanged if_unchanged = OutputTextFile::IfUnchanged::kReplace) {
    errors_->Step([&] { file.Commit(if_unchanged); });
  }
  void Complete(OutputTextFile& file) {
    errors_->Step([&] { file.Complete(); });
  }
  // The test "the file holds no line at all" of a conditional.
  bool HoldsNoLine(InputTextFile& file) {
    return errors_->Test([&] { return !file.LinesLeft(); });
  }
  // The test of a loop over the lines of a file.
  bool LinesLeft(InputTextFile& file) {
    return errors_->LoopTest([&] { return file.LinesLeft(); });
  }
  void ReadLine(InputTextFile& file, std::string& line) {
    errors_->Step([&] { file.ReadTextLine(line); });
  }
  // The same step, with the line handed back as InputTextFile::ReadLineView does: a view of
  // `line`, or of the file's bytes until the next step on the file. A read that is skipped
  // after a failure gives `line` as that read left it.
  std::string_view ReadLineView(InputTextFile& file, std::string& line) {
    std::string_view view;
    if (!errors_->Step([&] { view = file.ReadLineView(line); })) return line;
    return view;
  }
  // Copies the lines of `in` before the first that `stop` points at (as TextLineReader::
  // TakeLinesAsTheyStand asks it), as they stand, to `out`,
  // which ends its lines as `in` does: as reading each with ReadLineView and writing it with
  // WriteLine would, in one read and one write step. Returns whether it copied any line.
  template <class Stop>
  bool CopyLinesAsTheyStand(InputTextFile& in, OutputTextFile& out, const Stop& stop) {
    std::string_view lines;
    if (!errors_->Step([&] { lines = in.TakeLinesAsTheyStand(stop); }) || lines.empty()) {
      return false;
    }
    errors_->Step([&] { out.WriteLinesAsTheyStand(lines); });
    return true;
  }
  void WriteLine(OutputTextFile& file, std::string_view line) {
    errors_->Step([&] { file.WriteLine(line); });
  }
  void WriteJoinedLine(OutputTextFile& file, std::initializer_list<std::string_view> pieces) {
    errors_->Step([&] { file.WriteJoinedLine(pieces); });
  }
  template <class... Line>
  void WriteLines(OutputTextFile& file, const Line&... lines) {
    errors_->Step([&] { file.WriteLines(lines...); });
  }
  void SyncToDisk(OutputTextFile& file) {
    errors_->Step([&] { file.SyncToDisk(); });
  }
  void Close(Channel& file) {
    errors_->Step([&] { file.Close(); });
  }
  void CloseAll() {
    errors_->Step([&] { files_->CloseAll(); });
  }
  // Closes all files and ends the program: status 0 when the run did what it was asked,
  // otherwise the status and why.
  [[noreturn]] void EndProgram(int status = 0, std::string why = {}) {
    CloseAll();
    throw ProgramEnd{status, std::move(why)};
  }

 private:
  ErrorRecovery* errors_;
  FileTable* files_;
};

}  // namespace kaldra
