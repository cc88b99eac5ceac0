#include "areafile/held_areas.h"

#include <cstring>
#include <utility>

#include "maximus/area_names.h"

namespace kaldra {

void HeldAreas::Reserve(std::size_t bytes) {
  if (bytes <= room_) return;
  auto store = std::make_unique_for_overwrite<char[]>(bytes);
  if (used_ != 0) std::memcpy(store.get(), store_.get(), used_);
  store_ = std::move(store);
  room_ = bytes;
}

void HeldAreas::ExpectBytes(std::uint64_t bytes) {
  // An area line is rarely shorter than 40 bytes, and its texts are part of it.
  constexpr std::uint64_t kShortestAreaLine = 40;
  const std::uint64_t areas = bytes / kShortestAreaLine;
  Reserve(static_cast<std::size_t>(bytes));
  areas_.reserve(static_cast<std::size_t>(areas));
}

std::uint32_t HeldAreas::HashOf(std::string_view tag) { return SlotTable::Fold(TagHash(tag)); }

SlotTable::Slot& HeldAreas::SlotOf(std::string_view tag, std::uint32_t hash) {
  return by_tag_.Find(hash, [&](std::uint32_t area) { return CompareTags(TagOf(area), tag) == 0; });
}

void HeldAreas::MakeRoom(std::size_t areas) {
  if (by_tag_.Fits(areas)) return;
  by_tag_.Reset(areas);
  for (std::uint32_t i = 0; i < settled_; ++i) {
    const std::uint32_t hash = HashOf(TagOf(i));
    SlotOf(TagOf(i), hash) = {i, hash};
  }
}

void HeldAreas::Hold(const AreaRecord& record, int marker_division) {
  const auto size_of = [](const std::optional<std::string_view>& text) {
    return text ? text->size() : 0;
  };
  // Room once for all the texts of the area, which are then copied into it.
  char* out = RoomFor(record.tag.size() + record.path.size() + size_of(record.max_messages) +
                      size_of(record.keep_days) + size_of(record.origin_address) +
                      (record.description ? record.description->size() : 0));
  Held held;
  held.tag = Keep(record.tag, out);
  held.path = Keep(record.path, out);
  if (record.max_messages) held.max_messages = Keep(*record.max_messages, out);
  if (record.keep_days) held.keep_days = Keep(*record.keep_days, out);
  if (record.origin_address) held.origin_address = Keep(*record.origin_address, out);
  if (record.description) held.description = Keep(*record.description, out);
  held.has_format = record.format.has_value();
  held.squish = record.format == MessageFormat::kSquish;
  held.local = record.local;
  held.group = record.group;
  held.level_offset = record.level_offset;
  held.level = record.level;
  held.marker_division = marker_division;
  areas_.push_back(held);
}

void HeldAreas::Settle() {
  if (settled_ == areas_.size()) return;
  MakeRoom(areas_.size());
  // The hashes first, so that each area's slot is fetched a few areas ahead of its lookup: the
  // slots of a large table lie far apart in memory.
  constexpr std::size_t kFetchAhead = 8;
  std::vector<std::uint32_t> hashes(areas_.size() - settled_);
  for (std::size_t i = 0; i < hashes.size(); ++i) hashes[i] = HashOf(TagOf(settled_ + i));
  std::size_t kept = settled_;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    if (i + kFetchAhead < hashes.size()) by_tag_.Fetch(hashes[i + kFetchAhead]);
    const Held& held = areas_[settled_ + i];
    SlotTable::Slot& slot = SlotOf(TextOf(held.tag), hashes[i]);
    if (slot.item != SlotTable::kNone) {
      // The same area again: the later line says what it is, the first where it stands.
      Held& first = areas_[slot.item];
      const int marker_division = first.marker_division;
      first = held;
      first.marker_division = marker_division;
      continue;
    }
    slot = {static_cast<std::uint32_t>(kept), hashes[i]};
    // Moved down over the areas merged before it; with none, it stays where it is.
    if (kept != settled_ + i) areas_[kept] = held;
    ++kept;
  }
  areas_.resize(kept);
  settled_ = kept;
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
