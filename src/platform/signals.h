// SIGINT, SIGTERM and SIGHUP end the run in order instead of killing it mid-write.
#pragma once

#include <signal.h>

#include <csignal>

namespace kaldra::platform {

// Catches the three signals (without restarting interrupted calls) and ignores SIGPIPE.
void InstallSignalHandlers();

// The signal caught so far, or 0.
int PendingSignal();

// Not zero once a signal has been caught: a test cheap enough for every step.
const volatile std::sig_atomic_t* PendingSignalFlag();

// Throws Interrupted when a signal has been caught.
void ThrowIfInterrupted();

// Holds SIGINT, SIGTERM and SIGHUP back while it lives: a signal that comes meanwhile is
// honoured once it is gone, for steps that must not be cut apart.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

// Ends the process by the signal, with its default action, so the exit status tells it.
[[noreturn]] void DieBySignal(int signal_number);

}  // namespace kaldra::platform
