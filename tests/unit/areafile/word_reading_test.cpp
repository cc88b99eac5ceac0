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
  const std::vector<AreaPlace> placed = {
      {1, 0, -1}, {1, 0, -1}, {0, 0, -1}, {3, 0, -1}, {3, 0, -1}};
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

}  // namespace
}  // namespace kaldra
