// The group prefix that the description pass takes from the division lines of the area file.
#include "descriptions/group_prefix.h"

#include <gtest/gtest.h>

#include "fake_console.h"

namespace kaldra::testing {
namespace {

struct Marks {
  const char* open;
  const char* close;
};
constexpr Marks kBrackets{"[", "] "};

TEST(GroupPrefix, TheDivisionNameBeforeItsPrivilegeNameBetweenTheMarks) {
  const struct {
    const char* line;
    const char* prefix;
    int bound;
  } cases[] = {
      {"MsgDivisionBegin Iberia Normal Ecos de la red iberica", "[Iberia] ", 24},
      {"msgdivisionbegin   iberia normal", "[iberia] ", 26},  // any case, blanks before the name
      {"MsgDivisionBegin Iberia\tNormal", "[Iberia] ", 24},
      // Normal inside the name is found first: the bound falls before any name.
      {"MsgDivisionBegin Normales Sysop Areas", "", 17},
      {"MsgDivisionBegin IberiaNormal Ecos", "", 23},  // no separator ends the name
  };
  for (const auto& c : cases) {
    TestRun t;
    // Moved from a string: GCC 12 at -O3 warns falsely of a one-letter literal assigned to one.
    t.run.settings.BlqOpen = std::string(kBrackets.open);
    t.run.settings.BlqClose = kBrackets.close;
    t.run.pass.GroupPrefix = "[antes] ";
    UpdateGroupPrefix(c.line, t.run.settings, t.run.privilege_names, t.run.pass);
    EXPECT_EQ(t.run.pass.GroupPrefix, c.prefix) << c.line;
    EXPECT_EQ(t.run.pass.NameBound, c.bound) << c.line;
  }
}

TEST(GroupPrefix, UnusableMarksGiveNoPrefixWhateverTheSwitches) {
  const struct {
    Marks marks;
    const char* prefix;
  } cases[] = {
      {{"", ""}, ""},  // no Blq_ID line
      {{" ", "] "}, ""},
      {{"\t", "] "}, ""},
      {{"[", "\x1f "}, ""},
      {{"[", "  "}, "[Iberia  "},  // a blank closing mark is usable
      {{"\xAE", "\xAF "}, "\xAEIberia\xAF "},
  };
  for (const auto& c : cases) {
    TestRun t;
    t.run.switches.PrefixGroupName = true;
    t.run.settings.BlqOpen = c.marks.open;
    t.run.settings.BlqClose = c.marks.close;
    t.run.pass.GroupPrefix = "[antes] ";
    UpdateGroupPrefix("MsgDivisionBegin Iberia Normal Ecos", t.run.settings, t.run.privilege_names,
                      t.run.pass);
    EXPECT_EQ(t.run.pass.GroupPrefix, c.prefix) << c.marks.open << c.marks.close;
  }
}

TEST(GroupPrefix, ALineWithoutPrivilegeNameSearchesUpToTheLatestBound) {
  TestRun t;
  // A char, not "[": GCC 12 at -O3 warns falsely of a one-letter literal assigned to a string.
  t.run.settings.BlqOpen = '[';
  t.run.settings.BlqClose = "] ";
  const struct {
    const char* line;
    const char* prefix;
  } sequence[] = {
      {"MsgDivisionBegin otros", ""},  // no bound yet
      {"MsgDivisionBegin ecos Normal Areas de ecos", "[ecos] "},
      {"MsgDivisionBegin sin nivel", "[sin] "},  // bound 22 from the line before
      {"MsgDivisionBegin palabralarga", ""},
  };
  for (const auto& step : sequence) {
    UpdateGroupPrefix(step.line, t.run.settings, t.run.privilege_names, t.run.pass);
    EXPECT_EQ(t.run.pass.GroupPrefix, step.prefix) << step.line;
  }
  EXPECT_EQ(t.run.pass.NameBound, 22);
}

}  // namespace
}  // namespace kaldra::testing
