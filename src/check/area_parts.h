// The parts of the area file the check keeps from the configuration's check for the checks of
// the areas after it: each division line and block the first pass writes, with the lines of
// the input they come from.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string_view>

#include "check/check_state.h"
#include "check/text_arena.h"
#include "maximus/area_block.h"

namespace kaldra {

// The lines of an area's block that the check quotes and weighs, as the first pass writes them,
// kept in the check's TextArena.
struct QuotedBlock {
  std::string_view TagLine;
  std::string_view PathLine;
  std::string_view StyleLine;
  std::string_view OriginLine;
  std::string_view RenumLine;
  std::string_view RenumDaysLine;  // empty when the block has none

  QuotedBlock() = default;
  QuotedBlock(const AreaBlock& block, TextArena& texts)
      : TagLine(texts.Keep(block.TagLine)),
        PathLine(texts.Keep(block.PathLine)),
        StyleLine(texts.KeepShared(block.StyleLine)),
        OriginLine(texts.KeepShared(block.OriginLine)),
        RenumLine(texts.KeepShared(block.RenumLine)),
        RenumDaysLine(texts.KeepShared(block.RenumDaysLine)) {}
};

// The Desc line of an area's block and the line its description comes from.
struct AreaDesc {
  std::string_view line;
  std::uint32_t prefix = 0;  // characters before the description: "Desc " and the prefix
  Place from;
};

// A part of the area file, in the order the first pass writes them: a division line, the block
// of an echo or local area, or a NETMAIL block. Its texts are kept in the check's TextArena, so
// that a board of many areas takes little room.
struct AreaFileLine {
  enum class Kind : std::uint8_t { kDivision, kEchoArea, kNetMail };
  Kind kind = Kind::kEchoArea;
  // A finding about the line already says what the board's compiler makes of these lines.
  bool origin_noted = false;
  bool renum_noted = false;
  std::uint32_t desc_prefix = 0;  // characters before the description: "Desc " and the prefix
  std::uint32_t read_order = 0;   // its place among the parts as the configuration gives them
  Place where;            // the DIVISION.LST line of a division, else the configuration's line
  std::string_view text;  // the division line or the Tag line
  std::string_view
      tag_as_written;  // an echo area's tag as the line writes it, when the run reads another
  // An echo or local area: its block as the first pass writes it, with its Desc line, and the
  // lines its parts come from. A NETMAIL block: its Path and Style lines.
  QuotedBlock block;
  std::string_view desc_line;
  Place desc_from;            // the description
  Place division;             // the division line, which gives the prefix (line 0: none)
  Place origin_address_from;  // -p, or the Address line
  Place renum_from;           // -$m or -$d, or the Renum line
  Place placed_by;            // read by words: the Area_Division line that places it (0: none)

  // The Desc line the first pass writes. (The fields stay apart: grouped, their padding would
  // make every part of a board of many areas larger.)
  AreaDesc Desc() const { return {desc_line, desc_prefix, desc_from}; }
};

// The parts of the area file as the check keeps them: a deque in room of its own, let go to the
// system at once when the parts have told what they tell (a board of many areas fills tens of
// megabytes with them, which the run in memory then needs).
class AreaParts {
 public:
  using List = std::pmr::deque<AreaFileLine>;
  AreaParts() { list_.emplace(room_.get()); }
  AreaParts(const AreaParts&) = delete;
  AreaParts& operator=(const AreaParts&) = delete;
  // The parts move with their room; those moved from are left without either, to be destroyed
  // or given others.
  AreaParts(AreaParts&& other) noexcept
      : room_(std::move(other.room_)), list_(std::move(other.list_)) {
    other.list_.reset();
  }
  AreaParts& operator=(AreaParts&& other) noexcept {
    list_.reset();  // the parts go before their room
    room_ = std::move(other.room_);
    list_ = std::move(other.list_);
    other.list_.reset();
    return *this;
  }

  List::iterator begin() { return list_->begin(); }
  List::iterator end() { return list_->end(); }
  List::const_iterator begin() const { return list_->begin(); }
  List::const_iterator end() const { return list_->end(); }
  std::size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  AreaFileLine& back() { return list_->back(); }
  void push_back(const AreaFileLine& part) { list_->push_back(part); }
  void pop_back() { list_->pop_back(); }
  // Lets every part and the room they took go.
  void Release() {
    list_.reset();
    room_->release();
    list_.emplace(room_.get());
  }

 private:
  std::unique_ptr<std::pmr::monotonic_buffer_resource> room_ =
      std::make_unique<std::pmr::monotonic_buffer_resource>();
  std::optional<List> list_;
};

}  // namespace kaldra
