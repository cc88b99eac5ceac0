// One EchoArea line of the Squish configuration read into the record of its area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "squish/area_record.h"
#include "squish/pass_state.h"

namespace kaldra {

struct WordsLine;

// The two screen lines of a path without an end, as the parts they are written in: the fixed
// text, the path from two characters before its backslash, the line's length plus one; then the
// line's first 75 characters and its length.
struct PathWithoutEnd {
  std::string_view path;
  long path_number = 0;
  std::string_view line_head;
  long line_number = 0;
};

// What became of an area line.
enum class AreaOutcome {
  kWritten,         // the area gets a block
  kPassthru,        // read by words: a passthru area (-0), which gets none
  kNoTag,           // read by words: a line without a tag gets none
  kNoPath,          // read by words: nor does one without a path
  kPathWithoutEnd,  // read by columns: the path runs to the end of the line, and the run stops
};

// What an EchoArea line gave.
struct EchoAreaReading {
  AreaOutcome outcome = AreaOutcome::kWritten;
  AreaRecord record;
  std::vector<std::string_view> dropped;  // options left out for want of their value
  PathWithoutEnd path_without_end;        // kPathWithoutEnd: what the screen says of it
  std::size_t backslash_column = 0;  // 0: no backslash, the path is the first word after the tag

  bool Written() const { return outcome == AreaOutcome::kWritten; }
};

// The column where every tag starts.
inline constexpr std::size_t kTagColumn = 11;
// An area's own level never goes above Sysop; only its overrides may.
inline constexpr float kHighestAreaLevel = 11;

// Reads an EchoArea line by columns into its record (level, number, tag, path, renumbering,
// origin) and moves the pass state on (the area counter, the level offset used).
EchoAreaReading ReadEchoArea(std::string_view line, PassState& pass);

// Read by columns, an EchoArea line where -$m won over a -$d: that first "-$d". Not found
// otherwise.
LineSpan OverruledDaysOption(std::string_view line, const AreaRecord& record);

// The same for an EchoArea or LocalArea line read by words (`local`: a LocalArea line);
// `unix_board`: the path as the Unix Squish stores it.
EchoAreaReading ReadAreaByWords(std::string_view line, bool local, bool unix_board,
                                PassState& pass);
// The same for a line whose keyword was read, into `reading` as it stands when newly made: the
// first pass reads into the outcome of the line, which holds one already.
void ReadAreaByWords(WordsLine& line, bool local, bool unix_board, PassState& pass,
                     EchoAreaReading& reading);

// Room for the longest progress text: "Area %", a sign and the nineteen digits of a long.
struct ProgressBuffer {
  char text[32];
};
// The progress text, written into `buffer`: "Area " and the count right-aligned in six places,
// or a percent sign and all the digits when the count is wider.
std::string_view ProgressText(long count, ProgressBuffer& buffer);

// The progress texts of the counts of a run, one after the other: a count one above the last
// takes the last text with one added to its digits, not all its digits made again.
class ProgressCounter {
 public:
  // ProgressText(count), good until the next call. In line: the first pass asks for every area.
  std::string_view TextOf(long count) {
    if (count_ >= 0 && count_ < kWidestRightAligned && count == count_ + 1) {
      // The last digit up by one, carrying into those before it; the blank before them becomes
      // a 1 when they were all nines. Six places always hold the count.
      char* digit = buffer_.text + size_ - 1;
      for (; *digit == '9'; --digit) *digit = '0';
      *digit = *digit == ' ' ? '1' : static_cast<char>(*digit + 1);
      count_ = count;
      return {buffer_.text, size_};
    }
    return TextAfresh(count);
  }

 private:
  static constexpr long kWidestRightAligned = 999999;
  std::string_view TextAfresh(long count);

  ProgressBuffer buffer_;
  long count_ = -1;  // the count the buffer holds the text of; -1: none it can count on from
  std::size_t size_ = 0;
};

}  // namespace kaldra
