/*
 * Sets up a run with default settings and an installed error handler, whose keyboard throws
 * instead of waiting for a key.
 */
#include "check/scratch_run.h"

#include "console/failure.h"

namespace kaldra {

int ScratchRun::NoOperator::WaitForKey() {
  throw StepFailure{error::kInputPastEnd, "waiting for a key during a check"};
}

ScratchRun::ScratchRun() : console_(output_, keyboard_), run_(console_, command_processor_) {
  run_.settings = Settings{};
  run_.privilege_names.Fill();
  run_.errors.Install();
}

}  // namespace kaldra
