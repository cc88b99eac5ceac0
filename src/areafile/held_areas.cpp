#include "areafile/held_areas.h"

#include "maximus/area_names.h"

namespace kaldra {

HeldAreas::Piece HeldAreas::Keep(std::string_view text) {
  Piece piece{static_cast<std::uint32_t>(store_.size()), static_cast<std::uint32_t>(text.size()),
              true};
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
  by_tag_.reserve(static_cast<std::size_t>(areas / 2));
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
  if (record.format) held.format = *record.format;
  held.local = record.local;
  held.group = record.group;
  held.level_offset = record.level_offset;
  held.level = record.level;
  held.marker_division = marker_division;
  areas_.push_back(held);
  const auto [found, added] = by_tag_.insert(static_cast<std::uint32_t>(areas_.size() - 1));
  if (!added) {
    // The same area again: the later line says what it is, the first where it stands.
    Held& first = areas_[*found];
    held.marker_division = first.marker_division;
    first = held;
    areas_.pop_back();
  }
}

std::size_t HeldAreas::TagHasher::operator()(std::uint32_t index) const {
  return TagHash(areas->TagOf(index));
}

bool HeldAreas::SameTag::operator()(std::uint32_t a, std::uint32_t b) const {
  return CompareTags(areas->TagOf(a), areas->TagOf(b)) == 0;
}

AreaRecord HeldAreas::RecordOf(std::size_t index) const {
  const Held& held = areas_[index];
  AreaRecord record;
  record.tag = TextOf(held.tag);
  record.path = TextOf(held.path);
  if (held.has_format) record.format = held.format;
  record.local = held.local;
  if (held.max_messages.found) record.max_messages = TextOf(held.max_messages);
  if (held.keep_days.found) record.keep_days = TextOf(held.keep_days);
  if (held.origin_address.found) record.origin_address = TextOf(held.origin_address);
  if (held.description.found) record.description = std::string(TextOf(held.description));
  record.group = held.group;
  record.level = held.level;
  record.level_offset = held.level_offset;
  return record;
}

}  // namespace kaldra
