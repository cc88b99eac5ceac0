#include "areafile/held_areas.h"

#include "maximus/area_names.h"

namespace kaldra {

HeldAreas::Piece HeldAreas::Keep(std::string_view text) {
  const Piece piece{static_cast<std::uint32_t>(store_.size()),
                    static_cast<std::uint32_t>(text.size())};
  store_.append(text);
  return piece;
}

std::string_view HeldAreas::TextOf(const Piece& piece) const {
  return std::string_view(store_).substr(piece.start, piece.size);
}

void HeldAreas::ExpectBytes(std::uint64_t bytes) {
  // An area line is rarely shorter than 40 bytes, and its texts are part of it.
  constexpr std::uint64_t kShortestAreaLine = 40;
  const std::uint64_t areas = bytes / kShortestAreaLine;
  store_.reserve(static_cast<std::size_t>(bytes));
  areas_.reserve(static_cast<std::size_t>(areas));
  // Half the lines may be areas of the same tag twice: the table fills up to half.
  MakeRoom(static_cast<std::size_t>(areas / 2));
}

std::uint32_t HeldAreas::HashOf(std::string_view tag) {
  const std::size_t hash = TagHash(tag);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t HeldAreas::SlotOf(std::string_view tag, std::uint32_t hash) const {
  const std::size_t mask = by_tag_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& at = by_tag_[slot];
    if (at.area == kNoArea) return slot;
    if (at.hash == hash && CompareTags(TagOf(at.area), tag) == 0) return slot;
  }
}

void HeldAreas::MakeRoom(std::size_t areas) {
  std::size_t slots = 16;
  while (slots < 2 * areas) slots *= 2;
  if (slots <= by_tag_.size()) return;
  by_tag_.assign(slots, Slot{});
  for (std::uint32_t i = 0; i < areas_.size(); ++i) {
    const std::uint32_t hash = HashOf(TagOf(i));
    by_tag_[SlotOf(TagOf(i), hash)] = {i, hash};
  }
}

void HeldAreas::Hold(const AreaRecord& record, int marker_division) {
  Held held;
  held.tag = Keep(record.tag);
  held.path = Keep(record.path);
  if (record.max_messages) held.max_messages = Keep(*record.max_messages);
  if (record.keep_days) held.keep_days = Keep(*record.keep_days);
  if (record.origin_address) held.origin_address = Keep(*record.origin_address);
  if (record.description) held.description = Keep(*record.description);
  held.has_format = record.format.has_value();
  held.squish = record.format == MessageFormat::kSquish;
  held.local = record.local;
  held.group = record.group;
  held.level_offset = record.level_offset;
  held.level = record.level;
  held.marker_division = marker_division;
  if (2 * (areas_.size() + 1) > by_tag_.size()) MakeRoom(2 * (areas_.size() + 1));
  const std::uint32_t hash = HashOf(record.tag);
  const std::size_t slot = SlotOf(record.tag, hash);
  if (by_tag_[slot].area != kNoArea) {
    // The same area again: the later line says what it is, the first where it stands.
    Held& first = areas_[by_tag_[slot].area];
    held.marker_division = first.marker_division;
    first = held;
    return;
  }
  by_tag_[slot] = {static_cast<std::uint32_t>(areas_.size()), hash};
  areas_.push_back(held);
}

AreaRecord HeldAreas::RecordOf(std::size_t index) const {
  const Held& held = areas_[index];
  AreaRecord record;
  record.tag = TextOf(held.tag);
  record.path = TextOf(held.path);
  if (held.has_format) record.format = held.squish ? MessageFormat::kSquish : MessageFormat::kMsg;
  record.local = held.local;
  if (held.max_messages.Found()) record.max_messages = TextOf(held.max_messages);
  if (held.keep_days.Found()) record.keep_days = TextOf(held.keep_days);
  if (held.origin_address.Found()) record.origin_address = TextOf(held.origin_address);
  if (held.description.Found()) record.description = std::string(TextOf(held.description));
  record.group = held.group;
  record.level = held.level;
  record.level_offset = held.level_offset;
  return record;
}

}  // namespace kaldra
