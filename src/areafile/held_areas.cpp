/*
 * Packs the texts of each area into one growing byte store and keeps a small entry with their
 * offset and sizes. Hold only appends, so areas of the same tag stay separate until Settle looks
 * up each new tag in the hash table and merges them into one entry. That sweep can change indices,
 * so they are to be taken after it. RecordOf then rebuilds a record from an entry, walking the
 * texts in the order they were stored.
 */
#include "areafile/held_areas.h"

#include <cstring>
#include <utility>

#include "maximus/area_names.h"

namespace kaldra {

// Entries hold offsets, so they survive the move to a larger block; pointers and views into the
// old block do not.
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
  // A configuration of 4000 bytes gets room for 100 areas; this is an estimate, and more areas
  // only make the vector grow.
  const std::uint64_t areas = bytes / kShortestAreaLine;
  Reserve(static_cast<std::size_t>(bytes));
  areas_.reserve(static_cast<std::size_t>(areas));
}

std::uint32_t HeldAreas::HashOf(std::string_view tag) { return SlotTable::Fold(TagHash(tag)); }

SlotTable::Slot& HeldAreas::SlotOf(std::string_view tag, std::uint32_t hash) {
  return by_tag_.Find(hash, [&](std::uint32_t area) { return CompareTags(TagOf(area), tag) == 0; });
}

// The reset drops the old slots, so the settled areas are entered again under their indices; those
// not yet settled are left for Settle to enter or merge.
void HeldAreas::MakeRoom(std::size_t areas) {
  if (by_tag_.Fits(areas)) return;
  by_tag_.Reset(areas);
  for (std::uint32_t i = 0; i < settled_; ++i) {
    const std::uint32_t hash = HashOf(TagOf(i));
    SlotOf(TagOf(i), hash) = {i, hash};
  }
}

void HeldAreas::Hold(const AreaRecord& record, int marker_division) {
  const auto size_of = [](const auto& text) -> std::size_t { return text ? text->size() : 0; };
  const std::size_t sizes[kTexts] = {record.tag.size(),
                                     record.path.size(),
                                     size_of(record.max_messages),
                                     size_of(record.keep_days),
                                     size_of(record.origin_address),
                                     size_of(record.description)};
  Held held;
  // A tag of kLong bytes would say its sizes are long; the other sizes take all 16 bits.
  if (sizes[kTag] >= kLong || ((sizes[kPath] | sizes[kMaxMessages] | sizes[kKeepDays] |
                                sizes[kOriginAddress] | sizes[kDescription]) >>
                               16) != 0) {
    KeepLong(record, held);
  } else {
    // Room once for all the texts of the area, which are then copied into it.
    char* out = RoomFor(sizes[kTag] + sizes[kPath] + sizes[kMaxMessages] + sizes[kKeepDays] +
                        sizes[kOriginAddress] + sizes[kDescription]);
    held.start = static_cast<std::uint32_t>(out - store_.get());
    // The flag tells a text given empty from one not given, as both have size 0.
    const auto keep = [&](Text t, std::string_view text) {
      held.sizes[t] = static_cast<std::uint16_t>(text.size());
      held.flags = static_cast<std::uint8_t>(held.flags | 1u << t);
      out = CopyBytes(out, text);
    };
    // RecordOf finds each text by adding up the sizes before it, so they must be stored in the
    // order of Text.
    keep(kTag, record.tag);
    keep(kPath, record.path);
    if (record.max_messages) keep(kMaxMessages, *record.max_messages);
    if (record.keep_days) keep(kKeepDays, *record.keep_days);
    if (record.origin_address) keep(kOriginAddress, *record.origin_address);
    if (record.description) keep(kDescription, *record.description);
  }
  if (record.format) held.flags |= kHasFormat;
  if (record.format == MessageFormat::kSquish) held.flags |= kSquish;
  held.local = record.local;
  held.group = record.group;
  held.level_offset = record.level_offset;
  // Both -1 and 300 become 255, so the number fits its byte.
  held.marker_division = static_cast<std::uint8_t>(
      marker_division < 0 || marker_division > kPastDivisions ? kPastDivisions : marker_division);
  areas_.push_back(held);
}

void HeldAreas::KeepLong(const AreaRecord& record, Held& held) {
  const std::optional<std::string_view> texts[kTexts] = {
      record.tag,       record.path,           record.max_messages,
      record.keep_days, record.origin_address, record.description};
  std::size_t bytes = 0;
  for (std::size_t t = 0; t < kTexts; ++t) {
    if (!texts[t]) continue;
    held.flags = static_cast<std::uint8_t>(held.flags | 1u << t);
    bytes += texts[t]->size();
  }
  // The full sizes, then the texts.
  char* out = RoomFor(kTexts * sizeof(std::uint32_t) + bytes);
  for (std::size_t t = 0; t < kTexts; ++t) {
    const std::uint32_t size = texts[t] ? static_cast<std::uint32_t>(texts[t]->size()) : 0;
    std::memcpy(out, &size, sizeof size);
    out += sizeof size;
  }
  // The start lies past the 24 bytes of sizes, so SizeOf finds the path's size at start - 20. A
  // text not given has a 0 there, which keeps these places fixed.
  held.start = static_cast<std::uint32_t>(out - store_.get());
  held.sizes.fill(kLong);
  for (std::size_t t = 0; t < kTexts; ++t) {
    if (texts[t]) out = CopyBytes(out, *texts[t]);
  }
}

void HeldAreas::Settle() {
  if (settled_ == areas_.size()) return;
  MakeRoom(areas_.size());
  // The hashes first, so that each area's slot is fetched a few areas ahead of its lookup: the
  // slots of a large table lie far apart in memory.
  constexpr std::size_t kFetchAhead = 8;
  std::vector<std::uint32_t> hashes(areas_.size() - settled_);
  for (std::size_t i = 0; i < hashes.size(); ++i) hashes[i] = HashOf(TagOf(settled_ + i));
  // With tags A, B, a, C and nothing settled, the third merges into index 0, C moves from 3 to 2
  // and `kept` ends at 3. As `kept` never passes the area being read, no unread entry is
  // overwritten.
  std::size_t kept = settled_;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    if (i + kFetchAhead < hashes.size()) by_tag_.Fetch(hashes[i + kFetchAhead]);
    const Held& held = areas_[settled_ + i];
    SlotTable::Slot& slot = SlotOf(TagOf(settled_ + i), hashes[i]);
    if (slot.item != SlotTable::kNone) {
      // The same area again: the later line says what it is, the first where it stands.
      Held& first = areas_[slot.item];
      const std::uint8_t marker_division = first.marker_division;
      // An option the later line lacks is dropped as well; the replaced texts stay in the store,
      // unused.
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
  // Each call steps past its text, so the calls must follow the order of Text; one not given has
  // size 0 and can be skipped.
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
  // The description is copied into a string of its own, while the other texts stay views into the
  // store.
  if (found(kDescription)) record.description = std::string(next(kDescription));
  record.group = held.group;
  record.level_offset = held.level_offset;
  return record;
}

}  // namespace kaldra
