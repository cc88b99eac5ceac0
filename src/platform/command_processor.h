// The system command processor, which the description pass asks to rename its file.
#pragma once

#include <string>
#include <string_view>

namespace kaldra {

// What a command processor needs of the screen: a line for what it has to say, and the screen
// brought up to date before a program of its own writes to the terminal.
class CommandConsole {
 public:
  virtual void WriteLine(std::string_view text) = 0;
  virtual void Sync() = 0;

 protected:
  ~CommandConsole() = default;
};

class CommandProcessor {
 public:
  virtual ~CommandProcessor() = default;
  // Has the command processor carry out `command` ("/C" and the command) and waits for it to
  // finish; its result is not examined. Throws StepFailure with 7 (no memory) or 5 (any other
  // reason) when it cannot be started.
  virtual void RunCommand(const std::string& command, CommandConsole& console) = 0;
};

}  // namespace kaldra
