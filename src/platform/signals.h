// SIGINT, SIGTERM and SIGHUP end the run in order instead of killing it mid-write.
#pragma once

namespace kaldra::platform {

// Catches the three signals (without restarting interrupted calls) and ignores SIGPIPE.
void InstallSignalHandlers();

// The signal caught so far, or 0.
int PendingSignal();

// Throws Interrupted when a signal has been caught.
void ThrowIfInterrupted();

// Ends the process by the signal, with its default action, so the exit status tells it.
[[noreturn]] void DieBySignal(int signal_number);

}  // namespace kaldra::platform
