#include "maximus/area_file_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/text_rules.h"
#include "base/words.h"
#include "maximus/area_block.h"

namespace kaldra {
namespace {

// The Tag line's key "Tag " takes positions 1 to 4.
constexpr std::size_t kTagHeadSize = 4;

}  // namespace

SearchKey SearchKeyOf(std::string_view tag_line) {
  SearchKey key;
  // Position 5, the first character after "Tag ", is never a separator: the key is at least
  // two characters long, so the NETMAIL block's "Tag     NetMail" gives two blanks.
  for (std::size_t position = kTagHeadSize + 2; position <= tag_line.size(); ++position) {
    if (IsSeparator(tag_line[position - 1])) {
      key.separator_position = position;
      break;
    }
  }
  if (key.separator_position != 0) {
    key.text = tag_line.substr(kTagHeadSize, key.separator_position - kTagHeadSize);
  } else if (tag_line.size() > kTagHeadSize) {
    key.text = tag_line.substr(kTagHeadSize);
  }
  return key;
}

namespace {

// The bytes of an area file go through the finder's search sixteen at a time, in the
// compiler's vectors (SSE2, NEON), where the library's search for one byte (memchr) would go
// from one short line to the next at a cost of its own for every line.
constexpr std::size_t kBlock = 16;
using Block = unsigned char __attribute__((vector_size(kBlock)));

// What a block of bytes holds, a bit for each byte (bit 8k for byte k, `low` bytes 0 to 7 and
// `high` bytes 8 to 15).
struct BlockFlags {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool Any() const { return (low | high) != 0; }
};

BlockFlags FlagsOf(Block flags) {
  BlockFlags out;
  std::uint64_t halves[2];
  static_assert(sizeof flags == sizeof halves);
  std::memcpy(halves, &flags, sizeof halves);
  out.low = halves[0];
  out.high = halves[1];
  return out;
}

// The 16 bytes from `at` on, which must be held.
Block BlockAt(const char* at) {
  Block bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

constexpr unsigned char kLowerCase = 0x20;  // OR 0x20 makes the small letter of either case

// The first Tag line start among the places after the LFs flagged in the block at `at`, or npos.
std::size_t TagStartInBlock(std::string_view bytes, std::size_t at, BlockFlags flagged) {
  for (std::size_t half = 0; half < 2; ++half) {
    for (std::uint64_t flags = half == 0 ? flagged.low : flagged.high; flags != 0;
         flags &= flags - 1) {
      const std::size_t start =
          at + half * 8 + static_cast<std::size_t>(std::countr_zero(flags) / 8) + 1;
      if (StartsAsTagLine(bytes.substr(start))) return start;
    }
  }
  return std::string_view::npos;
}

// The first Tag line start after an LF at or after `from` in `bytes`, or their size: from one LF
// to the next, for the bytes too few for a block.
std::size_t TagStartAfterLineFeeds(std::string_view bytes, std::size_t from) {
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  if (from >= size) return size;
  for (const void* found = std::memchr(data + from, '\n', size - from); found != nullptr;) {
    const auto start = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
    // Most lines are told apart by their first letter, T or t.
    if (start < size && (data[start] | 0x20) == 't' && StartsAsTagLine(bytes.substr(start))) {
      return start;
    }
    found = std::memchr(data + start, '\n', size - start);
  }
  return size;
}

// Whether a block from `at` on and the `after` bytes that follow it are held. Only where the
// flags of a vector are read as above.
bool BlockHeld(std::size_t size, std::size_t at, std::size_t after) {
  return std::endian::native == std::endian::little && size - at >= kBlock + after;
}

}  // namespace

std::size_t RewrittenLineFinder::FirstIn(std::string_view bytes) const {
  if (StartsAsTagLine(bytes)) return 0;
  const std::size_t size = bytes.size();
  constexpr std::size_t kMarkAt = DivisionBeginTest::kMarkAt;
  constexpr std::size_t kNameSize = DivisionBeginTest::kName.size();
  // Block by block, the Tag line starts after the block's LFs and the places that name the
  // division whose mark IV starts in the block: the earlier of the first of each is the first
  // of all, as every place before them was looked at.
  std::size_t at = 0;
  for (; BlockHeld(size, at, 1); at += kBlock) {
    const char* const data = bytes.data() + at;
    const Block here = BlockAt(data);
    const Block next_small = BlockAt(data + 1) | kLowerCase;
    constexpr unsigned char kLf = '\n';
    constexpr unsigned char kT = 't';
    constexpr unsigned char kI = 'i';
    constexpr unsigned char kV = 'v';
    const Block tag_flags = (here == kLf) & (next_small == kT);
    const Block mark_flags = ((here | kLowerCase) == kI) & (next_small == kV);
    // One test for the block: most hold neither.
    if (!FlagsOf(tag_flags | mark_flags).Any()) continue;
    const BlockFlags marks = FlagsOf(mark_flags);
    std::size_t division = std::string_view::npos;
    for (std::size_t half = 0; half < 2 && division == std::string_view::npos; ++half) {
      for (std::uint64_t flags = half == 0 ? marks.low : marks.high; flags != 0;
           flags &= flags - 1) {
        const std::size_t mark =
            at + half * 8 + static_cast<std::size_t>(std::countr_zero(flags) / 8);
        if (mark >= kMarkAt && mark - kMarkAt + kNameSize <= size &&
            DivisionBeginTest::NamedAt(bytes, mark - kMarkAt)) {
          division = mark - kMarkAt;
          break;
        }
      }
    }
    const BlockFlags tags = FlagsOf(tag_flags);
    const std::size_t tag = tags.Any() ? TagStartInBlock(bytes, at, tags) : std::string_view::npos;
    if (tag != std::string_view::npos || division != std::string_view::npos) {
      return tag < division ? tag : division;
    }
  }
  // The last bytes, fewer than a block: the places that name the division from the first whose
  // mark was not looked at, and only before the first Tag line start (the bytes copied).
  const std::size_t tag = TagStartAfterLineFeeds(bytes, at);
  const std::size_t from = at < kMarkAt ? 0 : at - kMarkAt;
  if (from < tag) {
    const std::size_t division = division_begin_.Find(bytes.substr(from, tag - from));
    if (division != std::string_view::npos) return from + division;
  }
  return tag;
}

std::optional<std::string_view> TagOfTagLineWords(std::string_view line) {
  if (StartsAsTagLine(line)) {
    // The pass's Tag lines start with the word in column 1: the word is Tag when a separator or
    // the end of the line follows its three letters, and the tag runs from the next character
    // above blank to the separator after it.
    if (line.size() > 3 && !IsSeparator(line[3])) return std::nullopt;
    std::size_t start = 4;
    while (start < line.size() && IsSeparator(line[start])) ++start;
    if (start >= line.size()) return std::nullopt;
    const std::size_t end = FindSeparator(line, start);
    return line.substr(start, end == std::string_view::npos ? line.size() - start : end - start);
  }
  WordWalk walk(line);
  Word word;
  if (!walk.Next(word) || !IsWordInCapitals(word.text, "TAG") || !walk.Next(word))
    return std::nullopt;
  return word.text;
}

bool IsDescLine(std::string_view line) {
  // Its first four characters and the one after them say it: Desc, then a separator or the end.
  return StartsWithInCapitals(line, "DESC") && (line.size() == 4 || IsSeparator(line[4]));
}

std::string_view DescriptionOfDescLine(std::string_view line) {
  const std::size_t head = kDescHead.size();
  return WithoutTrailingBlanks(line.size() > head ? line.substr(head) : std::string_view{});
}

}  // namespace kaldra
