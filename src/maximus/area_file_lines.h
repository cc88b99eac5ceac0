// The lines of an area file read back: by columns, as the description pass of the default
// reading takes the Tag lines and the division lines; by words, the Tag and Desc lines that the
// description pass rewrites and the preview's diff compares.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/text_rules.h"

namespace kaldra {

// Whether the description pass takes a line for a Tag line: it starts with "Tag", in any case,
// whatever follows. Inline: the pass asks it of every line.
inline bool StartsAsTagLine(std::string_view line) { return StartsWithInCapitals(line, "TAG"); }

// Whether a line names MsgDivisionBegin anywhere, in any case: the description pass takes the
// group prefix from such a line. Made once by the pass, which asks it of every line.
class DivisionBeginTest {
 public:
  bool operator()(std::string_view line) const { return needle_.In(line); }
  // The index of the first place in `bytes` that names it, or npos.
  std::size_t Find(std::string_view bytes) const { return needle_.Find(bytes); }
  // Whether `bytes` name it at `start`.
  static bool NamedAt(std::string_view bytes, std::size_t start) {
    return StartsWithInCapitals(bytes.substr(start), kName);
  }

  static constexpr std::string_view kName = "MSGDIVISIONBEGIN";
  // Every place that names it holds IV, in any case, this many bytes on: a mark that the lines
  // the pass copies seldom hold, where every letter of the name stands in many of them.
  static constexpr std::size_t kMarkAt = kName.find("IV");
  static_assert(kMarkAt != std::string_view::npos);

 private:
  CapitalsNeedle needle_{kName};
};

// The lines the description pass reads one by one, Tag lines and lines naming MsgDivisionBegin,
// as TextLineReader::TakeLinesAsTheyStand asks for them.
class RewrittenLineFinder {
 public:
  // In bytes that start a line: the index of a byte of the first such line, or their size. A
  // line start after an LF in the middle of a line read by the DOS rules may be taken for one,
  // which then costs only that line read one by one. The first Tag line start or the first
  // place that names MsgDivisionBegin, whichever comes first, found in one walk of the bytes.
  std::size_t FirstIn(std::string_view bytes) const;

 private:
  DivisionBeginTest division_begin_;
};

// The search key of a Tag line read by columns: the tag and the separator that ended it.
struct SearchKey {
  // Position (from 1) of the separator: the first character at or below blank from position 6
  // on; 0 when there is none, and then the line has no key to look up.
  std::size_t separator_position = 0;
  // Positions 5 to the separator; without a separator, position 5 to the end of the line.
  std::string_view text;
};

// Takes the search key from a Tag line.
SearchKey SearchKeyOf(std::string_view tag_line);

// The tag of a Tag line read by words (its second word); none when the line is no Tag line.
std::optional<std::string_view> TagOfTagLineWords(std::string_view line);

// Whether a line is a Desc line: its first word, in column 1, is Desc, in any case.
bool IsDescLine(std::string_view line);

// The description of a Desc line: the text after "Desc ", trailing blanks dropped.
std::string_view DescriptionOfDescLine(std::string_view line);

}  // namespace kaldra
