#include "preview.h"

#include <unistd.h>

#include <new>
#include <string>

#include "areafile/area_file.h"
#include "base/failure.h"
#include "console/console.h"
#include "maximus/areas_in_place.h"
#include "platform/builtin_command_processor.h"
#include "platform/memory_file_system.h"
#include "platform/terminal.h"
#include "program.h"
#include "run.h"
#include "settings/command_line.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

// Files in memory that keep the largest total size they ever reach.
class MeasuredFiles : public MemoryFileSystem {
 public:
  std::uint64_t Total() {
    std::uint64_t total = 0;
    for (const std::string& name : AllNames()) total += Facts(name).size;
    return total;
  }
  std::uint64_t Peak() const { return peak_; }
  int FilesWritten() const { return written_; }
  void Start() { peak_ = Total(); }

  FileHandle CreateForWriting(const std::string& name) override {
    ++written_;
    return MemoryFileSystem::CreateForWriting(name);
  }
  FileHandle CreateUnique(const std::string& pattern, std::string& name) override {
    ++written_;
    return MemoryFileSystem::CreateUnique(pattern, name);
  }
  void Write(FileHandle file, const char* data, std::size_t size, std::size_t& written,
             const std::string& name) override {
    MemoryFileSystem::Write(file, data, size, written, name);
    peak_ = std::max(peak_, Total());
  }

 private:
  std::uint64_t peak_ = 0;
  int written_ = 0;
};

// No operator at the keyboard: the busy cycle takes Esc, a prompt finds the input ended.
class NoOperator : public KeyboardInput {
 public:
  int WaitForKey() override {
    throw StepFailure{error::kInputPastEnd, "waiting for a key (the check's run has none)"};
  }
  std::optional<int> LookForKey() override { return kEsc; }
  void DiscardTypedKeys() override {}
};

// Puts a copy in memory under its name, with the folders before it.
void PutCopy(MemoryFileSystem& files, FileCopy& copy) {
  for (std::size_t slash = copy.name.find('/', 1); slash != std::string::npos;
       slash = copy.name.find('/', slash + 1)) {
    const std::string folder = copy.name.substr(0, slash);
    if (!files.Exists(folder)) files.MakeDirectory(folder);
  }
  files.Put(copy.name, std::move(copy.bytes));
}

}  // namespace

PreviewedRun PreviewRun(const CommandLine& command_line, std::vector<FileCopy> copies) {
  MeasuredFiles files;
  // A board of many areas has files of tens of megabytes: they wait on disk, not in memory.
  files.SpillFilesPast(kLargestCopyInMemory);
  for (FileCopy& copy : copies) PutCopy(files, copy);
  copies.clear();
  files.Start();
  const std::uint64_t before = files.Peak();

  ConsoleOutput silent;
  NoOperator keyboard;
  Console console(silent, keyboard);
  platform::BuiltinCommandProcessor rename(files);
  Run run(console, rename, files);
  PreviewedRun previewed;
  run.first_pass_listener = &previewed.first_pass;
  CommandLine line = command_line;
  line.check = false;
  line.diff = false;
  line.verbose = false;
  try {
    RunProgram(run, line);
  } catch (const ProgramEnd&) {      // NOLINT(bugprone-empty-catch): the run's every end is fine
  } catch (const StepFailure&) {     // NOLINT(bugprone-empty-catch): a failure of the screen
  } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): the copies stay as they are
  }
  run.files.CloseAllQuietly();

  const std::string area_file(kAreaFileName);
  if (files.Exists(area_file) && files.Facts(area_file).kind == FileKind::kRegular) {
    previewed.leaves_area_file = true;
    previewed.areas = ReadAreasOfFile(files, area_file);
    if (command_line.diff) previewed.area_file = files.TakeContents(area_file);
  }
  previewed.growth = files.Peak() - before;
  previewed.files_written = files.FilesWritten();
  return previewed;
}

CheckMachine ThisMachine() {
  CheckMachine machine;
  machine.comspec = platform::Environment("COMSPEC");
  machine.can_start = [](const std::string& program) {
    return ::access(program.c_str(), X_OK) == 0;
  };
  machine.preview = &PreviewRun;
  return machine;
}

}  // namespace kaldra
