// Where the operator's keys come from: a terminal, a redirected input, or a script in tests.
#pragma once

#include <optional>

namespace kaldra {

// Keys of the operator. A key is a byte value; a multi-byte key sequence (an arrow, a
// function key) is the single key kSequenceKey.
class KeyboardInput {
 public:
  static constexpr int kEsc = 27;
  static constexpr int kSequenceKey = 256;
  virtual ~KeyboardInput() = default;
  // Blocks until a key is pressed and takes it.
  virtual int WaitForKey() = 0;
  // Takes a waiting key, if there is one, without waiting.
  virtual std::optional<int> LookForKey() = 0;
  // Drops every key typed so far.
  virtual void DiscardTypedKeys() = 0;
  // Whether keys come from the operator at a terminal (not from a redirected input).
  virtual bool IsInteractive() const { return false; }
};

}  // namespace kaldra
