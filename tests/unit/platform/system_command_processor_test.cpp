// The system command processor: the program COMSPEC names, started without a shell between.
#include "platform/system_command_processor.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "base/failure.h"
#include "fake_console.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// Sets COMSPEC (or removes it) for the life of the object.
class ComspecSetting {
 public:
  explicit ComspecSetting(const std::optional<std::string>& value) {
    if (const char* old = ::getenv("COMSPEC")) previous_ = old;
    if (value) {
      ::setenv("COMSPEC", value->c_str(), 1);
    } else {
      ::unsetenv("COMSPEC");
    }
  }
  ~ComspecSetting() {
    if (previous_) {
      ::setenv("COMSPEC", previous_->c_str(), 1);
    } else {
      ::unsetenv("COMSPEC");
    }
  }
  ComspecSetting(const ComspecSetting&) = delete;
  ComspecSetting& operator=(const ComspecSetting&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Counts the times the screen was brought up to date.
class SyncCountingOutput : public ConsoleOutput {
 public:
  int syncs = 0;
  void Sync(const Console&) override { ++syncs; }
};

// A command processor that records its arguments, one per line, and then renames, after a
// pause that a caller not waiting for it would not sit out.
const char* const kRecordingScript =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > ARGUMENTS\n"
    "sleep 0.2\n"
    "mv MSGAREA.DEF MSGAREA.PRO\n";

int FailureNumber(const std::string& comspec) {
  const ComspecSetting setting(comspec);
  TestRun t;
  try {
    platform::SystemCommandProcessor(t.real_files)
        .RunCommand("REN MSGAREA.DEF MSGAREA.PRO", t.console);
  } catch (const StepFailure& failure) {
    return failure.number;
  }
  return 0;
}

TEST(SystemCommandProcessor, StartsComspecWithSlashCAndTheCommandAndWaitsForIt) {
  ScratchDir dir;
  dir.Write("CMD.SH", kRecordingScript);
  ::chmod(dir.PathOf("CMD.SH").c_str(), 0755);
  dir.Write("MSGAREA.DEF", "nuevo\r\n");
  const ChangeDir in_dir(dir.Path());
  const ComspecSetting setting(dir.PathOf("CMD.SH"));
  SyncCountingOutput output;
  ScriptedKeyboard keyboard;
  Console console(output, keyboard);
  platform::PosixFileSystem files;
  platform::SystemCommandProcessor(files).RunCommand("REN MSGAREA.DEF MSGAREA.PRO", console);
  EXPECT_EQ(dir.Read("ARGUMENTS"), "/C\nREN MSGAREA.DEF MSGAREA.PRO\n");
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "nuevo\r\n");
  EXPECT_FALSE(dir.Exists("MSGAREA.DEF"));
  EXPECT_EQ(output.syncs, 1);
}

TEST(SystemCommandProcessor, WithoutComspecTheBuiltInOneRenames) {
  for (const std::optional<std::string>& comspec :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScratchDir dir;
    dir.Write("MSGAREA.DEF", "nuevo\r\n");
    const ChangeDir in_dir(dir.Path());
    const ComspecSetting setting(comspec);
    TestRun t;
    platform::SystemCommandProcessor(t.real_files)
        .RunCommand("REN MSGAREA.DEF MSGAREA.PRO", t.console);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), "nuevo\r\n");
  }
}

TEST(SystemCommandProcessor, AProgramThatCannotBeStartedIsIllegalFunctionCall) {
  ScratchDir dir;
  dir.Write("NOEXEC.SH", kRecordingScript);  // not executable
  dir.MakeDir("DIR");
  for (const std::string& comspec :
       {dir.PathOf("NOSUCH.EXE"), dir.PathOf("NOEXEC.SH"), dir.PathOf("DIR"), std::string("sh")}) {
    EXPECT_EQ(FailureNumber(comspec), error::kIllegalFunctionCall) << comspec;
  }
}

}  // namespace
}  // namespace kaldra::testing
