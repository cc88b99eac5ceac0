// The command processor of this system: the program that COMSPEC names, or the built-in one.
#pragma once

#include <string>

#include "platform/command_processor.h"

namespace kaldra::platform {

class SystemCommandProcessor : public CommandProcessor {
 public:
  void RunCommand(const std::string& command, Console& console) override;
};

}  // namespace kaldra::platform
