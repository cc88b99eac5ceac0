// What every fuzz target shares: a whole run in-process with a console that shows nothing, a
// keyboard whose input has ended (so every prompt ends the run instead of waiting), and a
// scratch folder as the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/command_processor.h"
#include "run.h"

namespace kaldra::fuzz {

class EndedKeyboard : public KeyboardInput {
 public:
  int WaitForKey() override { throw StepFailure{error::kInputPastEnd, "waiting for a key"}; }
  std::optional<int> LookForKey() override { throw StepFailure{error::kInputPastEnd, "looking for a key"}; }
  void DiscardTypedKeys() override {}
};

// The rename is the command processor's; the fuzzed runs leave MSGAREA.DEF where it is.
class NoCommandProcessor : public CommandProcessor {
 public:
  void RunCommand(const std::string&, Console&) override {}
};

struct FuzzRun {
  ConsoleOutput output;
  EndedKeyboard keyboard;
  Console console{output, keyboard};
  NoCommandProcessor command_processor;
  Run run{console, command_processor};

  FuzzRun() {
    run.privilege_names.Fill();
    run.errors.Install();
  }
  // Runs a body that ends the program, as the entry point would see it end.
  template <class Body>
  void Ends(Body&& body) {
    try {
      body(run);
    } catch (const ProgramEnd&) {
    }
    run.files.CloseAllQuietly();
  }
};

// Makes a fresh scratch folder the current directory, once per process, and empties it.
void EnterScratchDir();

// Writes a file of the scratch folder.
void WriteFile(const char* name, std::string_view bytes);

// Splits the input into up to `count` files at the marker line "\n=====\n"; missing parts are
// empty.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// Removes control-file lines that name other files: a path chosen by the fuzzer could name a
// device that never ends (the operator's own choice, not a file's content).
std::string WithoutPathKeys(std::string_view control_file);

}  // namespace kaldra::fuzz
