// Whole runs in-process on the bundled example, its files in memory, with a file step made to
// fail as a disk or another process would: what the error facility shows, how the run ends,
// and what is left in the files, held against a run where nothing failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.h"
#include "board_files.h"
#include "fake_console.h"
#include "platform/builtin_command_processor.h"
#include "platform/memory_file_system.h"
#include "program.h"

namespace kaldra::testing {
namespace {

using Operation = MemoryFileSystem::Operation;

// Every name of the file system with its bytes; a folder (or anything but a regular file)
// shows as kFolder.
using Files = std::map<std::string, std::string>;
const std::string kFolder = "<not a file>";

std::string Example(const std::string& name) {
  std::ifstream in(std::string(KALDRA_SOURCE_DIR "/examples/") + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Files ExampleInputs() {
  Files inputs;
  for (const char* name : {"KALDRA.CTL", "DIVISION.LST", "SQUISH.CFG", "BACKBONE.NA"}) {
    inputs[name] = Example(name);
  }
  return inputs;
}

std::uint64_t SizeOf(const Files& files) {
  std::uint64_t size = 0;
  for (const auto& [name, bytes] : files) size += bytes.size();
  return size;
}

// The command processor of a machine without COMSPEC, on the files in memory: the REN of the
// description pass really renames. It records what it is asked.
class RenamingProcessor : public CommandProcessor {
 public:
  explicit RenamingProcessor(FileSystem& files) : builtin_(files) {}
  std::vector<std::string> commands;
  void RunCommand(const std::string& command, CommandConsole& console) override {
    commands.push_back(command);
    builtin_.RunCommand(command, console);
  }

 private:
  platform::BuiltinCommandProcessor builtin_;
};

struct MemoryRun {
  MemoryFileSystem files;
  TestRun t{files};
  RenamingProcessor processor{files};

  explicit MemoryRun(const Files& inputs) {
    for (const auto& [name, bytes] : inputs) files.Put(name, bytes);
    t.run.command_processor = &processor;
  }
  // The program from its command tail to its end; the exit code.
  int Run(const char* tail) {
    return t.Ends([&](kaldra::Run& run) { RunProgram(run, tail, false); });
  }
  Files Left() const {
    Files left;
    for (const std::string& name : files.AllNames()) {
      left[name] = files.Contents(name).value_or(kFolder);
    }
    return left;
  }
  bool Shows(std::string_view text) const {
    for (int row = 1; row <= Console::kRows; ++row) {
      if (t.Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

std::vector<std::string> NamesOf(const Files& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// The files left are those expected: each file that differs is named with the first byte where
// it does (a long file is never printed whole).
void ExpectFiles(const Files& left, const Files& expected) {
  EXPECT_EQ(NamesOf(left), NamesOf(expected));
  for (const auto& [name, bytes] : expected) {
    const auto found = left.find(name);
    if (found == left.end() || found->second == bytes) continue;
    const std::string& got = found->second;
    const std::size_t common = std::min(got.size(), bytes.size());
    std::size_t at = 0;
    while (at < common && got[at] == bytes[at]) ++at;
    ADD_FAILURE() << name << " holds " << got.size() << " bytes instead of " << bytes.size()
                  << "; from byte " << at << " it holds \"" << got.substr(at, 80)
                  << "\" instead of \"" << bytes.substr(at, 80) << '"';
  }
}

// What a run on these inputs leaves when nothing fails.
Files Undisturbed(const Files& inputs, const char* tail) {
  MemoryRun run(inputs);
  EXPECT_EQ(run.Run(tail), 0) << tail;
  EXPECT_EQ(run.t.output.tones, 0) << tail;
  return run.Left();
}

// The example's SQUISH.CFG followed by so many areas that MSGAREA.PRO is written out more than
// once while the pass still reads, not only when it is closed.
Files LongInputs() {
  Files inputs = ExampleInputs();
  std::string& config = inputs["SQUISH.CFG"];
  for (int i = 0; i < 3000; ++i) {
    config += "EchoArea  LOCAL." + std::to_string(i) + "  D:\\MSG\\L" + std::to_string(i) +
              "  -$m100 2:341/1\r\n";
  }
  return inputs;
}

// The new MSGAREA.PRO as far as it is written: it goes beside the old one until it is complete.
std::string AreaFileBeingWritten(const MemoryFileSystem& files) {
  for (const std::string& name : files.AllNames()) {
    if (name.starts_with(".MSGAREA.PRO.kaldra-")) return files.Contents(name).value_or("");
  }
  return files.Contents("MSGAREA.PRO").value_or("");
}

// A prompt of the error facility: where it stands and what it says.
struct Prompt {
  int row, col;
  std::string_view text;
};
constexpr Prompt kDiskFull{23, 4, "DISCO LLENO PONER OTRO Y REPETIR COPIA"};
constexpr Prompt kDiskNotReady{23, 2, "CERRAR PALANCA DISCO Y PULSAR TECLA"};
constexpr Prompt kDevice{23, 1, "REVISAR IMPRESORA,DISCO Y PULSAR ESPACIO"};
constexpr Prompt kPaper{23, 2, "FALTA PAPEL IMPRESORA   PULSAR TECLA"};

TEST(PassesOnMemoryFiles, APromptedFailureIsRetriedAfterAKeyAndTheRunLeavesWhatItWouldHave) {
  const Files example = ExampleInputs();
  const Files long_inputs = LongInputs();
  const struct {
    const char* what;
    const Files& inputs;
    const char* tail;
    // A failure that happens once: the operation on the file (none) and its number.
    Operation operation;
    const char* file;
    int number;
    // A full disk: the bytes free beyond the inputs (0, no limit), and on the disk the
    // operator puts in at the first prompt (0, no limit; none at the prompts after it).
    std::uint64_t room;
    std::uint64_t room_on_the_next_disk;
    Prompt prompt;
    int prompts;
  } cases[] = {
      {"a full disk while MSGAREA.PRO is written out at its close", example, "", Operation::kOpen,
       nullptr, 0, 1000, 0, kDiskFull, 1},
      // The first time a long file is written out while the pass still reads, the disk fills
      // part way; the next disk is too small as well.
      {"a full disk twice while a long MSGAREA.PRO is written", long_inputs, "", Operation::kOpen,
       nullptr, 0, 100003, 200001, kDiskFull, 2},
      {"the disk not ready when SQUISH.CFG is opened", example, "", Operation::kOpen, "SQUISH.CFG",
       71, 0, 0, kDiskNotReady, 1},
      {"a device fault while BACKBONE.NA is read", example, "-D -F", Operation::kRead,
       "BACKBONE.NA", 25, 0, 0, kDevice, 1},
      {"out of paper when TITULOS.NA is created", example, "-D -F", Operation::kCreate,
       "TITULOS.NA", 27, 0, 0, kPaper, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Files undisturbed = Undisturbed(c.inputs, c.tail);
    MemoryRun run(c.inputs);
    const auto give_room = [&](std::uint64_t room) {
      run.files.SetFreeSpace(room == 0 ? std::nullopt : std::optional(SizeOf(c.inputs) + room));
    };
    give_room(c.room);
    if (c.file != nullptr) run.files.FailOn(c.operation, c.file, c.number, 1);
    run.t.keyboard.keys.assign(static_cast<std::size_t>(c.prompts), 'x');  // any key will do
    std::vector<std::string> shown;
    std::vector<std::size_t> reached;  // the size of MSGAREA.PRO at each prompt
    run.t.keyboard.on_wait = [&] {
      shown.push_back(run.t.Row(c.prompt.row));
      reached.push_back(AreaFileBeingWritten(run.files).size());
      give_room(shown.size() == 1 ? c.room_on_the_next_disk : 0);
    };

    EXPECT_EQ(run.Run(c.tail), 0);
    const std::string prompt_row =
        std::string(static_cast<std::size_t>(c.prompt.col - 1), ' ') + std::string(c.prompt.text);
    EXPECT_EQ(shown, std::vector<std::string>(static_cast<std::size_t>(c.prompts), prompt_row));
    EXPECT_EQ(run.t.output.tones, 3 * c.prompts);
    EXPECT_TRUE(run.t.keyboard.keys.empty());
    if (c.room != 0) {
      // Each disk took all that fitted before its prompt.
      std::vector<std::size_t> fitted = {c.room};
      if (c.room_on_the_next_disk != 0) fitted.push_back(c.room_on_the_next_disk);
      EXPECT_EQ(reached, fitted);
    }
    // Every line once and in its place: the files are those of the run without the failure.
    ExpectFiles(run.Left(), undisturbed);
  }
}

TEST(PassesOnMemoryFiles, AFileHeldByAnotherProcessIsRetriedUntilItIsLetGo) {
  const Files undisturbed = Undisturbed(ExampleInputs(), "-D -F");
  MemoryRun run(ExampleInputs());
  run.files.FailOn(Operation::kCreate, "MSGAREA.DEF", 75, 2);  // let go after two cycles
  run.t.keyboard.keys = {'a', 'b'};                            // keys other than Esc go on
  EXPECT_EQ(run.Run("-D -F"), 0);
  EXPECT_EQ(run.t.keyboard.looks, 2);
  EXPECT_EQ(run.t.keyboard.waits, 0);
  EXPECT_EQ(run.t.output.tones, 6);
  EXPECT_EQ(run.t.console.RowText(1).substr(0, 7), std::string(7, ' '));  // OCUPADO wiped
  EXPECT_EQ(run.t.console.At(1, 1).attribute, 0x14);                      // red on blue
  EXPECT_EQ(run.processor.commands, std::vector<std::string>{"REN MSGAREA.DEF MSGAREA.PRO"});
  ExpectFiles(run.Left(), undisturbed);
}

TEST(PassesOnMemoryFiles, EscDuringTheBusyCycleEndsTheRunWithTheFilesAsTheyStood) {
  const Files inputs = ExampleInputs();
  const Files first_pass = Undisturbed(inputs, "");
  const Files both_passes = Undisturbed(inputs, "-D -F");
  Files folder_left = inputs;
  folder_left["MSGAREA.PRO"] = kFolder;
  // The description pass wrote its files, but MSGAREA.PRO stays the first pass's, unrenamed.
  Files delete_left = first_pass;
  delete_left["MSGAREA.DEF"] = both_passes.at("MSGAREA.PRO");
  delete_left["TITULOS.NA"] = both_passes.at("TITULOS.NA");
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    Operation operation;
    const Files& left;
  } cases[] = {
      {"a folder named MSGAREA.PRO", [](MemoryFileSystem& f) { f.MakeDirectory("MSGAREA.PRO"); },
       Operation::kCreate, folder_left},
      {"the delete of MSGAREA.PRO refused",
       [](MemoryFileSystem& f) { f.FailOn(Operation::kDelete, "MSGAREA.PRO", 75); },
       Operation::kDelete, delete_left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRun run(inputs);
    c.arrange(run.files);
    const int before = run.files.Count(c.operation);
    run.t.keyboard.keys = {'x', KeyboardInput::kEsc};  // Esc behind another key: two cycles
    EXPECT_EQ(run.Run("-D -F"), kExitGaveUp);
    EXPECT_EQ(run.files.Count(c.operation) - before, 2);
    EXPECT_EQ(run.t.Row(1).substr(0, 7), "OCUPADO");
    EXPECT_EQ(run.t.output.tones, 6);
    EXPECT_TRUE(run.processor.commands.empty());
    ExpectFiles(run.Left(), c.left);
  }
}

TEST(PassesOnMemoryFiles, AnUnhandledFailureShowsItsNumberOnRow22AndEndsTheRun) {
  const Files inputs = ExampleInputs();
  // TITULOS.NA is made before MSGAREA.DEF, beside its own place, and dropped unfinished.
  const Files def_left = Undisturbed(inputs, "");
  const struct {
    const char* name;
    const Files& left;
  } cases[] = {
      {"MSGAREA.PRO", inputs},
      {"MSGAREA.DEF", def_left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRun run(inputs);
    run.files.FailOn(Operation::kCreate, c.name, 67);
    EXPECT_EQ(run.Run("-D -F"), kExitNotRecovered);
    EXPECT_EQ(run.t.Row(22), "    Error no capturado, remitir esta informacion al autor-Error 67");
    EXPECT_EQ(run.t.output.tones, 0);
    EXPECT_EQ(run.t.keyboard.waits + run.t.keyboard.looks, 0);
    EXPECT_TRUE(run.processor.commands.empty());
    ExpectFiles(run.Left(), c.left);
  }
}

// No key left to answer a prompt or a busy cycle (the input has ended): the wait fails while the
// failure is handled, which is fatal, and the run ends as one whose operator gave up.
TEST(PassesOnMemoryFiles, AFailureWithNoKeyLeftToAnswerItIsFatalAndTheRunGivesUp) {
  const Files inputs = ExampleInputs();
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    const char* message;
    std::string area_file;  // what is left in MSGAREA.PRO
  } cases[] = {
      {"the disk not ready at SQUISH.CFG",
       [](MemoryFileSystem& f) { f.FailOn(Operation::kOpen, "SQUISH.CFG", 71); },
       "Input past end of file in waiting for a key (input has ended)", "anterior\r\n"},
      {"MSGAREA.PRO busy",
       [](MemoryFileSystem& f) { f.FailOn(Operation::kCreate, "MSGAREA.PRO", 75); },
       "Input past end of file in looking for a key (input has ended)", "anterior\r\n"},
      // The new file, written beside it, never takes its place: the old one stays whole.
      {"a full disk at MSGAREA.PRO",
       [&](MemoryFileSystem& f) { f.SetFreeSpace(SizeOf(inputs) + 1000); },
       "Input past end of file in waiting for a key (input has ended)", "anterior\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRun run(inputs);
    run.files.Put("MSGAREA.PRO", "anterior\r\n");
    c.arrange(run.files);
    EXPECT_EQ(run.Run(""), kExitGaveUp);
    EXPECT_TRUE(run.Shows(c.message));
    EXPECT_FALSE(run.Shows("Error no capturado"));
    Files left = inputs;
    left["MSGAREA.PRO"] = c.area_file;
    ExpectFiles(run.Left(), left);
  }
}

TEST(PassesOnMemoryFiles, AMissingDivisionListIsSkippedAndTheAreasComeWithoutDivisions) {
  const Files example = ExampleInputs();
  Files without_list = example;
  without_list.erase("DIVISION.LST");
  Files empty_list = example;
  empty_list["DIVISION.LST"] = "";
  const std::string with_list = Undisturbed(example, "").at("MSGAREA.PRO");
  const std::string expected = Undisturbed(empty_list, "").at("MSGAREA.PRO");
  EXPECT_TRUE(LinesStarting(expected, "MsgDivision").empty());
  EXPECT_EQ(LinesStarting(expected, "Tag "), LinesStarting(with_list, "Tag "));

  const struct {
    const char* what;
    const Files& inputs;
    std::function<void(MemoryFileSystem&)> arrange;
  } cases[] = {
      {"no DIVISION.LST", without_list, [](MemoryFileSystem&) {}},
      {"DIVISION.LST not found when opened", example,
       [](MemoryFileSystem& f) { f.FailOn(Operation::kOpen, "DIVISION.LST", 53); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRun run(c.inputs);
    c.arrange(run.files);
    EXPECT_EQ(run.Run(""), 0);
    EXPECT_EQ(run.t.output.tones, 0);
    EXPECT_EQ(run.t.keyboard.waits + run.t.keyboard.looks, 0);
    Files left = c.inputs;
    left["MSGAREA.PRO"] = expected;
    ExpectFiles(run.Left(), left);
  }
}

// A read that fails with a number the error facility skips takes the line read before it once
// more, as a line read into the same string stands there still: here the first read of an
// included file, after its Include line, which is then an Include of a file already open.
TEST(PassesOnMemoryFiles, ASkippedFirstReadOfAnIncludedFileTakesTheIncludeLineAgain) {
  Files inputs = ExampleInputs();
  inputs["KALDRA.CTL"] += "Read_Words Yes\r\n";  // Include lines are followed when read by words
  inputs["SQUISH.CFG"] += "Include INC.CFG\r\nEchoArea  DESPUES  D:\\MSG\\DESPUES  2:341/1\r\n";
  inputs["INC.CFG"] =
      "EchoArea  INC.UNO  D:\\MSG\\INCUNO  2:341/1\r\nEchoArea  INC.DOS  D:\\MSG\\INCDOS\r\n";
  MemoryRun undisturbed(inputs);
  ASSERT_EQ(undisturbed.Run(""), 0);
  ASSERT_EQ(
      LinesStarting(undisturbed.files.Contents("MSGAREA.PRO").value_or(""), "Tag INC.").size(), 2U);
  EXPECT_EQ(undisturbed.t.Row(Console::kRows), "");

  MemoryRun run(inputs);
  // The test of lines left and the read both fail: the loop goes on, the read is skipped.
  run.files.FailOn(Operation::kRead, "INC.CFG", 53, 2);
  EXPECT_EQ(run.Run(""), 0);
  EXPECT_EQ(run.t.output.tones, 0);
  ExpectFiles(run.Left(), undisturbed.Left());
  EXPECT_EQ(run.t.Row(Console::kRows), "AREAS DE PASO (-0) SIN BLOQUE: 0   LINEAS NO USADAS: 1");
}

}  // namespace
}  // namespace kaldra::testing
