/*
 * Serves scripted keys from the front of a queue, failing with the input-past-end error once it is
 * empty, and trims screen rows for comparison.
 */
#include "fake_console.h"

#include "base/failure.h"

namespace kaldra::testing {

int ScriptedKeyboard::WaitForKey() {
  ++waits;
  // The hook runs before the emptiness check, so it can still supply the key this wait takes.
  if (on_wait) on_wait();
  if (keys.empty()) throw StepFailure{error::kInputPastEnd, "waiting for a key (input has ended)"};
  const int key = keys.front();
  keys.pop_front();
  return key;
}

std::optional<int> ScriptedKeyboard::LookForKey() {
  ++looks;
  if (keys.empty()) throw StepFailure{error::kInputPastEnd, "looking for a key (input has ended)"};
  const int key = keys.front();
  keys.pop_front();
  return key;
}

std::string TestRun::Row(int row) const {
  std::string text = console.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace kaldra::testing
