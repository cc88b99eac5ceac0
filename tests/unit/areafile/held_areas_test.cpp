/*
 * Checks the store that keeps the areas of a configuration until they are written. Areas go in
 * through Hold with the number of their division marker, and Settle merges those with the same
 * tag. Only then are Count, TagOf, RecordOf and MarkerDivision asked, by place in the order of
 * first holding. The tests cover repeated tags, many tags and texts of extreme length.
 */
#include "areafile/held_areas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldra {
namespace {

// Fills in only the tag and the path; the tests set the other members they need.
AreaRecord Area(std::string_view tag, std::string_view path) {
  AreaRecord record;
  record.tag = tag;
  record.path = path;
  return record;
}

// Three areas are held and two remain. The repeated one stays at place 0 with marker 1 from its
// first line, not 3, but takes path, options, level offset and even the spelling of the tag from
// the later line.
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

// The expected size is only a hint: none, far too little and more than enough must give the same
// result.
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
      // The cast matters because tolower is undefined for a negative char. The tags are changed in
      // place, so the list now holds the later spelling that TagOf should return.
      for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      areas.Hold(Area(tag, "/q"), 0);
    }
    // These two are new and both unsettled, so they test merging within one batch, while the 5000
    // before them merge with settled areas.
    areas.Hold(Area("ECO.NUEVO", "/n"), 0);
    areas.Hold(Area("eco.nuevo", "/m"), 0);
    areas.Settle();
    tags.push_back("eco.nuevo");
    // 5000 tags and the one new tag make 5001 areas, though 10002 were held.
    ASSERT_EQ(areas.Count(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(areas.TagOf(i), tags[i]);
      // The last place belongs to eco.nuevo, whose later path is /m; the others took /q in the
      // second round.
      EXPECT_EQ(areas.RecordOf(i).path, i + 1 < tags.size() ? "/q" : "/m");
    }
  }
}

// The texts of an area come back as they were given, absent ones absent and empty ones empty,
// also when one of them (tag or not) is too long for the small sizes an area keeps, beside
// areas that are not.
TEST(HeldAreas, TextsOfAnySizeComeBackAsGiven) {
  // 70000 does not fit in 16 bits, whose largest value is 65535. The description below has exactly
  // that largest length.
  const std::string long_path(70000, 'p');
  const std::string long_description(65535, 'd');
  struct Case {
    const char* what;
    std::string_view path;
    std::optional<std::string_view> max_messages, keep_days, origin_address;
    std::optional<std::string> description;
  };
  const Case cases[] = {
      {"short texts", "/a", "50", "7", "2:341/1", "Charla"},
      {"none of the options", "/b", {}, {}, {}, {}},
      {"empty ones", "/c", "", {}, "", ""},
      {"a path past 16 bits", long_path, "100", {}, {}, "Larga"},
      {"a description of 65535 bytes", "/e", {}, "3", {}, long_description},
      {"short again", "/f", {}, {}, "1:2/3", {}},
  };
  std::vector<std::string> tags;
  for (std::size_t i = 0; i < std::size(cases); ++i) tags.push_back("TAG." + std::to_string(i));
  // resize keeps the start of the tag and pads it with T, so the tags stay different from one
  // another. 65535 and 65536 lie on either side of the limit.
  tags[2].resize(65535, 'T');  // the size that would mark the long ones
  tags[4].resize(65536, 'T');
  HeldAreas areas;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    AreaRecord record = Area(tags[i], cases[i].path);
    record.max_messages = cases[i].max_messages;
    record.keep_days = cases[i].keep_days;
    record.origin_address = cases[i].origin_address;
    record.description = cases[i].description;
    // Format and local vary from area to area, so a value read from a neighbour would show.
    record.format = i % 2 == 0 ? std::optional(MessageFormat::kSquish) : std::nullopt;
    record.local = i == 3;
    areas.Hold(record, static_cast<int>(i));
  }
  areas.Settle();
  ASSERT_EQ(areas.Count(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const AreaRecord held = areas.RecordOf(i);
    EXPECT_EQ(held.tag, tags[i]);
    EXPECT_EQ(areas.TagOf(i), held.tag);
    EXPECT_EQ(held.path, c.path);
    // Comparing the optionals tells an absent text from an empty one: "empty ones" has an empty
    // max_messages but no keep_days at all.
    EXPECT_EQ(held.max_messages, c.max_messages);
    EXPECT_EQ(held.keep_days, c.keep_days);
    EXPECT_EQ(held.origin_address, c.origin_address);
    EXPECT_EQ(held.description, c.description);
    EXPECT_EQ(held.format, i % 2 == 0 ? std::optional(MessageFormat::kSquish) : std::nullopt);
    EXPECT_EQ(held.local, i == 3);
    EXPECT_EQ(areas.MarkerDivision(i), static_cast<int>(i));
  }
}

}  // namespace
}  // namespace kaldra
