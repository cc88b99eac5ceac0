// What the bytes written to a terminal hold, for the tests of what the terminal gets.
#pragma once

#include <string>

namespace kaldra::testing {

// Whether the bytes hold a Select Graphic Rendition sequence (colour, blink, reset): CSI ... m.
inline bool HasSgr(const std::string& bytes) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && bytes[end] == 'm') return true;
  }
  return false;
}

}  // namespace kaldra::testing
