// What a line of the Squish configuration says about a message area, as data: no board's syntax.
// Both readings of the configuration (by columns and by words) make these records, and a
// board's writer turns them into the lines of its area file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kaldra {

// The message base of an area: a Squish base or a folder of *.MSG files.
enum class MessageFormat { kSquish, kMsg };

// Where a record was read: the file (as the screen names it) and its line, from 1; 0 when the
// line was read outside a walk of the configuration.
struct InputPlace {
  std::string_view file;
  long line = 0;
};

// A stretch of the line read: the index of its first character and its length.
struct LineSpan {
  std::size_t start = std::string_view::npos;
  std::size_t size = 0;

  bool Found() const { return start != std::string_view::npos; }
};

// An echo or local area. Its views point into the line read (and are good as long as it is).
struct AreaRecord {
  // The tag as written. Read by columns it keeps the separator that ended it (or runs to the end
  // of the line), and it may be nothing but that separator.
  std::string_view tag;
  // The path. Read by columns: from two characters before the first backslash to the separator
  // after it, or the first word after the tag; read by words: as Squish stores it.
  std::string_view path;
  // The message base the line names; none when the reading leaves the board's default (the
  // columns reading names none).
  std::optional<MessageFormat> format;
  bool local = false;  // a LocalArea line; else an echo area
  // The renumbering limits the line gives; none: the board's default. Read by columns, only one
  // of the two is given (-$m wins over -$d), and it is the four characters after the option.
  std::optional<std::string_view> max_messages;
  std::optional<std::string_view> keep_days;
  // The origin address after -p; none: the board's own address.
  std::optional<std::string_view> origin_address;
  // The description from -$n; none: the tag describes the area.
  std::optional<std::string> description;
  // The group letter of the last -$g (GoldED's and ParToss' group), as written; 0: none.
  char group = 0;
  // The area's privilege level: its division's, raised by a level marker, at most Sysop.
  float level = 0;
  // The level marker's offset that the level took in (read by words, a division chosen later
  // gives the area its level from it).
  float level_offset = 0;
  // The area's number in its numbering run, from 1.
  long number = 0;
  InputPlace place;
  // The options the reading took the limits and the origin from; not found when none.
  LineSpan renum_option;
  LineSpan origin_option;
};

// A NetArea line: the NETMAIL area.
struct NetMailRecord {
  // Read by columns: the line from column 20 to, not including, its last character; read by
  // words: the path as Squish stores it.
  std::string_view path;
  MessageFormat format = MessageFormat::kMsg;
  InputPlace place;
};

}  // namespace kaldra
