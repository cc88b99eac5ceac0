#include "areafile/held_areas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace kaldra {
namespace {

AreaRecord Area(std::string_view tag, std::string_view path) {
  AreaRecord record;
  record.tag = tag;
  record.path = path;
  return record;
}

TEST(HeldAreas, ATagHeldAgainInAnyCaseKeepsItsPlaceAndMarkerAndTakesTheLaterLine) {
  struct Case {
    const char* what;
    std::string_view again;
  };
  const Case cases[] = {
      {"the same tag", "R34.GENERAL"},
      {"in other capitals", "r34.General"},
      {"with trailing blanks and tabs", "R34.GENERAL \t "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeldAreas areas;
    areas.Hold(Area("R34.GENERAL", "/a"), 1);
    areas.Hold(Area("R34.CHARLA", "/b"), 1);
    AreaRecord later = Area(c.again, "/c");
    later.max_messages = "50";
    later.level_offset = 2;
    areas.Hold(later, 3);
    areas.Settle();
    ASSERT_EQ(areas.Count(), 2u);
    EXPECT_EQ(areas.TagOf(0), c.again);
    EXPECT_EQ(areas.MarkerDivision(0), 1);
    EXPECT_EQ(areas.LevelOffset(0), 2);
    const AreaRecord held = areas.RecordOf(0);
    EXPECT_EQ(held.path, "/c");
    EXPECT_EQ(held.max_messages, "50");
    EXPECT_EQ(areas.TagOf(1), "R34.CHARLA");
  }
}

TEST(HeldAreas, ManyTagsWithOrWithoutRoomExpectedEachStayOneArea) {
  for (const std::uint64_t expected :
       {std::uint64_t{0}, std::uint64_t{400}, std::uint64_t{1} << 20}) {
    SCOPED_TRACE(expected);
    HeldAreas areas;
    areas.ExpectBytes(expected);
    std::vector<std::string> tags;
    for (int i = 0; i < 5000; ++i) tags.push_back("ECO." + std::to_string(i));
    for (const std::string& tag : tags) areas.Hold(Area(tag, "/p"), 0);
    areas.Settle();  // and again after more are held: they merge with the settled ones too
    for (std::string& tag : tags) {
      for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      areas.Hold(Area(tag, "/q"), 0);
    }
    areas.Hold(Area("ECO.NUEVO", "/n"), 0);
    areas.Hold(Area("eco.nuevo", "/m"), 0);
    areas.Settle();
    tags.push_back("eco.nuevo");
    ASSERT_EQ(areas.Count(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(areas.TagOf(i), tags[i]);
      EXPECT_EQ(areas.RecordOf(i).path, i + 1 < tags.size() ? "/q" : "/m");
    }
  }
}

}  // namespace
}  // namespace kaldra
