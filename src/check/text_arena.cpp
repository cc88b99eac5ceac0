/*
 * Copies texts into chunks of 1 MiB that are never resized, so the views handed out hold as long
 * as the arena.
 */
#include "check/text_arena.h"

#include <cstring>

namespace kaldra {

std::string_view TextArena::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > left_) {
    // Only a text that does not fit gets here; the current chunk keeps its room for shorter ones.
    if (text.size() > kChunk / 4) {  // a long text gets room of its own
      long_texts_.push_back(std::make_unique<char[]>(text.size()));
      std::memcpy(long_texts_.back().get(), text.data(), text.size());
      return {long_texts_.back().get(), text.size()};
    }
    chunks_.push_back(std::make_unique<char[]>(kChunk));
    next_ = chunks_.back().get();
    left_ = kChunk;
  }
  char* kept = next_;
  std::memcpy(kept, text.data(), text.size());
  next_ += text.size();
  left_ -= text.size();
  return {kept, text.size()};
}

std::string_view TextArena::KeepShared(std::string_view text) {
  const auto found = shared_.find(text);
  if (found != shared_.end()) return *found;
  const std::string_view kept = Keep(text);
  // The set holds the arena's view, since the caller's bytes may go.
  shared_.insert(kept);
  return kept;
}

}  // namespace kaldra
