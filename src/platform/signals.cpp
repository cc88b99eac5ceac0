/*
 * The handler notes a caught SIGINT, SIGTERM or SIGHUP in one shared number, which ordinary code
 * polls or turns into an Interrupted exception. Nothing sets the number back to 0, so from then on
 * each ThrowIfInterrupted throws. InstallSignalHandlers must run first.
 */
#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "base/failure.h"
#include "platform/terminal.h"

namespace kaldra::platform {
namespace {

volatile std::sig_atomic_t g_pending_signal = 0;

extern "C" void OnSignal(int signal_number) {
  if (g_pending_signal != 0) {
    // A second signal while the first one is being honoured: give up at once.
    RestoreKeyMode();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
  }
  // Reached after a second signal too: raise leaves it pending until its own handler returns, and
  // then it ends the process.
  g_pending_signal = signal_number;
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking reads and waits return with EINTR
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

int PendingSignal() { return g_pending_signal; }

const volatile std::sig_atomic_t* PendingSignalFlag() { return &g_pending_signal; }

void ThrowIfInterrupted() {
  if (g_pending_signal != 0) throw Interrupted{g_pending_signal};
}

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

// Restores the earlier mask, so an inner holder leaves an outer one's signals held.
HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void DieBySignal(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  // A blocked signal would only stay pending, and the process would reach _exit instead.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

}  // namespace kaldra::platform
