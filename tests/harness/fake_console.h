// A whole run in-process: the console model with scripted keys, no terminal, no tone.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/command_processor.h"
#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "run.h"

namespace kaldra::testing {

// Keys typed in advance. When they are used up the input counts as ended, as a redirected
// standard input at its end does: both the wait and the look for a key then fail with 62.
class ScriptedKeyboard : public KeyboardInput {
 public:
  std::deque<int> keys;
  int waits = 0;
  int looks = 0;
  std::function<void()> on_wait;  // called at every key wait, before the key is taken
  int WaitForKey() override;
  std::optional<int> LookForKey() override;
  void DiscardTypedKeys() override { keys.clear(); }
};

// Counts tones.
class RecordingOutput : public ConsoleOutput {
 public:
  int tones = 0;
  void Tone() override { ++tones; }
};

// Records the commands it is asked to run.
class RecordingCommandProcessor : public CommandProcessor {
 public:
  std::vector<std::string> commands;
  void RunCommand(const std::string& command, CommandConsole&) override {
    commands.push_back(command);
  }
};

// A run with the fakes above, on the real files of the current directory (the caller makes it
// the run's folder) or on files in memory.
struct TestRun {
  RecordingOutput output;
  ScriptedKeyboard keyboard;
  Console console{output, keyboard};
  RecordingCommandProcessor command_processor;
  platform::PosixFileSystem real_files;
  Run run;

  TestRun() : run(console, command_processor, real_files) { run.privilege_names.Fill(); }
  explicit TestRun(FileSystem& files) : run(console, command_processor, files) {
    run.privilege_names.Fill();
  }
  // Runs `body` with the handler installed and returns the exit code it ended with
  // (-1 when it returned without ending the program).
  template <class Body>
  int Ends(Body&& body) {
    run.errors.Install();
    try {
      body(run);
    } catch (const ProgramEnd& end) {
      run.files.CloseAllQuietly();
      why = end.why;
      return end.exit_code;
    }
    return -1;
  }
  // Why the run ended, as the line on standard error would say it.
  std::string why;
  // A row of the screen without its trailing blanks.
  std::string Row(int row) const;
};

}  // namespace kaldra::testing
