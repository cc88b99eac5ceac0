#include "platform/system_command_processor.h"

namespace kaldra::platform {

void SystemCommandProcessor::RunCommand(const std::string&, Console&) {}

}  // namespace kaldra::platform
