#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "base/failure.h"
#include "platform/signals.h"

namespace kaldra::platform {
namespace {

struct SavedMode {
  int fd = -1;
  struct termios modes {};
};
SavedMode g_saved;

}  // namespace

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return IsTerminal(a) && IsTerminal(b) && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

TerminalSize QueryTerminalSize(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

void WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (PendingSignal() != 0) {
      // The run is ending by a signal: a terminal that takes nothing (stopped by Ctrl-S, a
      // pipe no one reads) must not keep it from ending.
      struct pollfd poll_fd {
        fd, POLLOUT, 0
      };
      if (::poll(&poll_fd, 1, 0) != 1 || (poll_fd.revents & POLLOUT) == 0) {
        throw StepFailure{error::kDeviceIoError, "writing to the screen"};
      }
    }
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) {
      ThrowIfInterrupted();  // SIGINT, SIGTERM or SIGHUP: the run ends
      continue;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Another program left the terminal non-blocking: wait until it takes more.
      struct pollfd poll_fd {
        fd, POLLOUT, 0
      };
      ::poll(&poll_fd, 1, 1000);
      ThrowIfInterrupted();
      continue;
    }
    throw StepFailure{error::kDeviceIoError, "writing to the screen"};
  }
}

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: no file of the run can take it later.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void EnterKeyMode(int fd) {
  struct termios modes {};
  if (::tcgetattr(fd, &modes) != 0) return;
  g_saved.modes = modes;
  g_saved.fd = fd;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &modes);
}

void RestoreKeyMode() {
  if (g_saved.fd < 0) return;
  ::tcsetattr(g_saved.fd, TCSANOW, &g_saved.modes);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace kaldra::platform
