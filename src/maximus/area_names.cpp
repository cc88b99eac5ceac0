#include "maximus/area_names.h"

#include <algorithm>
#include <cstdint>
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

// Six digits and nothing else: a name the run numbers.
bool IsSixDigits(std::string_view name) {
  if (name.size() != 6) return false;
  for (const char c : name) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

long NumberOf(std::string_view digits) {
  long number = 0;
  for (const char c : digits) number = number * 10 + (c - '0');
  return number;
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

void NamedAreasReader::Read(std::string_view bytes) {
  lines_.Read(bytes, [this](std::string_view line) { Take(line); });
}

NamedAreas NamedAreasReader::Finish() {
  lines_.End([this](std::string_view line) { Take(line); });
  return std::move(areas_);
}

void NamedAreasReader::Take(std::string_view line) {
  ++line_number_;
  // Only MsgArea, MsgDivision..., Tag and End lines name anything: the others of a block are
  // passed over at their first letter, with no word read.
  std::size_t first = 0;
  while (first < line.size() && IsSeparator(line[first])) ++first;
  const char letter = first < line.size() ? ToCapital(line[first]) : '\n';
  if (letter != 'M' && letter != 'T' && letter != 'E') return;
  if (line.ends_with('\r')) line.remove_suffix(1);
  ReadLine(line);
}

void NamedAreasReader::ReadLine(std::string_view line) {
  WordWalk walk(line);
  Word word;
  walk.Next(word);
  const std::string_view key = word.text;
  const std::string_view value = walk.Next(word) ? word.text : std::string_view{};
  if (IsWordInCapitals(key, "MSGDIVISIONBEGIN")) {
    // A name met before, or the empty one, takes the index it has: the areas of two divisions
    // of one name are in one division.
    if (division_index_.empty()) division_index_.emplace(std::string(), 0);
    const auto [found, added] = division_index_.try_emplace(
        std::string(value), static_cast<std::uint32_t>(areas_.divisions_.size()));
    if (added) areas_.divisions_.emplace_back(value);
    open_divisions_.push_back(found->second);
  } else if (IsWordInCapitals(key, "MSGDIVISIONEND")) {
    if (!open_divisions_.empty()) open_divisions_.pop_back();
  } else if (IsWordInCapitals(key, "MSGAREA")) {
    in_area_ = IsSixDigits(value);
    number_ = in_area_ ? NumberOf(value) : 0;
    area_line_ = line_number_;
  } else if (in_area_ && IsWordInCapitals(key, "TAG") && !value.empty()) {
    std::string& texts = areas_.texts_;
    const std::string_view tag = WithoutTrailingBlanks(value);
    const std::size_t start = texts.size();
    texts.append(tag);
    MakeCapitals(texts.data() + start, tag.size());
    areas_.areas_.push_back(
        {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(tag.size()),
         open_divisions_.empty() ? 0 : open_divisions_.back(), static_cast<std::int32_t>(number_),
         static_cast<std::uint32_t>(area_line_)});
    in_area_ = false;
  } else if (IsWordInCapitals(key, "END")) {
    in_area_ = false;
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
    if (words.size() != 2 || !IsSixDigits(words[0].text) || words[0].column != 1) return {};
    const std::string division(words[1].text == kOutsideName ? std::string_view{} : words[1].text);
    if (remembered.highest.contains(division)) return {};  // a division twice: damaged
    remembered.highest[division] = NumberOf(words[0].text);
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

// The names in place by division and tag: a table of indices of `previous`, sought from the
// hash of the two onwards and never more than half full, holding the first of a tag in file
// order.
class NamesInPlace {
 public:
  explicit NamesInPlace(const NamedAreas& previous) : previous_(&previous) {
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
      SlotTable::Slot& slot =
          slots_.Find(hashes[i], Is{previous, previous.DivisionOf(i), previous[i].tag_key});
      if (slot.item == SlotTable::kNone) {  // a tag twice keeps its first name
        slot = {i, hashes[i]};
        first_[i] = true;
      }
    }
  }
  // The index among the divisions in place of a division's name; none when no area in place
  // is in it.
  std::optional<std::uint32_t> DivisionIndex(std::string_view division) const {
    for (std::uint32_t d = 0; d < previous_->DivisionCount(); ++d) {
      if (previous_->Division(d) == division) return d;
    }
    return std::nullopt;
  }
  // The number of the tag (as TagKey makes it, its NameHash given) in the division (its
  // DivisionIndex); 0 when it has none there. The area in place at `next` is looked at first,
  // and the table only when it is not the one: a run's areas mostly come in the order of the
  // file in place, which the run before wrote. `next` then moves past the area found.
  long Number(std::uint32_t division, std::string_view tag_key, std::uint32_t hash,
              std::size_t& next) const {
    const Is is{*previous_, division, tag_key};
    std::uint32_t found = SlotTable::kNone;
    if (next < first_.size() && first_[next] && is(static_cast<std::uint32_t>(next))) {
      found = static_cast<std::uint32_t>(next);
    } else {
      found = slots_.Find(hash, is).item;
    }
    if (found == SlotTable::kNone) return 0;
    next = found + std::size_t{1};
    return (*previous_)[found].number;
  }
  // Starts the slot of a hash on its way to the cache, for a lookup soon after.
  void Fetch(std::uint32_t hash) const { slots_.Fetch(hash); }

 private:
  // The test of a slot's area for the tag in the division.
  struct Is {
    const NamedAreas& previous;
    std::uint32_t division;
    std::string_view tag_key;
    bool operator()(std::uint32_t area) const {
      return previous.DivisionOf(area) == division && previous[area].tag_key == tag_key;
    }
  };

  const NamedAreas* previous_;
  SlotTable slots_;
  std::vector<bool> first_;  // the area in place is the first of its tag in its division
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

AreaNaming NameAreas(const std::vector<AreaToName>& areas, const NamedAreas& previous,
                     const RememberedNumbers& remembered, Numbering numbering) {
  AreaNaming naming;
  naming.numbers.resize(areas.size());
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
  const NamedAreas none;
  const NamesInPlace in_place(keep_names ? previous : none);
  // The divisions of the run's areas, each once; a hand-edited file may give two tags one number.
  std::vector<DivisionNumbers> divisions;
  std::unordered_map<std::string_view, std::uint32_t> division_index;
  std::vector<std::uint32_t> division_of(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const auto [found, added] =
        division_index.try_emplace(areas[i].division, static_cast<std::uint32_t>(divisions.size()));
    if (added) {
      divisions.emplace_back();
      divisions.back().in_place = in_place.DivisionIndex(areas[i].division);
      divisions.back().hash = DivisionHash(areas[i].division);
    }
    division_of[i] = found->second;
  }
  // The areas are named division by division, each division's in the order given: what a
  // division's areas are named depends on them alone, in their order. The area file in place
  // runs division by division too, so that the areas it names are then looked at one after the
  // other, mostly in its own order, instead of all over it from one area to the next.
  std::vector<std::uint32_t> order(areas.size());
  {
    std::vector<std::size_t> next(divisions.size() + 1, 0);
    for (const std::uint32_t d : division_of) ++next[d + 1];
    for (std::size_t d = 1; d < next.size(); ++d) next[d] += next[d - 1];
    for (std::size_t i = 0; i < areas.size(); ++i) {
      order[next[division_of[i]]++] = static_cast<std::uint32_t>(i);
    }
  }
  std::string key;                    // the tag sought, as TagKey makes it
  std::vector<std::uint32_t> hashes;  // of each area, in the order given
  if (keep_names) {
    hashes.resize(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
      hashes[i] = NameHash(divisions[division_of[i]].hash, areas[i].tag);
    }
  }
  // The areas that keep their names first, so that a new tag never takes a kept number.
  std::vector<std::size_t> new_areas;
  std::size_t next_in_place = 0;  // the area in place after the one found last
  bool in_order = false;          // the last area was the one after the area found before it
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    const AreaToName& area = areas[i];
    DivisionNumbers& division = divisions[division_of[i]];
    if (!keep_names) {
      naming.numbers[i] = ++division.position;
      continue;
    }
    if (k + 2 * kFetchAhead < order.size()) {
      FetchText(areas[order[k + 2 * kFetchAhead]].tag);
      // The areas in place are sought in the table: their slots are fetched ahead.
      if (!in_order) in_place.Fetch(hashes[order[k + 2 * kFetchAhead]]);
    }
    long old = 0;
    if (division.in_place) {
      key.assign(WithoutTrailingBlanks(area.tag));
      MakeCapitals(key.data(), key.size());
      const std::size_t expected = next_in_place;
      old = in_place.Number(*division.in_place, key, hashes[i], next_in_place);
      in_order = old != 0 && next_in_place == expected + 1;
    }
    if (old == 0) {
      new_areas.push_back(i);
      continue;
    }
    std::vector<bool>& given = division.given;
    const std::size_t number = static_cast<std::size_t>(old);
    if (given.size() <= number) given.resize(std::max(number + 1, 2 * given.size()));
    if (given[number]) {
      new_areas.push_back(i);
      continue;
    }
    given[number] = true;
    naming.numbers[i] = old;
  }
  for (const std::size_t i : new_areas) {
    DivisionNumbers& division = divisions[division_of[i]];
    if (division.highest == nullptr) {
      division.highest = &naming.highest[std::string(areas[i].division)];
    }
    naming.numbers[i] = ++*division.highest;
  }
  if (!keep_names) {
    for (const auto& [division, index] : division_index) {
      naming.highest[std::string(division)] = divisions[index].position;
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
