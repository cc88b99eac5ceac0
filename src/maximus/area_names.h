// The MsgArea names of the word readings: what the area file in place calls each tag, the
// numbers a division has used (remembered in MSGAREA.NUM beside it), and the name each area of
// a run gets from them. Pure functions of their texts, and the names of a file read a piece at a
// time; the first pass writes the files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/slot_table.h"
#include "textio/piece_lines.h"

namespace kaldra {

class FileSystem;

// The file of the numbers used, beside MSGAREA.PRO: an 8.3 name, as the board's DOS tools want.
inline constexpr std::string_view kNumbersFileName = "MSGAREA.NUM";

// The highest number a MsgArea name may have: six digits.
inline constexpr long kHighestAreaNumber = 999999;

// A tag as Squish compares tags: in capitals, without trailing blanks or tabs.
std::string TagKey(std::string_view tag);
// Two tags compared as Squish compares them, as TagKey would make them: below 0, 0 or above 0.
int CompareTags(std::string_view a, std::string_view b);
// A hash of TagKey(tag), without making it.
std::size_t TagHash(std::string_view tag);

// An area of the area file in place with a six-digit MsgArea name, as NamedAreas hands it out:
// its texts are views of the list's own, good while the list lives.
struct NamedArea {
  std::string_view division;  // the innermost division open around it; empty: outside every one
  std::string_view tag_key;   // TagKey of its Tag line
  long number = 0;
  long line = 0;  // of its MsgArea line, from 1
};

// The areas of an area file in place, in file order: the blocks whose MsgArea name is six
// digits and whose Tag line names a tag. Other blocks (NETMAIL, a name of other characters)
// name no number. Each area takes twenty bytes and its tag's, each division's name is kept once.
class NamedAreas {
 public:
  std::size_t size() const { return areas_.size(); }
  bool empty() const { return areas_.empty(); }
  NamedArea operator[](std::size_t index) const {
    const Area& area = areas_[index];
    return {divisions_[area.division],
            std::string_view(texts_).substr(area.tag_start, area.tag_size), area.number, area.line};
  }
  // The divisions the areas are in, each name once; 0 is the empty name, outside every division.
  std::size_t DivisionCount() const { return divisions_.size(); }
  std::string_view Division(std::size_t division) const { return divisions_[division]; }
  // The division of an area: the index of its name among them.
  std::uint32_t DivisionOf(std::size_t index) const { return areas_[index].division; }

 private:
  friend class NamedAreasReader;
  struct Area {
    std::uint32_t tag_start = 0;  // in texts_
    std::uint32_t tag_size = 0;
    std::uint32_t division = 0;
    std::int32_t number = 0;  // six digits
    std::uint32_t line = 0;   // a file read is at most 64 MiB
  };
  std::string texts_;
  std::vector<std::string> divisions_{std::string()};
  std::vector<Area> areas_;
};

NamedAreas ReadNamedAreas(std::string_view bytes);

// ReadNamedAreas of a file, read a piece at a time, never held whole; none when it cannot be
// read whole (missing, not a plain file, a read that fails).
NamedAreas ReadNamedAreasOfFile(FileSystem& files, const std::string& name);

// ReadNamedAreas over the bytes handed in pieces as they are read, a line split between two
// pieces read as one: the area file in place need not be held whole.
class NamedAreasReader {
 public:
  // Room for the areas of a file of this many bytes, reserved and not yet used.
  void ExpectBytes(std::uint64_t bytes);
  // The next bytes of the file.
  void Read(std::string_view bytes);
  // The areas, once the last bytes are read.
  NamedAreas Finish();

 private:
  // A line of the file, with the CR of its end if it has one.
  void Take(std::string_view line);
  // A line that may name something, from its first word on.
  void ReadLine(std::string_view line);

  NamedAreas areas_;
  // The divisions open, innermost last: indices of areas_'s names.
  std::vector<std::uint32_t> open_divisions_;
  // The names met so far, each with its index.
  std::unordered_map<std::string, std::uint32_t> division_index_;
  PieceLines lines_;
  // The MsgArea line of the block read, while it names a number and no Tag line has come.
  bool in_area_ = false;
  long number_ = 0;
  long area_line_ = 0;
  long line_number_ = 0;
};

// The highest number each division has used ("": outside every division).
using HighestNumbers = std::map<std::string, long>;

// MSGAREA.NUM: a comment line, then one line per division, the highest number used in six
// digits, a blank and the division's name ("-" for the areas outside every division).
struct RememberedNumbers {
  HighestNumbers highest;
  bool readable = false;  // false: missing, empty or damaged, and rebuilt from MSGAREA.PRO
};
RememberedNumbers ReadRememberedNumbers(std::string_view bytes);
std::vector<std::string> RememberedNumbersLines(const HighestNumbers& highest);

// One area of the run to be named: its division ("": outside every division) and its tag, in
// any case.
struct AreaToName {
  std::string_view division;
  std::string_view tag;
};

// The areas of a run to be named, their divisions given once: the names of the divisions
// ("": outside every division), each once, and for each of the `count` areas, in the order
// given, the index of its division among them and its tag, in any case. Both are read where
// their holder keeps them (`division_of(holder, area)`, `tag_of(holder, area)`), not copied: a
// run's areas are many.
struct AreasToName {
  std::vector<std::string_view> divisions;
  std::size_t count = 0;
  const void* holder = nullptr;
  std::uint32_t (*division_of)(const void* holder, std::size_t area) = nullptr;
  std::string_view (*tag_of)(const void* holder, std::size_t area) = nullptr;
  std::size_t size() const { return count; }
  std::uint32_t DivisionOf(std::size_t area) const { return division_of(holder, area); }
  std::string_view Tag(std::size_t area) const { return tag_of(holder, area); }
};

// How the areas of the run are named.
enum class Numbering { kKeepNames, kByPosition };

struct AreaNaming {
  std::vector<long> numbers;  // one per area, in the order given
  // What the file of the numbers used holds after the run.
  HighestNumbers highest;
  // A division that would need a seventh digit; empty: none.
  std::string seventh_digit_division;
  bool overflows = false;
};

// The names of a run's areas. Keeping names, an area keeps the number its tag has in the same
// division of the area file in place (the first, when the tag is there twice); a new tag takes
// the next number after the highest its division has used, in the file of numbers or in the
// area file in place. By position, the areas of each division are numbered from 1 in order.
AreaNaming NameAreas(const std::vector<AreaToName>& areas, const NamedAreas& previous,
                     const RememberedNumbers& remembered, Numbering numbering);
// The names of an area file in place by division and tag, for the naming of a run's areas: a
// table of indices of its areas, sought from the hash of the two onwards and never more than
// half full, holding the first of a tag in file order. Made apart from the naming, so that it
// can be made while the configuration is read. Of the areas it was made from only: every
// question to it is given those areas again.
class NamesInPlace {
 public:
  NamesInPlace() { slots_.Reset(0); }  // of an area file with no area
  explicit NamesInPlace(const NamedAreas& previous);
  // The index among the divisions in place of a division's name; none when no area in place
  // is in it.
  std::optional<std::uint32_t> DivisionIndex(const NamedAreas& previous,
                                             std::string_view division) const;
  // The number of the tag (without trailing blanks, in any case) in the division (its
  // DivisionIndex); 0 when it has none there. The area in place at `next` is looked at first,
  // and the table only when it is not the one, with the tag's hash from `hash()`: a run's areas
  // mostly come in the order of the file in place, which the run before wrote, and most need no
  // hash. `next` then moves past the area found.
  template <class Hash>
  long Number(const NamedAreas& previous, std::uint32_t division, std::string_view tag,
              const Hash& hash, std::size_t& next) const;
  // Starts the slot of a hash on its way to the cache, for a lookup soon after.
  void Fetch(std::uint32_t hash) const { slots_.Fetch(hash); }

 private:
  SlotTable slots_;
  std::vector<bool> first_;  // the area in place is the first of its tag in its division
};

// The same, for a caller that has the divisions of the areas once each (as the placing of a
// run's areas has them; no division is then sought by its name for each area) and the names in
// place made ready (of `previous`; keeping names, NamesInPlace(previous)).
AreaNaming NameAreasInDivisions(const AreasToName& areas, const NamedAreas& previous,
                                const NamesInPlace& in_place, const RememberedNumbers& remembered,
                                Numbering numbering);

}  // namespace kaldra
