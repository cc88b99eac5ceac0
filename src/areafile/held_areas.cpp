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
  const std::optional<std::string_view> texts[kTexts] = {
      record.tag,       record.path,           record.max_messages,
      record.keep_days, record.origin_address, record.description};
  Held held;
  std::size_t bytes = 0;
  bool long_text = false;
  for (std::size_t t = 0; t < kTexts; ++t) {
    if (!texts[t]) continue;
    held.flags = static_cast<std::uint8_t>(held.flags | 1u << t);
    bytes += texts[t]->size();
    long_text = long_text || texts[t]->size() >= kLong;
  }
  const std::size_t sizes_bytes = long_text ? kTexts * sizeof(std::uint32_t) : 0;
  // Room once for all the texts of the area, which are then copied into it.
  char* out = RoomFor(sizes_bytes + bytes);
  if (long_text) {
    for (std::size_t t = 0; t < kTexts; ++t) {
      const std::uint32_t size = texts[t] ? static_cast<std::uint32_t>(texts[t]->size()) : 0;
      std::memcpy(out, &size, sizeof size);
      out += sizeof size;
    }
  }
  held.start = static_cast<std::uint32_t>(out - store_.get());
  for (std::size_t t = 0; t < kTexts; ++t) {
    if (!texts[t]) continue;
    held.sizes[t] = long_text ? kLong : static_cast<std::uint16_t>(texts[t]->size());
    out = CopyBytes(out, *texts[t]);
  }
  if (record.format) held.flags |= kHasFormat;
  if (record.format == MessageFormat::kSquish) held.flags |= kSquish;
  held.local = record.local;
  held.group = record.group;
  held.level_offset = record.level_offset;
  held.marker_division = static_cast<std::uint8_t>(
      marker_division < 0 || marker_division > kPastDivisions ? kPastDivisions : marker_division);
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
    SlotTable::Slot& slot = SlotOf(TagOf(settled_ + i), hashes[i]);
    if (slot.item != SlotTable::kNone) {
      // The same area again: the later line says what it is, the first where it stands.
      Held& first = areas_[slot.item];
      const std::uint8_t marker_division = first.marker_division;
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
  const char* text = store_.get() + held.start;
  const auto next = [&](Text t) {
    const std::string_view piece(text, SizeOf(held, t));
    text += piece.size();
    return piece;
  };
  const auto found = [&](Text t) { return (held.flags & 1u << t) != 0; };
  record.tag = next(kTag);
  record.path = next(kPath);
  if ((held.flags & kHasFormat) != 0) {
    record.format = (held.flags & kSquish) != 0 ? MessageFormat::kSquish : MessageFormat::kMsg;
  }
  record.local = held.local;
  if (found(kMaxMessages)) record.max_messages = next(kMaxMessages);
  if (found(kKeepDays)) record.keep_days = next(kKeepDays);
  if (found(kOriginAddress)) record.origin_address = next(kOriginAddress);
  if (found(kDescription)) record.description = std::string(next(kDescription));
  record.group = held.group;
  record.level_offset = held.level_offset;
  return record;
}

}  // namespace kaldra
