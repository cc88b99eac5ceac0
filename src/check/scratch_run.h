// A run of the program that shows nothing, takes no key and runs no command.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "platform/command_processor.h"
#include "run.h"

namespace kaldra {

// The check hands lines to the program's own functions in this run and reads what they leave in
// its state, so that what the check says is what those functions do. Its error handler is
// installed, so that a failure the run would skip is skipped here too; any failure that would
// need the operator ends the scratch run instead of waiting.
class ScratchRun {
 public:
  ScratchRun();
  ScratchRun(const ScratchRun&) = delete;
  ScratchRun& operator=(const ScratchRun&) = delete;

  Run& Get() { return run_; }

 private:
  class SilentOutput : public ConsoleOutput {};
  // Esc at the busy prompt, and no key at all where the operator would have to press one.
  class NoOperator : public KeyboardInput {
   public:
    int WaitForKey() override;
    std::optional<int> LookForKey() override { return kEsc; }
    void DiscardTypedKeys() override {}
  };
  class NoCommandProcessor : public CommandProcessor {
   public:
    void RunCommand(const std::string&, Console&) override {}
  };

  SilentOutput output_;
  NoOperator keyboard_;
  NoCommandProcessor command_processor_;
  Console console_;
  Run run_;
};

}  // namespace kaldra
