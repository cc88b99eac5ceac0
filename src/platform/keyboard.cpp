#include "platform/keyboard.h"

#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "base/failure.h"
#include "platform/signals.h"

namespace kaldra::platform {
namespace {
// The bytes of a key sequence arrive together; a lone Esc has nothing behind it this soon.
constexpr int kSequenceGapMs = 30;
}  // namespace

bool StdinKeyboard::Ready(int timeout_ms) {
  for (;;) {
    ThrowIfInterrupted();
    struct pollfd poll_fd {
      fd_, POLLIN, 0
    };
    const int count = ::poll(&poll_fd, 1, timeout_ms);
    if (count > 0) return true;
    if (count == 0) return false;
    if (errno != EINTR) throw StepFailure{error::kDeviceIoError, "reading the keyboard"};
  }
}

int StdinKeyboard::ReadByte() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t count = ::read(fd_, &byte, 1);
    if (count == 1) return byte;
    if (count == 0) throw StepFailure{error::kInputPastEnd, "waiting for a key (input has ended)"};
    if (errno == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    if (errno == EAGAIN) {
      Ready(-1);
      continue;
    }
    throw StepFailure{error::kDeviceIoError, "reading the keyboard"};
  }
}

int StdinKeyboard::ReadKey() {
  const int first = ReadByte();
  if (first != kEsc || !is_terminal_) return first;
  if (!Ready(kSequenceGapMs)) return kEsc;
  // Esc [ ... final byte, Esc O x, or Esc and one more key (Alt held down): all one key.
  // A byte that does not follow at once belongs to the next key, so looking for a key never
  // waits for the rest of a sequence that is not coming (Alt and [ typed alone).
  const int second = ReadByte();
  if (second == '[') {
    while (Ready(kSequenceGapMs)) {
      const int next = ReadByte();
      if (next >= 0x40 && next <= 0x7E) break;
    }
  } else if (second == 'O') {
    if (Ready(kSequenceGapMs)) ReadByte();
  }
  return kSequenceKey;
}

int StdinKeyboard::WaitForKey() {
  Ready(-1);
  return ReadKey();
}

std::optional<int> StdinKeyboard::LookForKey() {
  if (!Ready(0)) return std::nullopt;
  return ReadKey();
}

void StdinKeyboard::DiscardTypedKeys() {
  if (is_terminal_) ::tcflush(fd_, TCIFLUSH);
}

}  // namespace kaldra::platform
