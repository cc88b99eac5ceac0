// Sets the run up on this machine: the terminal or plain output, the keyboard, the signals.
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "areafile/area_file.h"
#include "base/screen_texts.h"
#include "board_compile.h"
#include "check/area_file_diff.h"
#include "check/check.h"
#include "check/report.h"
#include "console/plain_text_view.h"
#include "console/terminal_view.h"
#include "platform/charset.h"
#include "platform/keyboard.h"
#include "platform/posix_file_system.h"
#include "platform/signals.h"
#include "platform/system_command_processor.h"
#include "platform/terminal.h"
#include "preview.h"
#include "program.h"
#include "run.h"
#include "run_log.h"
#include "settings/command_line.h"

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

std::unique_ptr<ConsoleOutput> MakeOutput(bool& on_terminal) {
  const auto write = [](std::string_view bytes) { platform::WriteAll(kStdout, bytes); };
  const std::string term = platform::Environment("TERM");
  GlyphTable glyphs = LocaleGlyphs();
  // Plain lines beep without a pause: off a terminal no one waits for the tone to end.
  if (!platform::IsTerminal(kStdout) || term.empty() || term == "dumb") {
    return std::make_unique<PlainTextView>(write, false, std::move(glyphs));
  }
  const platform::TerminalSize size = platform::QueryTerminalSize(kStdout);
  if (size.rows > 0 && size.cols > 0 &&
      (size.rows < Console::kRows || size.cols < Console::kCols)) {
    // The screen's prompts would stand off the terminal while the run waits for a key.
    write("kaldra: the terminal has " + std::to_string(size.cols) + " columns and " +
          std::to_string(size.rows) + " rows, fewer than 80 by 25: plain lines instead\n");
    return std::make_unique<PlainTextView>(write, true, std::move(glyphs));
  }
  on_terminal = true;
  TerminalView::Options options;
  if (size.rows > 0 && size.cols > 0) {
    options.rows = size.rows;
    options.cols = size.cols;
  }
  options.linux_console = term == "linux" || term.starts_with("linux-");
  options.colour = platform::Environment("NO_COLOR").empty();  // set to anything: no colour
  return std::make_unique<TerminalView>(write, options, std::move(glyphs));
}

// The long help: the switches as the help screen shows them, then the long options and the
// exit statuses.
std::string LongHelp() {
  std::string text =
      "Usage: kaldra [-I] [-D] [-F] [--unix | --words] [--check [--verbose] [--diff]]\n\n";
  for (const std::string_view line : screen::kHelpLines)
    text += Shown(line, std::string::npos) + "\n";
  text +=
      "\n"
      "Long options (anywhere on the command line; they never count as -I, -D or -F):\n"
      "  --unix        a board on Unix: LF lines, no trailing blanks, no MSGAREA.DEF, no command\n"
      "                processor; implies --words\n"
      "                (KALDRA.CTL: Unix_Board Yes)\n"
      "  --words       read SQUISH.CFG and the echolist by words, as the tosser reads them\n"
      "                (KALDRA.CTL: Read_Words Yes)\n"
      "  --no-unix, --no-words   the same turned off, whatever KALDRA.CTL says\n"
      "  --renumber    read by words: name the areas by position and write MSGAREA.NUM anew\n"
      "  --check       read the files as the run would and tell what it will do; writes nothing\n"
      "  --verbose     with --check: the notes too\n"
      "  --diff        with --check: what the run would change in MSGAREA.PRO\n"
      "  -h, --help    this help\n"
      "  --version     the version\n"
      "  ?             the help screen\n"
      "\n"
      "Exit status of a run:\n"
      "  0    every file asked for is complete and in place (or the help or version was shown)\n"
      "  1    the input stopped it, and nothing was put in place: KALDRA.CTL or the Squish\n"
      "       configuration missing, a path without an end, the echolist missing with -D, a\n"
      "       file with LF line ends read without --unix, another run holding the folder,\n"
      "       another user's link or file under a name the run writes, an input that is no\n"
      "       plain file or is larger than 64 MiB, too many included files, no echo area\n"
      "       read by words while MSGAREA.PRO has some\n"
      "  2    the operator gave up at a prompt (Esc), or no key was left to answer one\n"
      "  3    an error that is not recovered, or MSGAREA.PRO not replaced by the REN (kaldra\n"
      "       then renames a complete MSGAREA.DEF itself)\n"
      "  4    every file is in place, but the board's compile (Board_Compile) was put off:\n"
      "       callers were on line (active*.bbs in Board_Path) for all of Board_Wait; it\n"
      "       stays owed (KALDRA.PND) and the next run tries again\n"
      "  5    every file is in place, but the board's compile failed (a non-zero status, a\n"
      "       signal, an Error, Warning, Unknown statement or Fatal line) or was refused\n"
      "       (KALDRA.CTL not the user's or root's, or writable by others); it stays owed\n"
      "  6    read by words, a division would need a seventh digit: nothing was written\n"
      "  64   a usage error (an unknown option); nothing was read or written\n"
      "  255  a failure that cannot be handled at all\n"
      "Exit status of --check: 0 no error or warning, 1 warnings, 2 errors or a missing file,\n"
      "64 a usage error.\n"
      "\n"
      "Read by words (--words, --unix), a file that holds the same bytes as the one in place\n"
      "is not replaced: it keeps its inode and time, and owes the board no compile.\n"
      "KALDRA.CTL's Board_Compile, Board_Path, Board_Wait and Log_File: 'man kaldra'.\n";
  return text;
}

// The run's mode and switches in words, for the log.
std::string RunInWords(const Run& run, const CommandLine& command_line) {
  std::string text = std::string("kaldra ") + KALDRA_VERSION + ": " +
                     (run.mode.unix_board   ? "a Unix board"
                      : run.mode.read_words ? "read by words"
                                            : "read by columns");
  if (run.switches.PrefixGroupName) text += " -I";
  if (run.switches.UseDescriptions) text += " -D";
  if (run.switches.WriteTitleList) text += " -F";
  (void)command_line;
  return text;
}

// What follows a run once its files are closed: the board's compile, when one is due, and the
// lines of the log. Changes the exit status when the compile fails or is put off.
void FollowTheRun(Run& run, const CommandLine& command_line, int& exit_code, std::string& why) {
  FileSystem& files = run.steps.Files();
  RunLog log;
  bool logged = false;  // the failure's line is in the log already
  log.Add(kLogBegin, RunInWords(run, command_line));
  if (exit_code == 0) {
    const FileFacts now = files.Facts(std::string(kAreaFileName));
    // Read by words an unchanged file stays: it is the same file. By columns every complete
    // run replaces it.
    const bool replaced = !run.mode.read_words || !SameFile(now, run.area_file_before);
    if (!run.settings.Log_File.empty()) {
      if (!replaced) {
        log.Add(kLogDetail, "MSGAREA.PRO unchanged, left as it was");
      } else {
        const AreaChanges changes = ChangesOfAreas(
            run.area_file_before_areas, ReadAreasOfFile(files, std::string(kAreaFileName)));
        for (const auto& [what, tags] :
             {std::pair{"added", &changes.added}, std::pair{"removed", &changes.removed},
              std::pair{"renamed", &changes.renamed}}) {
          for (const std::string& tag : *tags) log.Add(kLogChange, std::string(what) + ": " + tag);
        }
        log.Add(kLogDetail, "MSGAREA.PRO replaced: " + std::to_string(changes.added.size()) +
                                " added, " + std::to_string(changes.removed.size()) + " removed, " +
                                std::to_string(changes.renamed.size()) + " renamed");
      }
    }
    const CompileClock clock{[] { return std::chrono::steady_clock::now(); },
                             [](std::chrono::milliseconds pause) {
                               std::this_thread::sleep_for(pause);
                               platform::ThrowIfInterrupted();
                             }};
    const CompileEnd compiled =
        CompileTheBoard(run, replaced, run.control_file_name, files.User(), log, clock);
    if (compiled.status != 0) {
      // The compile's own lines in the log say it already.
      exit_code = compiled.status;
      why = compiled.why;
      logged = true;
    }
  }
  if (exit_code != 0 && !why.empty() && !logged) log.Add(kLogFailure, why);
  if (run.settings.Log_File.empty()) return;
  const std::string failed = log.AppendTo(files, run.settings.Log_File, run.mode.Ends());
  if (!failed.empty()) {
    // A log that cannot be written costs this line, never the run.
    try {
      platform::WriteAll(kStderr, "kaldra: the log " + Shown(failed, std::string::npos) + "\n");
    } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): standard error is gone
    }
  }
}

}  // namespace

int KaldraMain(int argc, const char* const* argv) {
  platform::OpenMissingStandardStreams();
  const CommandLine command_line = ParseCommandLine(argc, argv);
  if (!command_line.unknown.empty()) {
    // Nothing is read or written: the option may have been meant to keep the run from it.
    platform::WriteAll(kStderr, "kaldra: unknown option '" + command_line.unknown.front() +
                                    "'; 'kaldra --help' lists the options\n");
    return kExitUsage;
  }
  if (command_line.help) {
    platform::WriteAll(kStdout, LongHelp());
    return 0;
  }
  if (command_line.version) {
    platform::WriteAll(kStdout, std::string("kaldra ") + KALDRA_VERSION + "\n");
    return 0;
  }
  if (command_line.check) {
    // The findings go out in pieces of 64 KiB, not a write for each line.
    std::string pending;
    const auto write = [&pending](std::string_view bytes) {
      pending += bytes;
      if (pending.size() < 65536) return;
      platform::WriteAll(kStdout, pending);
      pending.clear();
    };
    platform::PosixFileSystem files;
    int status = kCheckErrors;
    try {
      status = RunCheck(command_line, write, files, ThisMachine());
    } catch (...) {
      platform::WriteAll(kStdout, pending);
      throw;
    }
    platform::WriteAll(kStdout, pending);
    return status;
  }

  const bool keys_from_terminal = platform::IsTerminal(kStdin);
  platform::InstallSignalHandlers();
  if (keys_from_terminal) platform::EnterKeyMode(kStdin);

  bool screen_on_terminal = false;
  std::unique_ptr<ConsoleOutput> output = MakeOutput(screen_on_terminal);
  platform::StdinKeyboard keyboard(kStdin, keys_from_terminal,
                                   keys_from_terminal && platform::IsTerminal(kStdout));
  Console console(*output, keyboard);
  platform::PosixFileSystem file_system;
  platform::SystemCommandProcessor command_processor(file_system);
  Run run(console, command_processor, file_system);
  run.errors.SetInterruptionCheck(&platform::ThrowIfInterrupted, platform::PendingSignalFlag());

  int exit_code = 0;
  std::string why;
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
    why = end.why;
  } catch (const Interrupted& interrupted) {
    signal_number = interrupted.signal_number;
  }
  run.files.CloseAllQuietly();
  if (exit_code == 0 && signal_number == 0 && !run.files.LineFeedsOnly().empty()) {
    // Read by the DOS rules as one line: the run did not read what the file says.
    exit_code = kExitInputStopped;
    why = LineFeedsOnlyReason(run.files.LineFeedsOnly().front());
  }
  if (signal_number == 0 && !run.control_file_name.empty()) {
    try {
      FollowTheRun(run, command_line, exit_code, why);
    } catch (const ProgramEnd& end) {
      exit_code = end.exit_code;
      why = end.why;
    } catch (const Interrupted& interrupted) {
      signal_number = interrupted.signal_number;
    }
  }
  try {
    console.Finish();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the terminal may be gone
  }
  platform::RestoreKeyMode();
  if (signal_number == 0) signal_number = platform::PendingSignal();
  if (signal_number != 0) platform::DieBySignal(signal_number);
  // The screen says it all on the terminal it is drawn on; anywhere else (a pipe, a file,
  // cron's mail) one line tells a failed end.
  if (exit_code != 0 && !why.empty() &&
      !(screen_on_terminal && platform::SameTerminal(kStdout, kStderr))) {
    try {
      platform::WriteAll(kStderr, "kaldra: " + Shown(why, std::string::npos) + "\n");
    } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): standard error is gone
    }
  }
  return exit_code;
}

}  // namespace kaldra
