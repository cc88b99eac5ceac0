#include "maximus/area_names.h"

#include <algorithm>
#include <cstdint>

#include "base/text_rules.h"
#include "base/words.h"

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

// The first word of a line, and the second in `second` (empty when there is none).
std::string_view FirstTwoWords(std::string_view line, std::string_view& second) {
  const auto word_at = [&line](std::size_t& at) {
    while (at < line.size() && IsSeparator(line[at])) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !IsSeparator(line[at])) ++at;
    return line.substr(begin, at - begin);
  };
  std::size_t at = 0;
  const std::string_view first = word_at(at);
  second = word_at(at);
  return first;
}

constexpr std::string_view kOutsideName = "-";
constexpr std::string_view kNumbersComment =
    "; kaldra: the highest MsgArea number each division has used";

}  // namespace

std::string TagKey(std::string_view tag) {
  while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t')) tag.remove_suffix(1);
  return ToCapitals(tag);
}

namespace {

std::string_view WithoutTrailingBlanks(std::string_view tag) {
  while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t')) tag.remove_suffix(1);
  return tag;
}

}  // namespace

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

std::size_t TagHash(std::string_view tag) {
  tag = WithoutTrailingBlanks(tag);
  std::size_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : tag) {
    hash ^= static_cast<unsigned char>(ToCapital(c));
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::vector<NamedArea> ReadNamedAreas(std::string_view bytes) {
  std::vector<NamedArea> areas;
  // A block is rarely shorter than a hundred bytes: room for all, reserved and not yet used.
  areas.reserve(bytes.size() / 100);
  std::vector<std::string> divisions;
  bool in_area = false;
  NamedArea area;
  long line_number = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::string_view line = NextLine(bytes, start);
    ++line_number;
    std::string_view value;
    const std::string_view key = FirstTwoWords(line, value);
    // Only MsgArea, MsgDivision..., Tag and End lines name anything: the others of a block
    // are passed over at their first letter.
    if (key.empty()) continue;
    const char first = ToCapital(key.front());
    if (first != 'M' && first != 'T' && first != 'E') continue;
    if (IsWordInCapitals(key, "MSGDIVISIONBEGIN")) {
      divisions.emplace_back(value);
    } else if (IsWordInCapitals(key, "MSGDIVISIONEND")) {
      if (!divisions.empty()) divisions.pop_back();
    } else if (IsWordInCapitals(key, "MSGAREA")) {
      in_area = IsSixDigits(value);
      if (in_area) {
        area = {
            divisions.empty() ? std::string() : divisions.back(), {}, NumberOf(value), line_number};
      }
    } else if (in_area && IsWordInCapitals(key, "TAG") && !value.empty()) {
      area.tag_key = TagKey(value);
      areas.push_back(std::move(area));
      in_area = false;
    } else if (IsWordInCapitals(key, "END")) {
      in_area = false;
    }
  }
  return areas;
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

AreaNaming NameAreas(const std::vector<AreaToName>& areas, const std::vector<NamedArea>& previous,
                     const RememberedNumbers& remembered, Numbering numbering) {
  AreaNaming naming;
  naming.numbers.resize(areas.size());
  // The names in place sorted by division and tag, the first of a tag in file order first: a
  // tag found twice keeps the first name.
  std::vector<std::uint32_t> by_key;
  if (numbering == Numbering::kKeepNames) {
    naming.highest = remembered.highest;
    by_key.reserve(previous.size());
    for (std::uint32_t i = 0; i < previous.size(); ++i) {
      by_key.push_back(i);
      long& highest = naming.highest[previous[i].division];
      if (previous[i].number > highest) highest = previous[i].number;
    }
    std::stable_sort(by_key.begin(), by_key.end(), [&](std::uint32_t x, std::uint32_t y) {
      const int division = previous[x].division.compare(previous[y].division);
      return division != 0 ? division < 0 : previous[x].tag_key < previous[y].tag_key;
    });
  }
  std::string key;  // the tag sought, as TagKey makes it
  const auto old_number = [&](const AreaToName& area) -> long {
    key.assign(area.tag);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    for (char& c : key) c = ToCapital(c);
    const auto found = std::lower_bound(
        by_key.begin(), by_key.end(), area, [&](std::uint32_t x, const AreaToName& sought) {
          const int division = std::string_view(previous[x].division).compare(sought.division);
          return division != 0 ? division < 0 : previous[x].tag_key < key;
        });
    if (found == by_key.end() || previous[*found].division != area.division ||
        previous[*found].tag_key != key) {
      return 0;
    }
    return previous[*found].number;
  };
  // The numbers given in this run, per division: a hand-edited file may give two tags one number.
  // Numbers are six digits: one flag each.
  std::map<std::string, std::vector<bool>, std::less<>> taken;
  std::map<std::string, long, std::less<>> position;
  // The areas that keep their names first, so that a new tag never takes a kept number.
  std::vector<std::size_t> new_areas;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const AreaToName& area = areas[i];
    if (numbering == Numbering::kByPosition) {
      auto found = position.find(area.division);
      if (found == position.end()) found = position.emplace(std::string(area.division), 0).first;
      naming.numbers[i] = ++found->second;
      continue;
    }
    const long old = old_number(area);
    if (old == 0) {
      new_areas.push_back(i);
      continue;
    }
    auto division = taken.find(area.division);
    if (division == taken.end()) {
      division = taken.emplace(std::string(area.division), std::vector<bool>{}).first;
    }
    std::vector<bool>& given = division->second;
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
    long& highest = naming.highest[std::string(areas[i].division)];
    naming.numbers[i] = ++highest;
  }
  if (numbering == Numbering::kByPosition) {
    for (const auto& [division, count] : position) naming.highest[division] = count;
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
