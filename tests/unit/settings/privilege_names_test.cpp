/*
 * Checks the turning of privilege levels into names and of names back into levels. PrivilegeNames
 * holds the table, and both FindDivisionLevel and AcsLevel search it, so Fill has to run first.
 */
#include "settings/privilege_names.h"

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace kaldra {
namespace {

PrivilegeNames Filled() {
  PrivilegeNames names;
  names.Fill();
  return names;
}

TEST(PrivilegeNames, NamesEveryLevelAndNeverFailsOutsideTheTable) {
  const PrivilegeNames names = Filled();
  // Levels are rounded with halves going to the even number, 4.5 to 4 and 5.5 to 6, and those
  // outside the table take its nearest end.
  const struct {
    float level;
    const char* name;
  } cases[] = {{0, ""},           {1, "Transient"}, {4, "Normal"},     {6, "Privil"},
               {10, "AsstSysop"}, {11, "Sysop"},    {12, "Hidden"},    {13, "Hidden"},
               {25, "Hidden"},    {4.5f, "Normal"}, {5.5f, "Privil"},  {-0.4f, ""},
               {-3, ""},          {26, "Hidden"},   {1e30f, "Hidden"}, {-1e30f, ""}};
  for (const auto& c : cases) EXPECT_EQ(names.NameOf(c.level), c.name) << c.level;
}

TEST(FindDivisionLevel, TakesTheFirstNameInTableOrderInAnyCase) {
  const PrivilegeNames names = Filled();
  const struct {
    // Positions count from 0: "MsgDivisionBegin " fills 0 to 16 and "ecos " 17 to 21, so Normal
    // starts at 22. A line with no name gives level 11 and no position.
    const char* line;
    int level;
    std::optional<int> position;
  } cases[] = {
      {"MsgDivisionBegin ecos Normal Areas de ecos", 4, 22},
      {"MsgDivisionBegin x Normal y Limited", 3, 28},  // table order, not place in the line
      {"MsgDivisionBegin extras", 8, 17},              // found inside a longer word
      {"MsgDivisionBegin local normal", 4, 23},
      {"MsgDivisionBegin normal Worthy", 4, 17},
      {"MsgDivisionBegin Normales Sysop", 4, 17},
      {"MsgDivisionBegin secreta HIDDEN", 12, 25},
      {"MsgDivisionBegin ninguna", 11, std::nullopt},
  };
  for (const auto& c : cases) {
    const DivisionLevel found = FindDivisionLevel(c.line, names);
    EXPECT_EQ(found.level, c.level) << c.line;
    EXPECT_EQ(found.position, c.position) << c.line;
  }
}

TEST(AcsLevel, ANameInAnyCaseOrNormalAndWordsLevelsStayNamed) {
  PrivilegeNames names;
  names.Fill();
  EXPECT_EQ(AcsLevel("worthy", names), 5);
  EXPECT_EQ(AcsLevel(" Clerk ", names), 9);
  EXPECT_EQ(AcsLevel("", names), kNormalLevel);
  EXPECT_EQ(AcsLevel("nadie", names), kNormalLevel);
  // The second number is added and the sum kept between Transient and 11: 4 - 5 would be -1 and 9
  // + 5 would be 14, which would read as Hidden.
  EXPECT_EQ(WordsAreaLevel(4, 2), 6);
  EXPECT_EQ(WordsAreaLevel(4, -5), kTransientLevel);
  EXPECT_EQ(WordsAreaLevel(9, 5), 11);
}

}  // namespace
}  // namespace kaldra
