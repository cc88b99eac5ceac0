#include "maximus/area_names.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "base/slot_table.h"
#include "base/text_rules.h"
#include "base/words.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

// The next line of `bytes` from `start`, without its end (LF, or CR LF).
std::string_view NextLine(std::string_view bytes, std::size_t& start) {
  std::size_t end = bytes.find('\n', start);
  if (end == std::string_view::npos) end = bytes.size();
  std::string_view line = bytes.substr(start, end - start);
  start = end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The number of a name of six digits and nothing else, a name the run numbers; none for any
// other name. Every MsgArea line of an area file has one: the six bytes are tested and read at
// once where the bytes of a number lie in their order.
std::optional<long> SixDigitNumber(std::string_view name) {
  if (name.size() != 6) return std::nullopt;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, name.data(), 6);
    // A digit is a byte of 0x30 to 0x39: its high half is 3, and still 3 once 6 is added.
    constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0u;
    constexpr std::uint64_t kThrees = 0x303030303030u;
    if ((bytes & kHighHalves) != kThrees || ((bytes + 0x060606060606u) & kHighHalves) != kThrees) {
      return std::nullopt;
    }
    // Each digit, its first the lowest byte; then bytes 0, 2 and 4 each hold a pair of them,
    // ten times the first and the next (99 at most: no byte carries into the next).
    const std::uint64_t digits = bytes - kThrees;
    const std::uint64_t pairs = digits * 10 + (digits >> 8);
    return static_cast<long>((pairs & 0xFF) * 10000 + ((pairs >> 16) & 0xFF) * 100 +
                             ((pairs >> 32) & 0xFF));
  }
  long number = 0;
  for (const char c : name) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    number = number * 10 + static_cast<long>(digit);
  }
  return number;
}

// A key of the lines read, in capitals, and its first bytes as a word of eight, the first
// byte the lowest: the start of a line read at once is compared with them.
struct LineKey {
  constexpr explicit LineKey(std::string_view capital_key) : text(capital_key) {
    for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
      first_bytes |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
  }
  std::string_view text;
  std::uint64_t first_bytes = 0;
};
constexpr LineKey kMsgAreaKey("MSGAREA");
constexpr LineKey kTagKey("TAG");
constexpr LineKey kEndKey("END");
constexpr LineKey kBeginKey("MSGDIVISIONBEGIN");
constexpr LineKey kDivisionEndKey("MSGDIVISIONEND");

// Whether the line (which starts at its first word) starts with the key, in any case, as a
// whole word: the line's first word is the key. A key shorter than eight bytes is compared
// with the first eight bytes of a line as long, read at once and made capitals: the key lines
// are a third of an area file's lines.
inline bool IsKeyLine(std::string_view line, const LineKey& key) {
  const std::size_t size = key.text.size();
  if constexpr (std::endian::native == std::endian::little) {
    if (size < 8 && line.size() >= 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, line.data(), sizeof bytes);
      bytes -= LowerCaseFlags(bytes) >> 2;  // a flagged byte loses 32
      const std::uint64_t key_bytes = (std::uint64_t{1} << (8 * size)) - 1;
      return (bytes & key_bytes) == key.first_bytes && IsSeparator(line[size]);
    }
  }
  return StartsWithInCapitals(line, key.text) && (line.size() == size || IsSeparator(line[size]));
}

// The second word of a line that starts at its first word, of `first_size` bytes; empty when
// there is none.
std::string_view SecondWord(std::string_view line, std::size_t first_size) {
  std::size_t start = first_size;
  while (start < line.size() && IsSeparator(line[start])) ++start;
  const std::size_t end = FindSeparator(line, start);
  return line.substr(start, (end == std::string_view::npos ? line.size() : end) - start);
}

constexpr std::string_view kOutsideName = "-";
constexpr std::string_view kNumbersComment =
    "; kaldra: the highest MsgArea number each division has used";

}  // namespace

std::string TagKey(std::string_view tag) { return ToCapitals(WithoutTrailingBlanks(tag)); }

int CompareTags(std::string_view a, std::string_view b) {
  a = WithoutTrailingBlanks(a);
  b = WithoutTrailingBlanks(b);
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(ToCapital(a[i]));
    const unsigned char y = static_cast<unsigned char>(ToCapital(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::size_t TagHash(std::string_view tag) { return CapitalsHash(WithoutTrailingBlanks(tag)); }

NamedAreas ReadNamedAreas(std::string_view bytes) {
  NamedAreasReader reader;
  reader.ExpectBytes(bytes.size());
  reader.Read(bytes);
  return reader.Finish();
}

NamedAreas ReadNamedAreasOfFile(FileSystem& files, const std::string& name) {
  NamedAreasReader reader;
  reader.ExpectBytes(files.Facts(name).size);
  const LoadedFile file =
      LoadFileInPieces(files, name, [&](std::string_view bytes) { reader.Read(bytes); });
  return file.state == FileState::kRead ? reader.Finish() : NamedAreas();
}

void NamedAreasReader::ExpectBytes(std::uint64_t bytes) {
  // A block is rarely shorter than a hundred bytes, nor its tag longer than twenty.
  const auto areas = static_cast<std::size_t>(bytes / 100);
  areas_.areas_.reserve(areas);
  areas_.texts_.reserve(areas * 20);
}

// Inline in the loop of the lines: it is called for every line of the file, and passes most
// of them over at once.
inline void NamedAreasReader::Take(std::string_view line) {
  ++line_number_;
  // Only MsgArea, MsgDivision..., Tag and End lines name anything, and a Tag or an End line
  // only in a block whose tag is yet to come: the others are passed over at their first
  // letter, with no word read.
  std::size_t first = 0;
  while (first < line.size() && IsSeparator(line[first])) ++first;
  if (first == line.size()) return;
  const char letter = ToCapital(line[first]);
  if (letter == 'M' || (in_area_ && (letter == 'T' || letter == 'E'))) {
    ReadLine(line.substr(first));
  }
}

void NamedAreasReader::Read(std::string_view bytes) {
  lines_.Read(bytes, [this](std::string_view line) { Take(line); });
}

NamedAreas NamedAreasReader::Finish() {
  lines_.End([this](std::string_view line) { Take(line); });
  return std::move(areas_);
}

void NamedAreasReader::ReadLine(std::string_view line) {
  // The line starts at its first word; a CR at its end is a separator like any other.
  const char letter = ToCapital(line[0]);
  if (letter == 'T') {
    if (!IsKeyLine(line, kTagKey)) return;
    const std::string_view tag = SecondWord(line, kTagKey.text.size());
    if (tag.empty()) return;
    std::string& texts = areas_.texts_;
    const std::size_t start = texts.size();
    texts.append(tag);
    MakeCapitals(texts.data() + start, tag.size());
    areas_.areas_.push_back(
        {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(tag.size()),
         open_divisions_.empty() ? 0 : open_divisions_.back(), static_cast<std::int32_t>(number_),
         static_cast<std::uint32_t>(area_line_)});
    in_area_ = false;
  } else if (letter == 'E') {
    if (IsKeyLine(line, kEndKey)) in_area_ = false;
  } else if (IsKeyLine(line, kMsgAreaKey)) {
    const std::optional<long> number = SixDigitNumber(SecondWord(line, kMsgAreaKey.text.size()));
    in_area_ = number.has_value();
    number_ = number.value_or(0);
    area_line_ = line_number_;
  } else if (IsKeyLine(line, kBeginKey)) {
    // A name met before, or the empty one, takes the index it has: the areas of two divisions
    // of one name are in one division.
    const std::string_view name = SecondWord(line, kBeginKey.text.size());
    if (division_index_.empty()) division_index_.emplace(std::string(), 0);
    const auto [found, added] = division_index_.try_emplace(
        std::string(name), static_cast<std::uint32_t>(areas_.divisions_.size()));
    if (added) areas_.divisions_.emplace_back(name);
    open_divisions_.push_back(found->second);
  } else if (IsKeyLine(line, kDivisionEndKey)) {
    if (!open_divisions_.empty()) open_divisions_.pop_back();
  }
}

RememberedNumbers ReadRememberedNumbers(std::string_view bytes) {
  RememberedNumbers remembered;
  bool any = false;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::string_view line = NextLine(bytes, start);
    if (line.starts_with(';')) continue;
    const std::vector<Word> words = WordsOf(line);
    if (words.empty()) continue;
    const std::optional<long> number = SixDigitNumber(words[0].text);
    if (words.size() != 2 || !number || words[0].column != 1) return {};
    const std::string division(words[1].text == kOutsideName ? std::string_view{} : words[1].text);
    if (remembered.highest.contains(division)) return {};  // a division twice: damaged
    remembered.highest[division] = *number;
    any = true;
  }
  remembered.readable = any;
  if (!any) remembered.highest.clear();
  return remembered;
}

std::vector<std::string> RememberedNumbersLines(const HighestNumbers& highest) {
  std::vector<std::string> lines{std::string(kNumbersComment)};
  for (const auto& [division, number] : highest) {
    std::string line = std::to_string(number);
    line.insert(0, 6 - line.size(), '0');
    line.append(" ").append(division.empty() ? kOutsideName : std::string_view(division));
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// A hash of a tag as TagKey makes it (without making it) in a division, from the division's
// DivisionHash.
std::uint64_t DivisionHash(std::string_view division) { return CapitalsHash(division); }
std::uint32_t NameHash(std::uint64_t division_hash, std::string_view tag) {
  return SlotTable::Fold(CapitalsHash(WithoutTrailingBlanks(tag), division_hash));
}

// How many lookups ahead a slot of the table is fetched: the slots of a large table lie far
// apart in memory, and each lookup would otherwise wait for its own.
constexpr std::size_t kFetchAhead = 8;

// Starts the bytes of a text on their way to the cache, for a look at them soon after: the tags
// of the areas of one division lie apart, among the others'.
void FetchText(std::string_view text) {
#if defined(__GNUC__)
  __builtin_prefetch(text.data());
#else
  (void)text;
#endif
}

// The test of a slot's area for the tag (without trailing blanks, in any case) in the division:
// the tag is compared in capitals as it stands, not made a TagKey first.
struct IsNameInPlace {
  const NamedAreas& previous;
  std::uint32_t division;
  std::string_view tag;
  bool operator()(std::uint32_t area) const {
    return previous.DivisionOf(area) == division && IsWordInCapitals(tag, previous[area].tag_key);
  }
};

// What the run has given in one division: the numbers taken (six digits: a flag each), the
// count by position, and its highest number.
struct DivisionNumbers {
  std::vector<bool> given;
  long position = 0;
  long* highest = nullptr;
  std::optional<std::uint32_t> in_place;  // its index among the divisions in place, if any
  std::uint64_t hash = 0;                 // DivisionHash
};

}  // namespace

NamesInPlace::NamesInPlace(const NamedAreas& previous) {
  slots_.Reset(previous.size());
  std::vector<std::uint64_t> division_hashes(previous.DivisionCount());
  for (std::size_t d = 0; d < division_hashes.size(); ++d) {
    division_hashes[d] = DivisionHash(previous.Division(d));
  }
  std::vector<std::uint32_t> hashes(previous.size());
  for (std::size_t i = 0; i < previous.size(); ++i) {
    hashes[i] = NameHash(division_hashes[previous.DivisionOf(i)], previous[i].tag_key);
  }
  first_.assign(previous.size(), false);
  for (std::uint32_t i = 0; i < previous.size(); ++i) {
    if (i + kFetchAhead < hashes.size()) Fetch(hashes[i + kFetchAhead]);
    SlotTable::Slot& slot = slots_.Find(
        hashes[i], IsNameInPlace{previous, previous.DivisionOf(i), previous[i].tag_key});
    if (slot.item == SlotTable::kNone) {  // a tag twice keeps its first name
      slot = {i, hashes[i]};
      first_[i] = true;
    }
  }
}

std::optional<std::uint32_t> NamesInPlace::DivisionIndex(const NamedAreas& previous,
                                                         std::string_view division) const {
  for (std::uint32_t d = 0; d < previous.DivisionCount(); ++d) {
    if (previous.Division(d) == division) return d;
  }
  return std::nullopt;
}

template <class Hash>
long NamesInPlace::Number(const NamedAreas& previous, std::uint32_t division, std::string_view tag,
                          const Hash& hash, std::size_t& next) const {
  const IsNameInPlace is{previous, division, tag};
  std::uint32_t found = SlotTable::kNone;
  if (next < first_.size() && first_[next] && is(static_cast<std::uint32_t>(next))) {
    found = static_cast<std::uint32_t>(next);
  } else {
    found = slots_.Find(hash(), is).item;
  }
  if (found == SlotTable::kNone) return 0;
  next = found + std::size_t{1};
  return previous[found].number;
}

AreaNaming NameAreas(const std::vector<AreaToName>& areas, const NamedAreas& previous,
                     const RememberedNumbers& remembered, Numbering numbering) {
  // The areas given and the index of each one's division.
  struct Given {
    const std::vector<AreaToName>& areas;
    std::vector<std::uint32_t> division_of;
  } given{areas, {}};
  AreasToName by_index;
  std::unordered_map<std::string_view, std::uint32_t> division_index;
  given.division_of.reserve(areas.size());
  for (const AreaToName& area : areas) {
    const auto [found, added] = division_index.try_emplace(
        area.division, static_cast<std::uint32_t>(by_index.divisions.size()));
    if (added) by_index.divisions.push_back(area.division);
    given.division_of.push_back(found->second);
  }
  by_index.count = areas.size();
  by_index.holder = &given;
  by_index.division_of = [](const void* holder, std::size_t area) {
    return static_cast<const Given*>(holder)->division_of[area];
  };
  by_index.tag_of = [](const void* holder, std::size_t area) {
    return static_cast<const Given*>(holder)->areas[area].tag;
  };
  const NamedAreas none;
  const bool keep_names = numbering == Numbering::kKeepNames;
  return NameAreasInDivisions(by_index, previous, NamesInPlace(keep_names ? previous : none),
                              remembered, numbering);
}

AreaNaming NameAreasInDivisions(const AreasToName& areas, const NamedAreas& previous,
                                const NamesInPlace& in_place, const RememberedNumbers& remembered,
                                Numbering numbering) {
  const std::size_t count = areas.size();
  AreaNaming naming;
  naming.numbers.resize(count);
  const bool keep_names = numbering == Numbering::kKeepNames;
  if (keep_names) {
    naming.highest = remembered.highest;
    // The area file runs division by division: the last one's number is most often the next's.
    std::uint32_t last_division = UINT32_MAX;
    long* highest = nullptr;
    for (std::size_t i = 0; i < previous.size(); ++i) {
      if (previous.DivisionOf(i) != last_division) {
        last_division = previous.DivisionOf(i);
        highest = &naming.highest[std::string(previous.Division(last_division))];
      }
      if (previous[i].number > *highest) *highest = previous[i].number;
    }
  }
  // A hand-edited file may give two tags of a division one number.
  std::vector<DivisionNumbers> divisions(areas.divisions.size());
  for (std::size_t d = 0; d < divisions.size(); ++d) {
    if (keep_names) divisions[d].in_place = in_place.DivisionIndex(previous, areas.divisions[d]);
    divisions[d].hash = DivisionHash(areas.divisions[d]);
  }
  // The areas are named division by division, each division's in the order given: what a
  // division's areas are named depends on them alone, in their order. The area file in place
  // runs division by division too, so that the areas it names are then looked at one after the
  // other, mostly in its own order, instead of all over it from one area to the next.
  // Division d's areas run from starts[d] to starts[d + 1] in `order`: the division of an area
  // is then that of its place in the order, asked of the caller only here.
  std::vector<std::uint32_t> order(count);
  std::vector<std::size_t> starts(divisions.size() + 1, 0);
  for (std::size_t i = 0; i < count; ++i) ++starts[areas.DivisionOf(i) + std::size_t{1}];
  for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
  {
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
      order[next[areas.DivisionOf(i)]++] = static_cast<std::uint32_t>(i);
    }
  }
  // The division of the place k in the order, for a `cursor` (from 0) asked of places that
  // never go back.
  const auto division_at = [&](std::size_t& cursor, std::size_t k) {
    while (starts[cursor + 1] <= k) ++cursor;
    return cursor;
  };
  // The NameHash of each area, by its place in the order, made when the table of the names in
  // place is to be asked about it (or its slot fetched): only for the areas not found where the
  // one found before leaves off.
  // Room never filled with zeros: only the hashes made are written, and only their pages
  // touched.
  const std::size_t hash_count = keep_names ? count : 0;
  const auto hashes = std::make_unique_for_overwrite<std::uint32_t[]>(hash_count);
  std::vector<bool> hashed(hash_count, false);
  const auto hash_of = [&](std::size_t k, std::size_t division) {
    if (!hashed[k]) {
      hashes[k] = NameHash(divisions[division].hash, areas.Tag(order[k]));
      hashed[k] = true;
    }
    return hashes[k];
  };
  // The areas that keep their names first, so that a new tag never takes a kept number.
  std::vector<std::size_t> new_areas;  // their places in the order
  std::size_t next_in_place = 0;       // the area in place after the one found last
  bool in_order = false;               // the last area was the one after the area found before it
  std::size_t at = 0;                  // the cursors of division_at: here and ahead
  std::size_t ahead = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    const std::size_t d = division_at(at, k);
    DivisionNumbers& division = divisions[d];
    if (!keep_names) {
      naming.numbers[i] = ++division.position;
      continue;
    }
    if (k + 2 * kFetchAhead < order.size()) {
      FetchText(areas.Tag(order[k + 2 * kFetchAhead]));
      // The areas in place are sought in the table: their slots are fetched ahead.
      if (!in_order) {
        const std::size_t later = k + 2 * kFetchAhead;
        in_place.Fetch(hash_of(later, division_at(ahead, later)));
      }
    }
    long old = 0;
    if (division.in_place) {
      const std::size_t expected = next_in_place;
      old = in_place.Number(
          previous, *division.in_place, WithoutTrailingBlanks(areas.Tag(i)),
          [&] { return hash_of(k, d); }, next_in_place);
      in_order = old != 0 && next_in_place == expected + 1;
    }
    if (old == 0) {
      new_areas.push_back(k);
      continue;
    }
    std::vector<bool>& given = division.given;
    const std::size_t number = static_cast<std::size_t>(old);
    if (given.size() <= number) given.resize(std::max(number + 1, 2 * given.size()));
    if (given[number]) {
      new_areas.push_back(k);
      continue;
    }
    given[number] = true;
    naming.numbers[i] = old;
  }
  at = 0;
  for (const std::size_t k : new_areas) {
    const std::size_t d = division_at(at, k);
    DivisionNumbers& division = divisions[d];
    if (division.highest == nullptr) {
      division.highest = &naming.highest[std::string(areas.divisions[d])];
    }
    naming.numbers[order[k]] = ++*division.highest;
  }
  if (!keep_names) {
    // Each division with areas; the others are not in the file of numbers after a run that
    // renumbers.
    for (std::size_t d = 0; d < divisions.size(); ++d) {
      if (divisions[d].position > 0) {
        naming.highest[std::string(areas.divisions[d])] = divisions[d].position;
      }
    }
  }
  for (const auto& [division, highest] : naming.highest) {
    if (highest > kHighestAreaNumber) {
      naming.overflows = true;
      naming.seventh_digit_division = division;
      break;
    }
  }
  return naming;
}

}  // namespace kaldra
