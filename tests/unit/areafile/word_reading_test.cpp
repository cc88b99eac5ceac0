#include "areafile/word_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldra {
namespace {

AreaRecord Area(std::string_view tag) {
  AreaRecord record;
  record.tag = tag;
  record.path = "/p";
  return record;
}

// Two entries of DIVISION.LST that give one name are one division for the names: their areas
// keep the names they have in it and the new ones count on from the same highest number, in
// either numbering.
TEST(NamePlacedAreas, TwoEntriesOfOneNameAreOneDivision) {
  HeldAreas areas;
  for (const std::string_view tag : {"R34.A", "R34.NUEVA", "FUERA", "R34.B", "R34.OTRA"}) {
    areas.Hold(Area(tag), 0);
  }
  areas.Settle();
  const std::vector<PlaceDivision> places = {
      {"", "", 0, ""},
      {"MsgDivisionBegin Ecos Normal . Uno", "Ecos", 0, ""},
      {"MsgDivisionBegin Otra Normal . Otra", "Otra", 0, ""},
      {"MsgDivisionBegin Ecos Normal . Dos", "Ecos", 0, ""},
  };
  const PlacedDivisions placed = {1, 1, 0, 3, 3};
  const NamedAreas previous = ReadNamedAreas(
      "MsgDivisionBegin Ecos\nMsgArea 000007\nTag R34.A\nEnd\n"
      "MsgArea 000003\nTag R34.B\nEnd\nMsgDivisionEnd\n");
  RememberedNumbers remembered;
  remembered.readable = true;

  const AreaNaming kept = NamePlacedAreas(areas, places, placed, previous, NamesInPlace(previous),
                                          remembered, Numbering::kKeepNames);
  EXPECT_EQ(kept.numbers, (std::vector<long>{7, 8, 1, 3, 9}));
  EXPECT_EQ(kept.highest, (HighestNumbers{{"", 1}, {"Ecos", 9}}));

  const AreaNaming by_position = NamePlacedAreas(areas, places, placed, previous, NamesInPlace(),
                                                 remembered, Numbering::kByPosition);
  EXPECT_EQ(by_position.numbers, (std::vector<long>{1, 2, 1, 3, 4}));
  EXPECT_EQ(by_position.highest, (HighestNumbers{{"", 1}, {"Ecos", 4}}));
}

// The held areas placed at once land where PlaceArea puts each of them, at its level: by a
// rule of a division of the run, else by the markers before them, else outside every division.
TEST(PlaceAreas, EachHeldAreaGoesWherePlaceAreaPutsItAtItsLevel) {
  struct Case {
    const char* tag;
    char group;
    float level_offset;
    int marker_division;
  };
  const Case cases[] = {
      {"R34.REGLA", 0, 0, 0},   {"R34.REGLA.B", 0, 20, 2}, {"OTRA", 'X', 0, 1},
      {"OTRA.MARCA", 0, -5, 2}, {"SUELTA", 0, 0, 0},       {"LEJOS", 0, 10, 7},
      {"FALTA", 'Q', 0, 0},
  };
  const std::vector<PlaceDivision> places = {
      {"", "", 30, ""},
      {"MsgDivisionBegin Ecos Normal . Uno", "Ecos", 10, ""},
      {"MsgDivisionBegin Otra Normal . Otra", "Otra", 50, ""},
  };
  const std::vector<DivisionRule> rules = {
      {"Otra", {"-$gx"}}, {"Nadie", {"FALTA"}}, {"Ecos", {"R34.*"}}};
  HeldAreas areas;
  for (const Case& c : cases) {
    AreaRecord record = Area(c.tag);
    record.group = c.group;
    record.level_offset = c.level_offset;
    areas.Hold(record, c.marker_division);
  }
  areas.Settle();
  const PlacedDivisions placed = PlaceAreas(areas, places, rules);
  const std::vector<int> rule_divisions = RuleDivisionsOf(places, rules);
  ASSERT_EQ(placed.size(), std::size(cases));
  for (std::size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(cases[i].tag);
    const AreaPlace alone =
        PlaceArea(places, rules, rule_divisions, areas.RecordOf(i), cases[i].marker_division);
    EXPECT_EQ(placed[i], alone.division);
    EXPECT_EQ(PlacedLevel(areas, places, placed, i), alone.level);
  }
  EXPECT_EQ(placed, (PlacedDivisions{1, 1, 2, 2, 0, 0, 0}));
}

}  // namespace
}  // namespace kaldra
