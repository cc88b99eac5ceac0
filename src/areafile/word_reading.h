// The first pass of the word readings after its reading: the areas held are placed in their
// divisions, named, and written with the file of the numbers used.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "areafile/held_areas.h"
#include "maximus/area_names.h"
#include "settings/division_list.h"
#include "settings/division_rules.h"
#include "squish/squish_config.h"

namespace kaldra {

class FileSteps;
class FirstPassEvents;
class OutputTextFile;

// What the word readings hold from the reading of the configuration to the writing.
struct WordReading {
  HeldAreas areas;
  std::vector<HeldNetMail> netmail;
};

// A division an area may be placed in: a DIVISION.LST entry and what its areas take from it.
struct PlaceDivision {
  std::string_view entry;  // empty: the areas outside every division
  std::string_view name;   // DivisionNameOfEntry; empty outside
  float level = 0;
  std::string group_prefix;  // with -I
};

// The divisions of a run: the areas outside every division (index 0), then each DIVISION.LST
// entry that can open a division, in list order (index k: entry k), settled as the markers
// would settle them one after the other.
std::vector<PlaceDivision> PlaceDivisionsOf(const FirstPassInput& input);

// Where an area goes (an index of PlaceDivisionsOf) and the level it gets there: the first
// Area_Division rule that matches it and names a division places it wherever it stands;
// otherwise the division markers before it do (`marker_division`, 0: none). The level is the
// division's, or outside every division the ACS key's, raised by the level marker before the
// area, at least Transient and at most Sysop (WordsAreaLevel).
struct AreaPlace {
  std::size_t division = 0;
  float level = 0;
  int rule = -1;  // the index of the Area_Division rule that places it; -1: the markers do
};
// The division each Area_Division rule names, as an index of `places` (RuleDivisions): found
// once for all the areas a run places.
std::vector<int> RuleDivisionsOf(const std::vector<PlaceDivision>& places,
                                 const std::vector<DivisionRule>& rules);
AreaPlace PlaceArea(const std::vector<PlaceDivision>& places,
                    const std::vector<DivisionRule>& rules, const std::vector<int>& rule_divisions,
                    const AreaRecord& record, int marker_division);
// Where each held area goes, as PlaceArea places it: its division only, one byte an area (there
// are DivisionList::kCapacity at most), for the areas are many. Its level there is PlaceArea's
// too: PlacedLevel, made when it is written.
using PlacedDivisions = std::vector<std::uint8_t>;
PlacedDivisions PlaceAreas(const HeldAreas& areas, const std::vector<PlaceDivision>& places,
                           const std::vector<DivisionRule>& rules);
float PlacedLevel(const HeldAreas& areas, const std::vector<PlaceDivision>& places,
                  const PlacedDivisions& placed, std::size_t index);

// The names of Area_Division rules that no division of the run has (DivisionNamed, as the check
// decides it), in file order, once each.
std::vector<std::string_view> UnknownRuleDivisions(const std::vector<DivisionRule>& rules,
                                                   const DivisionList& list);

// The names of the placed areas, from the areas of the area file in place and the file of the
// numbers used.
AreaNaming NamePlacedAreas(const HeldAreas& areas, const std::vector<PlaceDivision>& places,
                           const PlacedDivisions& placed, const NamedAreas& previous,
                           const NamesInPlace& in_place, const RememberedNumbers& remembered,
                           Numbering numbering);

// The divisions of the run that the area file in place knows under a name no division of the run
// has (DivisionNamed, as the check decides it): some area placed in one is named there in a
// division of that name, as when DIVISION.LST gives the division another name. Indices of
// `places`, in order, each once.
std::vector<std::size_t> RenamedDivisions(const HeldAreas& areas,
                                          const std::vector<PlaceDivision>& places,
                                          const PlacedDivisions& placed, const NamedAreas& previous,
                                          const DivisionList& list);

// What the run before left of the names: the areas of the MSGAREA.PRO in place, the numbers
// its MSGAREA.NUM remembers and, keeping the names, those areas made ready for the naming.
struct NamesBefore {
  NamedAreas previous;
  RememberedNumbers remembered;
  NamesInPlace in_place;
};
NamesBefore ReadNamesBefore(FileSystem& files, Numbering numbering);

// NamesBefore read while the configuration is: on a file system that can be read from another
// thread, by a thread of its own started at once; otherwise when they are taken, as the only
// thread reads them. Either way the same files give the same names.
class NamesBeforeReading {
 public:
  NamesBeforeReading(FileSystem& files, Numbering numbering);
  // Waits for the thread, if it runs: a run that ends before it takes the names drops them.
  ~NamesBeforeReading() = default;
  NamesBeforeReading(const NamesBeforeReading&) = delete;
  NamesBeforeReading& operator=(const NamesBeforeReading&) = delete;

  // Once only.
  NamesBefore Take();

 private:
  FileSystem* files_;
  Numbering numbering_;
  std::future<NamesBefore> beside_;  // the thread's reading, if one was started
};

// Places, names and writes the areas held into `out`: the NETMAIL blocks, the areas outside
// every division, then each division with areas. A division that would need a seventh digit
// ends the program with kExitSeventhDigit before anything is written.
struct WrittenNames {
  std::vector<std::string> numbers_lines;  // what the file of the numbers used is to hold
  bool rebuilt = false;  // that file was missing or damaged, and is made from MSGAREA.PRO
  std::vector<std::string> renamed_divisions;  // RenamedDivisions, by their names
};
WrittenNames WriteWordReading(const FirstPassInput& input, const WordReading& reading,
                              NamesBeforeReading& names_before, FirstPassEvents& events,
                              FileSteps& steps, OutputTextFile& out);

// Writes the file of the numbers used beside MSGAREA.PRO and puts it in place; one of the same
// bytes leaves the one in place untouched. Called once the area file is in place: a run
// stopped between the two leaves an area file whose names the next run keeps, and numbers
// remembered from the run before, none of them above what either file names.
void PutNumbersInPlace(const BoardMode& mode, FileSteps& steps, OutputTextFile& numbers_out,
                       const std::vector<std::string>& lines);

}  // namespace kaldra
