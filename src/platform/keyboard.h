// Keys from standard input: a terminal in key mode, or a redirected input read byte by byte.
#pragma once

#include <optional>

#include "platform/keyboard_input.h"

namespace kaldra::platform {

class StdinKeyboard : public KeyboardInput {
 public:
  // `interactive`: standard input and output are both the operator's terminal.
  StdinKeyboard(int fd, bool is_terminal, bool interactive)
      : fd_(fd), is_terminal_(is_terminal), interactive_(interactive) {}

  // Fails with 62 when the input has ended, so a run without an operator never hangs.
  int WaitForKey() override;
  std::optional<int> LookForKey() override;
  void DiscardTypedKeys() override;
  bool IsInteractive() const override { return interactive_; }

 private:
  // Waits up to `timeout_ms` (-1: for ever) for input; honours signals.
  bool Ready(int timeout_ms);
  int ReadByte();
  int ReadKey();

  int fd_;
  bool is_terminal_;
  bool interactive_;
};

}  // namespace kaldra::platform
