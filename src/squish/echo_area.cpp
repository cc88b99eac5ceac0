#include "squish/echo_area.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "base/text_rules.h"
#include "squish/squish_words.h"

namespace kaldra {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;
constexpr std::size_t kRenumberWidth = 4;

// Columns `first` to `last` (from 1, both included), clipped to the line.
std::string_view Columns(std::string_view line, long first, long last) {
  const long length = static_cast<long>(line.size());
  if (first < 1) first = 1;
  if (last > length) last = length;
  if (first > last) return {};
  return line.substr(static_cast<std::size_t>(first - 1),
                     static_cast<std::size_t>(last - first + 1));
}

long Column(std::size_t column) { return static_cast<long>(column); }

// The tag and the separator that ended it. The search runs on past column (length - 10) to the
// end of the line, so that a short line still gets its own tag and never repeats the tag of
// the area before; without any separator the tag runs to the end of the line.
std::string_view TagWithSeparator(std::string_view line) {
  if (line.size() < kTagColumn) return {};
  const std::string_view from_tag = line.substr(kTagColumn - 1);
  const std::size_t end = FindSeparator(from_tag, 0);
  return end == kNotFound ? from_tag : from_tag.substr(0, end + 1);
}

// A path without a backslash (a Unix path): the first word from index `from` on.
std::string_view FirstWord(std::string_view line, std::size_t from) {
  while (from < line.size() && IsSeparator(line[from])) ++from;
  if (from >= line.size()) return {};
  const std::size_t end = FindSeparator(line, from);
  return line.substr(from, end == kNotFound ? kNotFound : end - from);
}

// The characters after a three-character option, whatever they are; fewer at the line's end.
std::string_view FourAfter(std::string_view line, std::size_t option) {
  return line.substr(option + 3).substr(0, kRenumberWidth);
}

// What every written area begins with: its level, from the division's level and the pending
// level marker (used up here), and the next area number.
void StartArea(PassState& pass, AreaRecord& record) {
  float area_level = pass.DivisionLevel + pass.AreaLevelOffset;
  if (area_level > kHighestAreaLevel) area_level = kHighestAreaLevel;
  record.level = area_level;
  record.level_offset = pass.AreaLevelOffset;
  pass.AreaLevelOffset = 0;
  // Counted as a whole number: a run of more than 32767 areas must not overflow.
  pass.AreaCounter += 1;
  record.number = static_cast<long>(RoundHalfEven(pass.AreaCounter));
}

}  // namespace

std::string_view ProgressText(long count, ProgressBuffer& buffer) {
  char* const text = buffer.text;
  if (count >= 0 && count <= 999999) {  // every count of a real run: the digits right-aligned
    static constexpr char kBlank[] = "Area       ";
    constexpr std::size_t kSize = sizeof kBlank - 1;
    // The digits two at a time, from the right.
    static constexpr auto kPairs = [] {
      std::array<char, 200> pairs{};
      for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
      }
      return pairs;
    }();
    std::memcpy(text, kBlank, kSize);
    char* end = text + kSize;
    auto rest = static_cast<unsigned>(count);
    for (; rest >= 100; rest /= 100) {
      end -= 2;
      std::memcpy(end, &kPairs[2 * (rest % 100)], 2);
    }
    if (rest >= 10) {
      std::memcpy(end - 2, &kPairs[2 * rest], 2);
    } else {
      end[-1] = static_cast<char>('0' + rest);
    }
    return {text, kSize};
  }
  char digits[24];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, count).ptr - digits);
  std::memcpy(text, "Area ", 5);
  std::size_t size = 5;
  if (length > 6) {
    text[size++] = '%';
  } else {
    for (std::size_t pad = length; pad < 6; ++pad) text[size++] = ' ';
  }
  for (std::size_t i = 0; i < length; ++i) text[size++] = digits[i];
  return {text, size};
}

std::string_view ProgressCounter::TextAfresh(long count) {
  const std::string_view text = ProgressText(count, buffer_);
  count_ = count >= 0 && count <= kWidestRightAligned ? count : -1;
  size_ = text.size();
  return text;
}

EchoAreaReading ReadEchoArea(std::string_view line, PassState& pass) {
  EchoAreaReading reading;
  AreaRecord& record = reading.record;
  StartArea(pass, record);

  record.tag = TagWithSeparator(line);

  const std::size_t backslash = line.find('\\');
  if (backslash != kNotFound) {
    const std::size_t b = backslash + 1;
    reading.backslash_column = b;
    const std::size_t end = FindSeparator(line, b);
    if (end == kNotFound) {
      reading.outcome = AreaOutcome::kPathWithoutEnd;
      reading.path_without_end = {Columns(line, Column(b) - 2, Column(line.size())),
                                  static_cast<long>(line.size()) + 1, line.substr(0, 75),
                                  static_cast<long>(line.size())};
      return reading;
    }
    record.path = Columns(line, Column(b) - 2, Column(end));
  } else {
    // A Unix path has no backslash to find it by: it is the first word after the tag.
    record.path = FirstWord(line, kTagColumn - 1 + record.tag.size());
  }

  // Every line gets its own limits, a short one too: keeping those of the area before would give
  // this area that area's limits.
  // The first "-$m", "-$d" and "-p" of the line, found in one sweep over its dashes.
  std::size_t max_option = kNotFound;
  std::size_t days_option = kNotFound;
  std::size_t origin_option = kNotFound;
  for (std::size_t dash = line.find('-'); dash != kNotFound && dash + 1 < line.size();
       dash = line.find('-', dash + 1)) {
    const char next = line[dash + 1];
    if (next == 'p') {
      if (origin_option == kNotFound) origin_option = dash;
    } else if (next == '$' && dash + 2 < line.size()) {
      const char kind = line[dash + 2];
      if (kind == 'm' && max_option == kNotFound) max_option = dash;
      if (kind == 'd' && days_option == kNotFound) days_option = dash;
    }
    if (max_option != kNotFound && origin_option != kNotFound) break;  // nothing more to learn
  }
  if (max_option != kNotFound) {  // "-$m" wins over "-$d" wherever the two stand
    record.max_messages = FourAfter(line, max_option);
    record.renum_option = {max_option, 3 + record.max_messages->size()};
  } else if (days_option != kNotFound) {
    record.keep_days = FourAfter(line, days_option);
    record.renum_option = {days_option, 3 + record.keep_days->size()};
  }

  if (origin_option != kNotFound) {
    // The address from the character after "-p" to the separator after it, or to the end.
    const std::size_t first = origin_option + 3;
    const std::size_t separator = FindSeparator(line, first - 1);
    const std::size_t last = separator == kNotFound ? line.size() : separator;
    record.origin_address = Columns(line, Column(first), Column(last));
    record.origin_option = {origin_option, last - origin_option};
  }
  return reading;
}

LineSpan OverruledDaysOption(std::string_view line, const AreaRecord& record) {
  if (!record.max_messages) return {};
  const std::size_t days = line.find("-$d");
  if (days == kNotFound) return {};
  return {days, 3};
}

EchoAreaReading ReadAreaByWords(std::string_view line, bool local, bool unix_board,
                                PassState& pass) {
  WordsLine words(line);
  EchoAreaReading reading;
  ReadAreaByWords(words, local, unix_board, pass, reading);
  return reading;
}

void ReadAreaByWords(WordsLine& line, bool local, bool unix_board, PassState& pass,
                     EchoAreaReading& reading) {
  AreaWords area = ReadAreaWords(line, unix_board);
  reading.dropped = std::move(area.dropped);
  if (area.tag.empty() || area.path.empty()) {
    reading.outcome = area.tag.empty() ? AreaOutcome::kNoTag : AreaOutcome::kNoPath;
    return;
  }
  if (area.passthru) {
    reading.outcome = AreaOutcome::kPassthru;
    return;
  }
  AreaRecord& record = reading.record;
  StartArea(pass, record);
  record.tag = area.tag;
  record.path = area.path;
  record.format = area.squish ? MessageFormat::kSquish : MessageFormat::kMsg;
  record.local = local;
  // Both limits, as Squish keeps them.
  if (!area.max_messages.empty()) record.max_messages = area.max_messages;
  if (!area.keep_days.empty()) record.keep_days = area.keep_days;
  if (!area.origin_address.empty()) record.origin_address = area.origin_address;
  record.description = std::move(area.description);
  record.group = area.group;
}

}  // namespace kaldra
