#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "base/failure.h"

namespace kaldra::platform {
namespace {

TEST(Signals, ASignalIsHonouredAtTheNextStepAndHeldSignalsWaitTillTheyAreLetGo) {
  InstallSignalHandlers();
  {
    const HeldSignals held;
    ::raise(SIGTERM);
    EXPECT_EQ(PendingSignal(), 0);  // the delete and the rename are never cut apart
    EXPECT_NO_THROW(ThrowIfInterrupted());
  }
  EXPECT_EQ(PendingSignal(), SIGTERM);
  try {
    ThrowIfInterrupted();
    FAIL() << "no interruption";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number, SIGTERM);
  }
}

}  // namespace
}  // namespace kaldra::platform
