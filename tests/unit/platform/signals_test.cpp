#include "platform/signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <cstdlib>

#include "base/failure.h"

namespace kaldra::platform {
namespace {

TEST(Signals, ASignalIsHonouredAtTheNextStepAndHeldSignalsWaitTillTheyAreLetGo) {
  // In a process of its own: a caught signal stays caught for the rest of the process, and the
  // tests that run after this one in the same process must not see it. Each failed check sets
  // a bit of the exit status.
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        int failed = 0;
        {
          const HeldSignals held;
          ::raise(SIGTERM);
          if (PendingSignal() != 0) failed |= 1;  // the delete and the rename are never cut apart
          try {
            ThrowIfInterrupted();
          } catch (...) {
            failed |= 2;
          }
        }
        if (PendingSignal() != SIGTERM) failed |= 4;
        try {
          ThrowIfInterrupted();
          failed |= 8;  // no interruption
        } catch (const Interrupted& interrupted) {
          if (interrupted.signal_number != SIGTERM) failed |= 16;
        }
        std::_Exit(failed);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kaldra::platform
