#include "check/division_list_check.h"

#include <gtest/gtest.h>

#include "check_fixture.h"

namespace kaldra::testing {
namespace {

// The columns of this line are part of the expected texts: the name starts in column 18 and Normal
// in column 23. A longer name would move the level and change the row with -I that quotes column
// 22.
const std::string kEcos = "MsgDivisionBegin ecos Normal . Areas de ecos";
const std::string kLocal = "MsgDivisionBegin local Worthy . Areas locales";

// A Squish configuration with one area after each of `markers` division markers.
std::string Markers(int markers) {
  std::string bytes;
  for (int i = 0; i < markers; ++i) {
    const std::string n = std::to_string(i);
    // The trailing blank completes the four characters the run takes after -$m, here "500 ".
    bytes += DosLines({"%&", "EchoArea  AREA" + n + "  D:\\MSG\\AREA" + n + "  -$m500 "});
  }
  return bytes;
}

TEST(CheckDivisionList, EachLineGetsTheFindingOfTheListRule) {
  // The order of the privilege names decides, not their place in the line: in "ecos Sysop Areas
  // normales" the Normal in column 35 beats the Sysop in column 23. In the last row "local" fills
  // columns 18 to 22, so the blank that ends it, in column 23, lies just outside the columns
  // searched and no name is found.
  const struct {
    std::vector<std::string> lines;
    std::string_view switches;
    long line;
    std::string_view finding;  // empty: no finding about the division list
  } cases[] = {
      {{kEcos, kLocal}, "-I", 1, ""},
      {{"msgdivisionbegin ecos normal . Areas de ecos", kLocal}, "-I", 1, ""},
      {{kEcos, "", kLocal},
       "",
       2,
       "does not begin with MsgDivisionBegin in column 1 (an empty line): the division list stops "
       "here, so the run never uses the 1 division line after it"},
      {{kEcos, " " + kLocal}, "", 2, "(the keyword after one blank): the division list stops here"},
      {{kEcos, "; " + kLocal}, "", 2, "(\"; MsgDivisionBegin local Worth…\")"},
      {{"MsgDivisionBegin normales Sysop Ecos", kLocal},
       "",
       1,
       "the run takes the first privilege name, in the order Transient to Hidden, found anywhere "
       "in the line: \"Normal\" in column 18, inside \"normales\", so its areas get Normal and not "
       "\"Sysop\""},
      {{"MsgDivisionBegin ecos Sysop Areas normales", kLocal},
       "",
       1,
       "\"Normal\" in column 35, inside \"normales\""},
      {{"MsgDivisionBegin ecos Areas de ecos", kLocal},
       "",
       1,
       "names no privilege level (Transient to Hidden): the run gives its areas level 11 (Sysop)"},
      {{"MsgDivisionBegin ecosNormal Areas", kLocal},
       "-I",
       1,
       "with -I the descriptions of its areas get no division name, not \"[ecosNormal] \": the "
       "name must end before the level name in column 22"},
      {{kEcos, "MsgDivisionBegin local Areas sin nivel"},
       "-I",
       2,
       "with -I the descriptions of its areas get no division name, not \"[local] \": the line "
       "names no level, so the name is sought only up to column 22, where an earlier division "
       "line's level stood"},
  };
  for (const auto& c : cases) {
    std::string list;
    for (const std::string& line : c.lines) list += DosLines({line});
    // Two markers take both divisions of a two-line list, so the rows that expect silence get no
    // note about an unused division.
    const CheckOutcome outcome =
        CheckFiles({{"DIVISION.LST", list}, {"SQUISH.CFG", Markers(2)}}, c.switches);
    if (c.finding.empty()) {
      // Counting from 0 covers findings about the whole file as well as those of each line.
      for (long line = 0; line <= static_cast<long>(c.lines.size()); ++line) {
        EXPECT_TRUE(outcome.At("DIVISION.LST", line).empty()) << outcome.All();
      }
    } else {
      EXPECT_TRUE(AnyHolds(outcome.At("DIVISION.LST", c.line), c.finding)) << outcome.All();
    }
  }
}

TEST(CheckDivisionList, LinesNoMarkerReachesAndLinesPastTheFiftiethAreNeverUsed) {
  std::string list;
  for (int i = 0; i < 53; ++i) list += DosLines({kEcos});
  const CheckOutcome outcome = CheckFiles({{"DIVISION.LST", list}, {"SQUISH.CFG", Markers(2)}});
  EXPECT_EQ(
      outcome.At("DIVISION.LST", 3),
      std::vector<std::string>{"note: never opens a division: the run meets only 2 %& markers "
                               "that take a division line, nor do the 47 division lines after it"});
  EXPECT_EQ(outcome.At("DIVISION.LST", 51),
            std::vector<std::string>{"warning: this line and any after it (3 lines) lie beyond the "
                                     "50 lines the division list holds: never used"});
  EXPECT_EQ(outcome.lines.back(),
            "summary: 2 echo areas and 0 netmail areas, 2 divisions used (50 in DIVISION.LST), 0 "
            "errors, 1 warning, 1 note");
}

TEST(CheckDivisionList, MarkersWithoutADivisionListSayWhy) {
  // A missing list and an empty one give the same text. The third list exists but stops at its
  // first line, so it holds no division and the marker gets a different reason.
  const struct {
    std::string list;
    std::string_view finding;
  } cases[] = {
      {std::string(kNoFile),
       "a division marker, but DIVISION.LST is missing or empty: the run ignores it"},
      {"", "a division marker, but DIVISION.LST is missing or empty: the run ignores it"},
      {DosLines({"; divisiones"}),
       "line 1 of DIVISION.LST does not begin with MsgDivisionBegin, so the run ignores this "
       "marker and every later one"},
  };
  for (const auto& c : cases) {
    const CheckOutcome outcome = CheckFiles({{"DIVISION.LST", c.list}, {"SQUISH.CFG", Markers(1)}});
    EXPECT_EQ(outcome.At("SQUISH.CFG", 1),
              std::vector<std::string>{"warning: " + std::string(c.finding)})
        << outcome.All();
    // The areas after an ignored marker stand before any division.
    EXPECT_EQ(outcome.status, kCheckErrors);
  }
}

}  // namespace
}  // namespace kaldra::testing
