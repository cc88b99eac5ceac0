// The areas the word readings hold from the first pass's reading to its writing: they are
// placed in divisions, named and written only once the whole configuration is read.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/slot_table.h"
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
  // The record, its views into this store (good while it is not changed).
  AreaRecord RecordOf(std::size_t index) const;
  int MarkerDivision(std::size_t index) const { return areas_[index].marker_division; }
  std::string_view TagOf(std::size_t index) const { return TextOf(areas_[index].tag); }
  // The group letter of the area's last -$g option; 0 when it has none.
  char Group(std::size_t index) const { return areas_[index].group; }
  // The offset of the level marker before the area.
  float LevelOffset(std::size_t index) const { return areas_[index].level_offset; }

 private:
  // A text of the store; a piece of no text (none given) has the size kAbsent. Eight bytes, so
  // that a held area fits one cache line.
  static constexpr std::uint32_t kAbsent = UINT32_MAX;
  struct Piece {
    std::uint32_t start = 0;
    std::uint32_t size = kAbsent;
    bool Found() const { return size != kAbsent; }
  };
  struct Held {
    Piece tag, path, max_messages, keep_days, origin_address, description;
    bool has_format = false;
    bool squish = false;  // the format, when it has one: a Squish base, else *.MSG
    bool local = false;
    char group = 0;
    float level_offset = 0;
    float level = 0;
    int marker_division = 0;
  };
  static_assert(sizeof(Held) <= 64, "a held area fills one cache line");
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
  // Copies a text to `out`, within the store, and moves `out` past it.
  Piece Keep(std::string_view text, char*& out) const {
    const Piece piece{static_cast<std::uint32_t>(out - store_.get()),
                      static_cast<std::uint32_t>(text.size())};
    out = CopyBytes(out, text);
    return piece;
  }
  // In line: the areas' texts are asked for many times in each pass over them.
  std::string_view TextOf(const Piece& piece) const {
    return std::string_view(store_.get(), used_).substr(piece.start, piece.size);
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
