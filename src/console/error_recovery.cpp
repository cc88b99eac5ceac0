/*
 * Turns a failed step into one of three results: skip it, retry it, or end the run by throwing
 * ProgramEnd. Handle lets RunBranch choose by error number; the branches that prompt draw on the
 * console, beep, wait for a key and return kRetry whichever key comes. While handling_ is set, a
 * further failure goes to Fatal instead of to another prompt. EndRun and Fatal never return to
 * their caller.
 */
#include "console/error_recovery.h"

#include <chrono>
#include <string>
#include <thread>

#include "base/screen_texts.h"
#include "console/console.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

// 16 for blinking plus colour 2: on background 0, Console::Attribute makes 0x82 of it.
constexpr int kBlinkingGreen = 18;
constexpr int kYellow = 14;
constexpr int kRed = 4;
constexpr int kBlue = 1;

}  // namespace

ErrorRecovery::ErrorRecovery(Console& console, FileTable& files)
    : console_(&console), files_(&files) {}

Recovery ErrorRecovery::Handle(const StepFailure& failure) {
  if (!installed_ || handling_) Fatal(failure);
  number_ = failure.number;
  handling_ = true;
  Recovery recovery = Recovery::kSkip;
  try {
    recovery = RunBranch(failure);
  } catch (const StepFailure& own_failure) {
    // A failure raised by the branch itself, such as by the console while prompting, ends the run
    // under its own number, not the first one's.
    Fatal(own_failure);
  }
  // Reached only when the branch returns; after a ProgramEnd handling_ stays set.
  handling_ = false;
  number_ = 0;
  return recovery;
}

void ErrorRecovery::ThreeBeeps() {
  for (int i = 0; i < 3; ++i) console_->Beep();
}

void ErrorRecovery::Prompt(int row, int col, std::string_view text, const StepFailure& failure) {
  console_->MoveCursor(row, col);
  console_->SetColour(kBlinkingGreen);
  console_->WriteLine(text);
  console_->Note(FailureInWords(failure));
  ThreeBeeps();
  TakeKey(failure);
}

void ErrorRecovery::EndRun(int status, const StepFailure& failure) {
  files_->CloseAll();
  throw ProgramEnd{status, FailureInWords(failure)};
}

// The key's value does not matter to Prompt. With no input left, the screen shows the keyboard's
// error, but ProgramEnd carries the words of the failure that was being prompted for. Other
// failures go on to Handle, which makes them fatal.
int ErrorRecovery::TakeKey(const StepFailure& failure) {
  try {
    return console_->WaitForKey();
  } catch (const StepFailure& no_key) {
    // No operator to answer: the run gives up, as one who pressed Esc would.
    if (no_key.number == error::kInputPastEnd) Fatal(no_key, kExitGaveUp, &failure);
    throw;
  }
}

Recovery ErrorRecovery::RunBranch(const StepFailure& failure) {
  const int number = failure.number;
  switch (BranchOf(number)) {
    case Branch::kSkip:
      return Recovery::kSkip;

    case Branch::kDiskNotReadyPrompt:
    case Branch::kPaperPrompt:
      Prompt(23, 2,
             BranchOf(number) == Branch::kDiskNotReadyPrompt ? screen::kDiskNotReadyPrompt
                                                             : screen::kPaperPrompt,
             failure);
      console_->MoveCursor(23, 1);
      // Yellow stays the current colour for what is written after the retry.
      console_->SetColour(kYellow);
      console_->WriteLine(std::string(39, ' '));
      return Recovery::kRetry;

    case Branch::kDevicePrompt:
      Prompt(23, 1, screen::kDevicePrompt, failure);
      console_->SetColour(kYellow);
      console_->MoveCursor(23, 1);
      console_->WriteLine(std::string(40, ' '));
      return Recovery::kRetry;

    case Branch::kDiskFullPrompt:
      // The prompt stays on row 23 and later output keeps blinking green.
      Prompt(23, 4, screen::kDiskFullPrompt, failure);
      return Recovery::kRetry;

    case Branch::kBusyCycle: {
      console_->SetColour(kRed, kBlue);
      console_->MoveCursor(1, 1);
      console_->WriteLine(screen::kBusy);
      console_->Note(FailureInWords(failure));
      ThreeBeeps();
      std::optional<int> key;
      try {
        // Looks without waiting: no key, or one other than Esc, means another try, so the cycle
        // repeats while the failure lasts.
        key = console_->LookForKey();
      } catch (const StepFailure& no_key) {
        if (no_key.number == error::kInputPastEnd) Fatal(no_key, kExitGaveUp, &failure);
        throw;
      }
      if (key && *key == KeyboardInput::kEsc) EndRun(kExitGaveUp, failure);
      console_->MoveCursor(1, 1);
      console_->WriteLine(std::string(screen::kBusy.size(), ' '));
      return Recovery::kRetry;
    }

    case Branch::kRefusedFile:
      // Nothing of the run is put in place: the input stops it, as a missing file would.
      console_->MoveCursor(screen::kRefusedFileRow, screen::kRefusedFileCol);
      console_->Write(screen::kRefusedFile);
      console_->WriteLine(failure.file);
      console_->Note(FailureInWords(failure));
      EndRun(kExitInputStopped, failure);

    case Branch::kNotHandled:
      break;
  }
  // Only kNotHandled gets here, as the other branches return or throw.
  console_->MoveCursor(22, 5);
  console_->Write(screen::kNotHandled);
  console_->WriteNumber(number);
  console_->LineEnd();
  EndRun(kExitNotRecovered, failure);
}

void ErrorRecovery::Fatal(const StepFailure& failure) { Fatal(failure, kExitFatal, nullptr); }

void ErrorRecovery::Fatal(const StepFailure& failure, int status, const StepFailure* handled) {
  // Fatal can also start with no failure in work; from here on Handle would send a new one
  // straight back to Fatal.
  handling_ = true;
  try {
    console_->LineEnd();
    std::string message = ErrorText(failure.number);
    if (!failure.place.empty()) message += " in " + failure.place;
    console_->WriteLine(message);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the screen itself may be what failed
  }
  // Outside both try blocks, so the files are closed even when the screen has failed.
  files_->CloseAllQuietly();
  try {
    if (console_->KeysAreInteractive()) {
      console_->LineEnd();
      console_->Write(screen::kFatalKeyPrompt);
      console_->Sync();
      // Sync has shown the prompt by now; keys typed up to the end of this half second are
      // dropped, so that they do not answer it unread.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      console_->DiscardTypedKeys();
      console_->WaitForKey();
      console_->LineEnd();
    }
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to report a failure to
  }
  // Must stay outside the try blocks, whose catch (...) would swallow it.
  throw ProgramEnd{status, handled != nullptr
                               ? FailureInWords(*handled) + " (no key to answer the prompt)"
                               : FailureInWords(failure)};
}

}  // namespace kaldra
