/*
 * Turns the areas held from the configuration into the finished area file. WriteWordReading leads
 * the way: it lists the divisions, gives each area a division index, takes the names left by the
 * run before, numbers the areas, and only then writes the blocks division by division. The vectors
 * share two kinds of index, the area's position in the held areas and the division's position in
 * `places`, and both must stay unchanged from placing to writing. The names left before may be
 * read on another thread meanwhile. PutNumbersInPlace writes the lines that WriteWordReading
 * returns.
 */
#include "areafile/word_reading.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "areafile/area_file.h"
#include "areafile/first_pass_events.h"
#include "base/failure.h"
#include "console/file_steps.h"
#include "maximus/area_file_writer.h"
#include "platform/signals.h"
#include "settings/control_file.h"
#include "settings/division_list.h"
#include "settings/privilege_names.h"
#include "squish/division_block.h"
#include "squish/echo_area.h"
#include "textio/text_files.h"

namespace kaldra {

std::vector<PlaceDivision> PlaceDivisionsOf(const FirstPassInput& input) {
  // Index 0 stands for the areas outside every division: its entry, name and group prefix stay
  // empty, and its level comes from the ACS key.
  std::vector<PlaceDivision> places(1);
  places[0].level = AcsLevel(input.settings.ACS, input.names);
  // One state runs through all the entries, so an entry is settled on top of what the entries
  // before it left. Settling them singly or in another order could give other levels or prefixes.
  PassState settled;
  for (int k = 1; k <= DivisionList::kCapacity; ++k) {
    const std::string_view entry = input.divisions.Line(k);
    // Stopping at the first line that is no division entry, instead of skipping it, keeps index k
    // equal to entry k, on which the marker and rule indices rely.
    if (!IsDivisionEntry(entry)) break;
    SettleDivision(entry, input.settings, input.names, input.prefix_group_name, settled);
    places.push_back(
        {entry, DivisionNameOfEntry(entry), settled.DivisionLevel, settled.GroupPrefix});
  }
  return places;
}

namespace {

std::vector<std::string_view> NamesOf(const std::vector<PlaceDivision>& places) {
  std::vector<std::string_view> names;
  names.reserve(places.size());
  for (const PlaceDivision& place : places) names.push_back(place.name);
  return names;
}

// PlaceArea on the parts of a record that place it.
AreaPlace PlaceAmong(const std::vector<PlaceDivision>& places,
                     const std::vector<DivisionRule>& rules, const std::vector<int>& rule_divisions,
                     std::string_view tag, char group, float level_offset, int marker_division) {
  // A rule counts only if it yields a division above 0. Otherwise the marker decides, and a marker
  // outside the list leads to index 0. With three places, a rule giving 2 wins over marker 1;
  // without a rule, marker 1 gives 1 and marker 5 gives 0. A negative marker becomes a huge
  // unsigned number and so ends at 0 too.
  const RuleMatch match = MatchingRule(rules, rule_divisions, tag, group);
  const int by_rule = match.division;
  const std::size_t marker = static_cast<std::size_t>(marker_division);
  AreaPlace placed;
  if (by_rule > 0) placed.rule = match.rule;
  placed.division =
      by_rule > 0 ? static_cast<std::size_t>(by_rule) : (marker < places.size() ? marker : 0);
  placed.level = WordsAreaLevel(places[placed.division].level, level_offset);
  return placed;
}

}  // namespace

std::vector<int> RuleDivisionsOf(const std::vector<PlaceDivision>& places,
                                 const std::vector<DivisionRule>& rules) {
  return RuleDivisions(rules, NamesOf(places));
}

AreaPlace PlaceArea(const std::vector<PlaceDivision>& places,
                    const std::vector<DivisionRule>& rules, const std::vector<int>& rule_divisions,
                    const AreaRecord& record, int marker_division) {
  return PlaceAmong(places, rules, rule_divisions, record.tag, record.group, record.level_offset,
                    marker_division);
}

PlacedDivisions PlaceAreas(const HeldAreas& areas, const std::vector<PlaceDivision>& places,
                           const std::vector<DivisionRule>& rules) {
  // The highest index is kCapacity itself, as index 0 is taken by the areas outside; a larger
  // capacity would be cut off by the cast to one byte below.
  static_assert(DivisionList::kCapacity <= UINT8_MAX);
  const std::vector<int> rule_divisions = RuleDivisionsOf(places, rules);
  PlacedDivisions placed(areas.Count());
  for (std::size_t i = 0; i < areas.Count(); ++i) {
    placed[i] = static_cast<std::uint8_t>(PlaceAmong(places, rules, rule_divisions, areas.TagOf(i),
                                                     areas.Group(i), areas.LevelOffset(i),
                                                     areas.MarkerDivision(i))
                                              .division);
  }
  return placed;
}

// Must use the same formula as PlaceAmong, since the placing keeps only the division and drops the
// level worked out with it.
float PlacedLevel(const HeldAreas& areas, const std::vector<PlaceDivision>& places,
                  const PlacedDivisions& placed, std::size_t index) {
  return WordsAreaLevel(places[placed[index]].level, areas.LevelOffset(index));
}

std::vector<std::string_view> UnknownRuleDivisions(const std::vector<DivisionRule>& rules,
                                                   const DivisionList& list) {
  std::vector<std::string_view> unknown;
  for (const DivisionRule& rule : rules) {
    // A rule without a name is no unknown division, and a name already listed is not listed again.
    // The result holds views of the rules' names, so the rules must outlive it.
    if (rule.name.empty() || DivisionNamed(list, rule.name) ||
        std::find(unknown.begin(), unknown.end(), rule.name) != unknown.end()) {
      continue;
    }
    unknown.push_back(rule.name);
  }
  return unknown;
}

AreaNaming NamePlacedAreas(const HeldAreas& areas, const std::vector<PlaceDivision>& places,
                           const PlacedDivisions& placed, const NamedAreas& previous,
                           const NamesInPlace& in_place, const RememberedNumbers& remembered,
                           Numbering numbering) {
  // Each division once by its name: two entries of DIVISION.LST may give one name.
  AreasToName to_name;
  std::vector<std::uint32_t> division_of_place(places.size());
  for (std::size_t p = 0; p < places.size(); ++p) {
    const auto same = std::find(to_name.divisions.begin(), to_name.divisions.end(), places[p].name);
    // Taken before the push_back, which may move the list and make the iterator invalid. For a
    // name not yet listed the difference is the list's size, the very index the name gets next.
    // Places named "", "A", "B", "A" give 0, 1, 2, 1.
    division_of_place[p] = static_cast<std::uint32_t>(same - to_name.divisions.begin());
    if (same == to_name.divisions.end()) to_name.divisions.push_back(places[p].name);
  }
  // The areas and their divisions are read where they are.
  struct Placed {
    const HeldAreas& areas;
    const PlacedDivisions& placed;
    const std::vector<std::uint32_t>& division_of_place;
  } const held{areas, placed, division_of_place};
  to_name.count = areas.Count();
  // The two functions below capture nothing and reach the areas through this pointer. It points to
  // a local object, so `to_name` must not be used after this function returns.
  to_name.holder = &held;
  to_name.division_of = [](const void* holder, std::size_t area) {
    const Placed& of = *static_cast<const Placed*>(holder);
    return of.division_of_place[of.placed[area]];
  };
  to_name.tag_of = [](const void* holder, std::size_t area) {
    return static_cast<const Placed*>(holder)->areas.TagOf(area);
  };
  return NameAreasInDivisions(to_name, previous, in_place, remembered, numbering);
}

std::vector<std::size_t> RenamedDivisions(const HeldAreas& areas,
                                          const std::vector<PlaceDivision>& places,
                                          const PlacedDivisions& placed, const NamedAreas& previous,
                                          const DivisionList& list) {
  // The tags of the divisions in place that the run lacks: most often none, and then no area of
  // the run is looked at. The file runs division by division.
  std::unordered_set<std::string_view> gone_tags;
  // A start value that no real division index should equal, so the first area has its division
  // looked up. After that the lookup is made only where the division changes, not for each area.
  std::uint32_t last_division = UINT32_MAX;
  bool gone = false;
  for (std::size_t i = 0; i < previous.size(); ++i) {
    if (previous.DivisionOf(i) != last_division) {
      last_division = previous.DivisionOf(i);
      const std::string_view division = previous.Division(last_division);
      // Areas that stood outside every division have an empty division name and never count as
      // gone.
      gone = !division.empty() && !DivisionNamed(list, division);
    }
    if (gone) gone_tags.insert(previous[i].tag_key);
  }
  std::vector<std::size_t> renamed;
  if (gone_tags.empty()) return renamed;
  std::vector<bool> found(places.size(), false);
  for (std::size_t i = 0; i < areas.Count(); ++i) {
    const std::size_t division = placed[i];
    // Areas outside every division have no division that could be renamed, and one matching tag is
    // enough for a division. If the file in place has TALK in "Old", no division is called "Old"
    // now, and TALK is placed in division 2, then 2 is reported.
    if (division == 0 || found[division]) continue;
    if (gone_tags.contains(TagKey(areas.TagOf(i)))) found[division] = true;
  }
  // Collecting from the flags in a second loop gives the indices in list order, whatever the order
  // of the areas.
  for (std::size_t d = 1; d < places.size(); ++d) {
    if (found[d]) renamed.push_back(d);
  }
  return renamed;
}

namespace {

std::string BytesOf(FileSystem& files, std::string_view name) {
  LoadedFile loaded = LoadFile(files, std::string(name));
  // Any state other than a complete read gives an empty string, so a missing file and an
  // unreadable one look the same to the caller.
  return loaded.state == FileState::kRead ? std::move(loaded.bytes) : std::string();
}

}  // namespace

NamesBefore ReadNamesBefore(FileSystem& files, Numbering numbering) {
  // The area file in place is read for its names only.
  NamesBefore before{ReadNamedAreasOfFile(files, std::string(kAreaFileName)), {}, {}};
  before.remembered = ReadRememberedNumbers(BytesOf(files, kNumbersFileName));
  // Made only when names are kept; with any other numbering it stays empty.
  if (numbering == Numbering::kKeepNames) before.in_place = NamesInPlace(before.previous);
  return before;
}

NamesBeforeReading::NamesBeforeReading(FileSystem& files, Numbering numbering)
    : files_(&files), numbering_(numbering) {
  // Leaving here keeps `beside_` without a state, which is how Take knows that it has to read the
  // files itself.
  if (!files.ReadsFromAnotherThread()) return;
  // The thread starts with SIGINT, SIGTERM and SIGHUP held back, and keeps them so: they go to
  // the run's own thread, whose calls they interrupt and which ends the run in order.
  const platform::HeldSignals held;
  try {
    // The explicit launch policy matters: the default one may put the work off until get(). The
    // thread uses the file system by reference, so that must live until the reading has ended.
    beside_ = std::async(std::launch::async,
                         [&files, numbering] { return ReadNamesBefore(files, numbering); });
  } catch (const std::system_error&) {
    // No thread to be had: the names are read when taken.
  }
}

NamesBefore NamesBeforeReading::Take() {
  // get() waits for the thread and throws here whatever the reading threw there. It also empties
  // the future.
  return beside_.valid() ? beside_.get() : ReadNamesBefore(*files_, numbering_);
}

WrittenNames WriteWordReading(const FirstPassInput& input, const WordReading& reading,
                              NamesBeforeReading& names_before, FirstPassEvents& events,
                              FileSteps& steps, OutputTextFile& out) {
  // The places hold views of the division list's entries, so `input` must stay unchanged until the
  // last block is written.
  const std::vector<PlaceDivision> places = PlaceDivisionsOf(input);
  const PlacedDivisions placed = PlaceAreas(reading.areas, places, input.settings.Area_Division);
  for (const std::string_view unknown :
       UnknownRuleDivisions(input.settings.Area_Division, input.divisions)) {
    events.UnknownRuleDivision(unknown);
  }
  AreaNaming naming;
  bool rebuilt = false;
  std::vector<std::string> renamed;
  {
    // The names left before live only in this block and are released before the writing starts.
    // What is needed later is held in `naming`, `rebuilt` and `renamed`.
    const NamesBefore before = names_before.Take();
    const NamedAreas& previous = before.previous;
    const RememberedNumbers& remembered = before.remembered;
    // A first run, with neither a numbers file nor areas in place, does not count as rebuilt.
    rebuilt = !remembered.readable && !previous.empty();
    naming = NamePlacedAreas(reading.areas, places, placed, previous, before.in_place, remembered,
                             input.renumber ? Numbering::kByPosition : Numbering::kKeepNames);
    for (const std::size_t d :
         RenamedDivisions(reading.areas, places, placed, previous, input.divisions)) {
      renamed.emplace_back(places[d].name);
    }
  }
  // This has to stand ahead of the first write to `out`, since the message promises that nothing
  // is written. The "-" stands for the areas outside every division, which have no name to show.
  if (naming.overflows) {
    const std::string division =
        naming.seventh_digit_division.empty() ? "-" : naming.seventh_digit_division;
    events.SeventhDigit(division);
    steps.EndProgram(kExitSeventhDigit, "division " + division +
                                            ": a new area would need a seventh digit in its "
                                            "MsgArea name; nothing is written");
  }

  for (const HeldNetMail& netmail : reading.netmail) {
    WriteNetMailBlock(steps, out, {netmail.path, netmail.format, {}});
  }
  // Each division's areas in configuration order: the blocks are written division by division.
  // One list of the areas sorted by division, counted first: division d's areas run from
  // starts[d] to starts[d + 1].
  std::vector<std::size_t> starts(places.size() + 1, 0);
  for (const std::uint8_t division : placed) ++starts[division + std::size_t{1}];
  for (std::size_t d = 0; d < places.size(); ++d) starts[d + 1] += starts[d];
  std::vector<std::uint32_t> members(placed.size());
  {
    // A copy that moves on as areas are filed, because `starts` is still needed for the loops
    // below. Going through the areas in order keeps that order within a division: the example
    // above gives members 1, 0, 2.
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      members[next[placed[i]]++] = static_cast<std::uint32_t>(i);
    }
  }
  AreaBlock block;
  const BlockContext block_context{input.settings, input.names, !input.mode.unix_board};
  for (std::size_t d = 0; d < places.size(); ++d) {
    // A division without areas gets neither its opening and closing lines nor an event.
    if (starts[d] == starts[d + 1]) continue;
    // Index 0 comes first and has no division lines around it, so its areas stand in the file
    // before any division is opened.
    if (d > 0) {
      WriteDivisionLines(steps, out, places[d].entry, false);
      events.DivisionOpened(places[d].entry);
    }
    for (std::size_t m = starts[d]; m < starts[d + 1]; ++m) {
      const std::size_t i = members[m];
      AreaRecord record = reading.areas.RecordOf(i);
      // The level and the number are known only after placing and naming, so they are put into the
      // record before the block is built from it. `naming.numbers` goes by the area's held index
      // `i`, not by its place `m` in the sorted list.
      record.level = PlacedLevel(reading.areas, places, placed, i);
      record.number = naming.numbers[i];
      BuildAreaBlock(record, block_context, block);
      WriteAreaBlock(steps, out, block, places[d].group_prefix);
    }
    if (d > 0) WriteDivisionEnd(steps, out);
  }

  return {RememberedNumbersLines(naming.highest), rebuilt, std::move(renamed)};
}

void PutNumbersInPlace(const BoardMode& mode, FileSteps& steps, OutputTextFile& numbers_out,
                       const std::vector<std::string>& lines) {
  // Commit comes last, after every line has been written, as it is the step that puts the new file
  // in place. A read-only file is replaced on a Unix board and refused on any other.
  steps.CreateReplacing(numbers_out, std::string(kNumbersFileName), mode.Ends(),
                        mode.unix_board ? ReadOnlyFiles::kReplaced : ReadOnlyFiles::kRefused);
  for (const std::string& line : lines) {
    steps.WriteLine(numbers_out, line);
  }
  steps.Commit(numbers_out, OutputTextFile::IfUnchanged::kKeepTheOld);
}

}  // namespace kaldra
