// The program's single error handler: it skips a failing step, retries it after an operator
// prompt, retries it until the operator presses Esc, or reports the error and ends the run.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "console/console.h"

namespace kaldra {

class FileTable;

enum class Recovery { kSkip, kRetry };

class ErrorRecovery {
 public:
  ErrorRecovery(Console& console, FileTable& files);

  // Called before every step: where an interrupted run stops (it throws).
  // `pending` is set (not zero) once the run is to stop; `check` then throws.
  void SetInterruptionCheck(void (*check)(), const volatile std::sig_atomic_t* pending = nullptr) {
    interruption_check_ = check;
    pending_ = pending;
  }

  // From here on failures are handled; before, every failure is fatal.
  void Install() { installed_ = true; }
  bool Handling() const { return handling_; }
  int CurrentNumber() const { return number_; }

  // Runs one step of a sequence. A failure goes to the handler, which retries the step from
  // its beginning or skips it; returns whether the step completed. Inline in every caller: it
  // comes once for every line read or written.
  template <class StepFn>
  [[gnu::always_inline]] bool Step(StepFn&& step) {
    BeforeStep();
    for (;;) {
      try {
        step();
        return true;
      } catch (const StepFailure& failure) {
        if (Handle(failure) == Recovery::kSkip) return false;
      }
    }
  }

  // The test of a conditional: a test that fails and is skipped counts as a test that holds.
  template <class TestFn>
  bool Test(TestFn&& test) {
    bool holds = true;
    Step([&] { holds = test(); });
    return holds;
  }

  // The test of a loop. A skipped failure enters the body for that one iteration, except that
  // a loop over a file that never opened ends at its test instead of running without end.
  template <class TestFn>
  bool LoopTest(TestFn&& test) {
    BeforeStep();
    bool holds = true;
    for (;;) {
      try {
        holds = test();
        return holds;
      } catch (const StepFailure& failure) {
        if (Handle(failure) == Recovery::kSkip) return failure.number != error::kBadFileNumber;
      }
    }
  }

  // A failure that a rule found in what it read (a number too large, say): handled as the
  // failure of a step that did nothing. Only for numbers whose branch skips or ends the run; a
  // retry could not change what was read.
  void Report(const StepFailure& failure) {
    Step([&] { throw failure; });
  }

  // Carries out the branch for the failure: returns skip or retry, or ends the run by
  // throwing ProgramEnd.
  Recovery Handle(const StepFailure& failure);

  // A failure that cannot be handled: before installation or while handling.
  [[noreturn]] void Fatal(const StepFailure& failure);

 private:
  // An interrupted run stops here, and the screen catches up with what is waiting.
  // Inline: it comes before every line read or written.
  void BeforeStep() {
    if (interruption_check_ != nullptr && (pending_ == nullptr || *pending_ != 0)) {
      interruption_check_();
    }
    console_->Tick();
  }
  Recovery RunBranch(const StepFailure& failure);
  void Prompt(int row, int col, std::string_view text, const StepFailure& failure);
  // Waits for the key that answers a prompt; an input with no key left ends the run.
  int TakeKey(const StepFailure& failure);
  void ThreeBeeps();
  [[noreturn]] void EndRun(int status, const StepFailure& failure);
  // The fatal end with its status; `handled` is the failure being handled, if any.
  [[noreturn]] void Fatal(const StepFailure& failure, int status, const StepFailure* handled);

  Console* console_;
  FileTable* files_;
  void (*interruption_check_)() = nullptr;
  const volatile std::sig_atomic_t* pending_ = nullptr;
  bool installed_ = false;
  bool handling_ = false;
  int number_ = 0;
};

}  // namespace kaldra
