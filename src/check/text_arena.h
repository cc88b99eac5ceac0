// The texts the check keeps for every area until its later checks have read them, kept
// together: each is a view that stays valid as long as the arena, and the lines most areas
// share (Style, Origin, Renum) are kept once.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kaldra {

class TextArena {
 public:
  // A copy of the text.
  std::string_view Keep(std::string_view text);
  // The same, one copy for equal texts.
  std::string_view KeepShared(std::string_view text);

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::vector<std::unique_ptr<char[]>> long_texts_;
  std::size_t left_ = 0;  // room at the end of the last chunk
  char* next_ = nullptr;
  std::unordered_set<std::string_view> shared_;
};

}  // namespace kaldra
