// The areas the word readings hold from the first pass's reading to its writing: they are
// placed in divisions, named and written only once the whole configuration is read.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/slot_table.h"
#include "settings/division_list.h"
#include "squish/area_record.h"

namespace kaldra {

// The records of the echo and local areas read, their texts copied into one store. A tag held
// already (in any case, without trailing blanks or tabs) is one area: it keeps its first place
// and the division marker before it, and takes everything else from the later line. The areas
// of one tag are merged by Settle, once the reading is done, all in one sweep: the areas are
// asked for once it has run.
class HeldAreas {
 public:
  HeldAreas() = default;
  // Its index of tags points at the store itself.
  HeldAreas(const HeldAreas&) = delete;
  HeldAreas& operator=(const HeldAreas&) = delete;

  // Room for the areas of a configuration of this many bytes, reserved and not yet used.
  void ExpectBytes(std::uint64_t bytes);
  // `marker_division`: the DIVISION.LST entry the markers had opened (0: none).
  void Hold(const AreaRecord& record, int marker_division);
  // Merges the areas held since the last Settle with those of the same tag before them.
  void Settle();

  std::size_t Count() const {
    assert(settled_ == areas_.size());
    return areas_.size();
  }
  // The record, its views into this store (good while it is not changed). Its level is not
  // held: the placing gives it.
  AreaRecord RecordOf(std::size_t index) const;
  int MarkerDivision(std::size_t index) const { return areas_[index].marker_division; }
  std::string_view TagOf(std::size_t index) const {
    const Held& held = areas_[index];
    return std::string_view(store_.get() + held.start, SizeOf(held, kTag));
  }
  // The group letter of the area's last -$g option; 0 when it has none.
  char Group(std::size_t index) const { return areas_[index].group; }
  // The offset of the level marker before the area.
  float LevelOffset(std::size_t index) const { return areas_[index].level_offset; }

 private:
  // The texts of an area lie one after the other in the store, in this order, from its start;
  // a held area keeps their sizes only. Sixteen bits a size, for the held areas to be small:
  // an area with a longer text, or a tag of kLong bytes (rare: a line of some 64 KiB), keeps
  // the full sizes in the store, as kTexts 32-bit sizes just before its texts, and its tag's
  // size says kLong.
  enum Text : std::size_t {
    kTag,
    kPath,
    kMaxMessages,
    kKeepDays,
    kOriginAddress,
    kDescription,
    kTexts
  };
  static constexpr std::uint16_t kLong = UINT16_MAX;
  // The marker divisions past every DIVISION.LST entry (or below 0) are none for the placing:
  // all of them are kept as this one.
  static constexpr int kPastDivisions = UINT8_MAX;
  // Beside the flags of the texts given (1 << Text) in Held::flags: tag and path always are.
  static constexpr std::uint8_t kHasFormat = 1 << kTexts;
  static constexpr std::uint8_t kSquish = 1 << (kTexts + 1);  // else *.MSG, with a format
  struct Held {
    std::uint32_t start = 0;                    // in the store
    std::array<std::uint16_t, kTexts> sizes{};  // kLong: in the store, before the texts
    std::uint8_t flags = 0;
    bool local = false;
    char group = 0;
    std::uint8_t marker_division = 0;
    float level_offset = 0;
  };
  static_assert(sizeof(Held) <= 24, "eight held areas fit three cache lines");
  static_assert(DivisionList::kCapacity < kPastDivisions);
  // Keeps the texts of an area whose sizes are long, and says so in `held`.
  void KeepLong(const AreaRecord& record, Held& held);
  // The size of an area's text; in line: the tags are asked for many times in each pass.
  std::size_t SizeOf(const Held& held, Text text) const {
    if (held.sizes[kTag] != kLong) return held.sizes[text];
    std::uint32_t size;
    std::memcpy(&size, store_.get() + held.start - (kTexts - text) * sizeof size, sizeof size);
    return size;
  }
  // Room for this many bytes of texts in all, the texts held kept.
  void Reserve(std::size_t bytes);
  // Room for this many bytes at the end of the store's bytes used, which now include them. In
  // line: it is taken for every area.
  char* RoomFor(std::size_t bytes) {
    if (room_ - used_ < bytes) Reserve(std::max(used_ + bytes, 2 * room_));
    char* const room = store_.get() + used_;
    used_ += bytes;
    return room;
  }

  static std::uint32_t HashOf(std::string_view tag);
  // The slot of the area with this tag, or the free slot where it would go.
  SlotTable::Slot& SlotOf(std::string_view tag, std::uint32_t hash);
  // Room for this many areas in the table, which then holds the settled ones.
  void MakeRoom(std::size_t areas);

  // The texts of the areas: the first `used_` of its `room_` bytes. Room that is never filled
  // with zeros: the texts of each area are copied into it as soon as it is taken.
  std::unique_ptr<char[]> store_;
  std::size_t room_ = 0;
  std::size_t used_ = 0;
  std::vector<Held> areas_;
  // The areas by their tags, compared as Squish compares them.
  SlotTable by_tag_;
  std::size_t settled_ = 0;  // the areas_ in by_tag_, each of its own tag
};

// A NetArea line read by words, its path copied: the NETMAIL blocks come first.
struct HeldNetMail {
  std::string path;
  MessageFormat format = MessageFormat::kMsg;
};

}  // namespace kaldra
