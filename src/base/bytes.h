// Copying the short pieces that lines are made of.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace kaldra {

// Copies the bytes to `out` and returns the end of the copy. The pieces of a line are mostly a
// few bytes long: copied in fixed-size steps, which the compiler turns into a few moves,
// instead of a call for each.
inline char* CopyBytes(char* out, std::string_view bytes) {
  const std::size_t n = bytes.size();
  const char* in = bytes.data();
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(out, in, n);
    } else {  // two copies of 16 that overlap in the middle
      std::memcpy(out, in, 16);
      std::memcpy(out + n - 16, in + n - 16, 16);
    }
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n != 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
  return out + n;
}

// `text` becomes `head` followed by `rest`; neither may lie inside `text` itself.
inline void AssignJoined(std::string& text, std::string_view head, std::string_view rest) {
  text.resize(head.size() + rest.size());
  CopyBytes(CopyBytes(text.data(), head), rest);
}

}  // namespace kaldra
