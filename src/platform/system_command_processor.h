// The command processor of this system: the program that COMSPEC names, or the built-in one.
#pragma once

#include <string>

#include "platform/builtin_command_processor.h"
#include "platform/command_processor.h"

namespace kaldra::platform {

// With COMSPEC set (and not empty), starts that program with the arguments "/C" and the
// command, without a shell in between, on the program's own terminal, and waits for it to
// end. Without COMSPEC the built-in command processor carries the command out.
class SystemCommandProcessor : public CommandProcessor {
 public:
  explicit SystemCommandProcessor(FileSystem& files) : builtin_(files) {}
  void RunCommand(const std::string& command, CommandConsole& console) override;

 private:
  BuiltinCommandProcessor builtin_;
};

// Starts `program` with the arguments "/C" and `command` and waits for it to end. Throws
// StepFailure 7 when memory is short for it and 5 when it cannot be started otherwise.
void RunCommandProcessor(const std::string& program, const std::string& command);

}  // namespace kaldra::platform
