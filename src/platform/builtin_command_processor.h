// A command processor of the program's own, for systems where COMSPEC names none.
#pragma once

#include <string>

#include "platform/command_processor.h"
#include "platform/file_system.h"

namespace kaldra::platform {

// Knows one command, REN (or RENAME) with a file and its new name, and renames as the DOS
// command processors do: the new name is a plain name in the file's own directory, and an
// existing file of that name is never replaced. What it refuses it says on the console in one
// line at the cursor; it reports nothing to the caller.
class BuiltinCommandProcessor : public CommandProcessor {
 public:
  explicit BuiltinCommandProcessor(FileSystem& files) : files_(&files) {}
  void RunCommand(const std::string& command, CommandConsole& console) override;

 private:
  FileSystem* files_;
};

}  // namespace kaldra::platform
