// A table of the indices of items, sought by a hash of their keys: from the hash's slot
// onwards, never more than half full. Each slot keeps its item's hash too, so that a slot of
// another hash is passed over without a look at its item (most often a miss of the cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaldra {

class SlotTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  struct Slot {
    std::uint32_t item = kNone;
    std::uint32_t hash = 0;
  };

  // The 32 bits a table sorts by, from a hash of the key.
  static std::uint32_t Fold(std::size_t hash) {
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
  }

  // Empty, with room for this many items.
  void Reset(std::size_t items) { slots_.assign(SlotsFor(items), Slot{}); }
  // Whether it has room for this many items.
  bool Fits(std::size_t items) const { return SlotsFor(items) <= slots_.size(); }
  bool Empty() const { return slots_.empty(); }
  void Clear() { slots_.clear(); }

  // The slot of the item of this hash that `is_it` (given an item) takes for the one sought, or
  // the free slot where it would go.
  template <class IsIt>
  Slot& Find(std::uint32_t hash, const IsIt& is_it) {
    return slots_[Index(hash, is_it)];
  }
  template <class IsIt>
  const Slot& Find(std::uint32_t hash, const IsIt& is_it) const {
    return slots_[Index(hash, is_it)];
  }

  // Starts the first slot of a hash on its way to the cache, for a lookup soon after: the slots
  // of a large table lie far apart in memory.
  void Fetch(std::uint32_t hash) const {
#if defined(__GNUC__)
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
#else
    (void)hash;
#endif
  }

 private:
  static std::size_t SlotsFor(std::size_t items) {
    std::size_t slots = 16;
    while (slots < 2 * items) slots *= 2;
    return slots;
  }
  template <class IsIt>
  std::size_t Index(std::uint32_t hash, const IsIt& is_it) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const Slot& at = slots_[slot];
      if (at.item == kNone || (at.hash == hash && is_it(at.item))) return slot;
    }
  }

  std::vector<Slot> slots_;
};

}  // namespace kaldra
