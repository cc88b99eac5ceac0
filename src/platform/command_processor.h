// The system command processor, which the description pass asks to rename its file.
#pragma once

#include <string>

namespace kaldra {

class Console;

class CommandProcessor {
 public:
  virtual ~CommandProcessor() = default;
  // Has the command processor carry out `command` ("/C" and the command) and waits for it to
  // finish; its result is not examined. Throws StepFailure with 7 (no memory) or 5 (any other
  // reason) when it cannot be started.
  virtual void RunCommand(const std::string& command, Console& console) = 0;
};

}  // namespace kaldra
