/*
 * Checks how an area's tag and group letter lead to a division through the Area_Division lines.
 * ApplyControlLine collects the rules in file order, RuleDivisions turns their names into
 * positions in the list of division names, and MatchingRule walks the rules with both. The two
 * lists must therefore come from the same settings.
 */
#include "settings/division_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/control_file.h"

namespace kaldra {
namespace {

// A pattern must cover the whole tag: "LOCAL" does not match "local.charla". "*" may stand for
// nothing, as in "r34.", but "?" needs one character. "-$g" patterns look at the group letter and
// never at the tag, so the last row fails although both texts are equal; group 0 means no group.
TEST(PatternMatches, TagPatternsInAnyCaseAndTheGroupLetter) {
  const struct {
    std::string_view pattern;
    std::string_view tag;
    char group;
    bool matches;
  } cases[] = {
      {"R34.*", "r34.general", 0, true},   {"r34.*", "R34.GENERAL", 0, true},
      {"R34.*", "R340.GENERAL", 0, false}, {"*", "cualquiera", 0, true},
      {"?34.*", "R34.LINUX", 0, true},     {"?34.*", "34.LINUX", 0, false},
      {"*.LINUX", "R34.LINUX", 0, true},   {"*LIN*X", "R34.LINUX", 0, true},
      {"*.LIN*", "R34.LINUX", 0, true},    {"*.LIN*", "R34.LI", 0, false},
      {"R34.*", "r34.", 0, true},          {"LOCAL.CHARLA", "local.charla", 0, true},
      {"LOCAL", "local.charla", 0, false}, {"-$gA", "r34.chat", 'a', true},
      {"-$Ga", "r34.chat", 'A', true},     {"-$gA", "r34.chat", 'B', false},
      {"-$gA", "r34.chat", 0, false},      {"-$gA", "-$gA", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PatternMatches(c.pattern, c.tag, c.group), c.matches)
        << c.pattern << " " << c.tag << " " << c.group;
  }
}

TEST(MatchingRule, TheFirstMatchingLineThatNamesADivisionPlacesTheArea) {
  Settings settings;
  for (const std::string_view line :
       {"Area_Division Falta R34.*", "Area_Division Fido FIDO.* -$gF", "Area_Division Ecos R34.*",
        "Area_Division Locales *", "Area_Division ", "Area_Division", "Area_DivisionX Ecos *"}) {
    ApplyControlLine(line, settings);
  }
  // "Area_Division " counts because its separator is there, and gives a rule with an empty name.
  ASSERT_EQ(settings.Area_Division.size(), 5u);  // every line counts; the last two are no key
  EXPECT_EQ(settings.Area_Division[1].name, "Fido");
  EXPECT_EQ(settings.Area_Division[1].patterns, (std::vector<std::string>{"FIDO.*", "-$gF"}));
  EXPECT_TRUE(settings.Area_Division[4].name.empty());
  const std::vector<std::string_view> names = {"", "Ecos", "Fido", "Locales"};
  const std::vector<int> divisions = RuleDivisions(settings.Area_Division, names);
  // "Falta" matches first but is not among the names, so the search goes on to Ecos, at position
  // 1. With group 'f' the Fido line comes before Ecos and wins through "-$gF", giving 2.
  EXPECT_EQ(MatchingRule(settings.Area_Division, divisions, "r34.general", 0).division, 1);
  EXPECT_EQ(MatchingRule(settings.Area_Division, divisions, "r34.general", 'f').division, 2);
  EXPECT_EQ(MatchingRule(settings.Area_Division, divisions, "local.avisos", 0).division, 3);
  // With no rules at all the division is -1.
  EXPECT_EQ(MatchingRule({}, RuleDivisions({}, names), "local.avisos", 0).division, -1);
}

// A pattern that begins with "?", "*" or "-" is not ruled out by the tag's first character,
// nor is one whose first letter the tag has in the other case.
TEST(MatchingRule, PatternsOfEveryFirstCharacter) {
  Settings settings;
  for (const std::string_view line :
       {"Area_Division Ecos ?34.* -local.*", "Area_Division Fido *.FIDO -$gF f*"}) {
    ApplyControlLine(line, settings);
  }
  const std::vector<int> divisions = RuleDivisions(settings.Area_Division, {"", "Ecos", "Fido"});
  const struct {
    std::string_view tag;
    char group;
    int division;
  } cases[] = {
      {"x34.a", 0, 1}, {"-LOCAL.b", 0, 1}, {"red.fido", 0, 2}, {"otra", 'f', 2},
      {"Fin", 0, 2},   {"F", 0, 2},        {"34.a", 0, -1},    {"", 0, -1},
  };
  // "?" takes the "x" of "x34.a", but in "34.a" it takes the 3 and the pattern's own 3 then meets
  // a 4, so no rule is left. A dash without "$g" after it is an ordinary character, which lets
  // "-local.*" match "-LOCAL.b".
  for (const auto& c : cases) {
    EXPECT_EQ(MatchingRule(settings.Area_Division, divisions, c.tag, c.group).division, c.division)
        << c.tag;
  }
}

}  // namespace
}  // namespace kaldra
