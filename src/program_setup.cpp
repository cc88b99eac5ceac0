// Sets the run up on this machine: the terminal or plain output, the keyboard, the signals.
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "check/check.h"
#include "console/plain_text_view.h"
#include "console/terminal_view.h"
#include "platform/charset.h"
#include "platform/keyboard.h"
#include "platform/posix_file_system.h"
#include "platform/signals.h"
#include "platform/system_command_processor.h"
#include "platform/terminal.h"
#include "program.h"
#include "settings/command_line.h"
#include "run.h"

#ifndef KALDRA_VERSION
#define KALDRA_VERSION "unknown"
#endif

namespace kaldra {
namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// UTF-8, or the locale's own character set when the locale names another one.
GlyphTable LocaleGlyphs() {
  const std::string charset = platform::LocaleCharset();
  if (charset == "UTF-8") return GlyphTable();
  return GlyphTable([&](std::string_view glyph) { return platform::FromUtf8(glyph, charset); });
}

std::unique_ptr<ConsoleOutput> MakeOutput() {
  const auto write = [](std::string_view bytes) { platform::WriteAll(kStdout, bytes); };
  const std::string term = platform::Environment("TERM");
  GlyphTable glyphs = LocaleGlyphs();
  if (!platform::IsTerminal(kStdout) || term.empty() || term == "dumb") {
    return std::make_unique<PlainTextView>(write, true, std::move(glyphs));
  }
  TerminalView::Options options;
  const platform::TerminalSize size = platform::QueryTerminalSize(kStdout);
  if (size.rows > 0 && size.cols > 0) {
    options.rows = size.rows;
    options.cols = size.cols;
  }
  options.linux_console = term == "linux" || term.starts_with("linux-");
  options.colour = platform::Environment("NO_COLOR").empty();  // set to anything: no colour
  return std::make_unique<TerminalView>(write, options, std::move(glyphs));
}

}  // namespace

int KaldraMain(int argc, const char* const* argv) {
  const CommandLine command_line = ParseCommandLine(argc, argv);
  if (!command_line.unknown.empty()) {
    // Nothing is read or written: the option may have been meant to keep the run from it.
    platform::WriteAll(kStderr, "kaldra: unknown option '" + command_line.unknown.front() +
                                    "'; 'kaldra --help' lists the options\n");
    return kExitUsage;
  }
  if (command_line.version) {
    platform::WriteAll(kStdout, std::string("kaldra ") + KALDRA_VERSION + "\n");
    return 0;
  }
  if (command_line.check && !command_line.help) {
    const auto write = [](std::string_view bytes) { platform::WriteAll(kStdout, bytes); };
    platform::PosixFileSystem files;
    return RunCheck(command_line, write, files);
  }

  const bool keys_from_terminal = platform::IsTerminal(kStdin);
  platform::InstallSignalHandlers();
  if (keys_from_terminal) platform::EnterKeyMode(kStdin);

  std::unique_ptr<ConsoleOutput> output = MakeOutput();
  platform::StdinKeyboard keyboard(kStdin, keys_from_terminal,
                                   keys_from_terminal && platform::IsTerminal(kStdout));
  Console console(*output, keyboard);
  platform::PosixFileSystem file_system;
  platform::SystemCommandProcessor command_processor(file_system);
  Run run(console, command_processor, file_system);
  run.errors.SetInterruptionCheck(&platform::ThrowIfInterrupted);

  int exit_code = 0;
  int signal_number = 0;
  try {
    try {
      RunProgram(run, command_line);
    } catch (const StepFailure& failure) {
      // A failure outside every step (the screen itself) cannot be handled.
      run.errors.Fatal(failure);
    } catch (const std::bad_alloc&) {
      run.errors.Fatal(StepFailure{error::kOutOfMemory, "the run"});
    } catch (const std::exception& unexpected) {
      run.errors.Fatal(StepFailure{error::kIllegalFunctionCall, unexpected.what()});
    }
  } catch (const ProgramEnd& end) {
    exit_code = end.exit_code;
  } catch (const Interrupted& interrupted) {
    signal_number = interrupted.signal_number;
  }
  run.files.CloseAllQuietly();
  try {
    console.Finish();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the terminal may be gone
  }
  platform::RestoreKeyMode();
  if (signal_number == 0) signal_number = platform::PendingSignal();
  if (signal_number != 0) platform::DieBySignal(signal_number);
  return exit_code;
}

}  // namespace kaldra
