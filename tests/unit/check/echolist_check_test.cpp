/*
 * These tests set the lines of an echolist, BACKBONE.NA, against the areas of a Squish
 * configuration and check which description each area would get. The lookup key is the tag
 * together with the character after it, so most rows vary that character, the column of the text
 * or the length of the line. A mismatch can be reported on the list's line, on the area's line or
 * on both, which is why a row names the file as well as the line. Most tests go through
 * CheckFiles, but one calls the stages itself to look at the facts they pass on.
 */
#include "check/echolist_check.h"

#include <gtest/gtest.h>

#include <iterator>

#include "check/check_state.h"
#include "check/control_file_check.h"
#include "check/division_list_check.h"
#include "check/squish_config_check.h"
#include "check_fixture.h"
#include "platform/memory_file_system.h"

namespace kaldra::testing {
namespace {

// The tag starts in column 11 and a blank follows it, so the key is "AREA.ONE " with nine
// characters. The blank at the very end belongs to the -$m value.
const std::string kAreaOne = "EchoArea  AREA.ONE  D:\\MSG\\ONE  -$m500 ";
const std::string kSquish = DosLines({"%&", kAreaOne});

std::string List(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += DosLines({line});
  return bytes;
}

TEST(CheckEcholist, EachListLineGetsTheFindingOfTheLookupRule) {
  // The description starts four columns past the end of the key, and blanks in front of it are
  // dropped. For "AREA.ONE " that is column 9 + 4 = 13: a text starting in column 10 loses "Cha"
  // and comes out as "rla general de la red". The NETMAIL key is two blanks, so its text starts in
  // column 2 + 4 = 6, which turns "  Linea que" into "ea que". Twelve blanks after the tag, as in
  // the first row, put the text well past that column.
  const struct {
    // The lines need 22 characters to be looked at for anything else. "ZZZ Uno dos tres cuatro"
    // has 23 and is judged by its blanks, while "CORTA  x" has 8 and is left out of that finding's
    // count of 2 lines.
    std::vector<std::string> list;
    std::string squish;
    std::string_view file;  // the finding is about this file
    long line;
    std::string_view finding;  // empty: no finding about either file
  } cases[] = {
      {{"AREA.ONE            Charla general"}, kSquish, "", 0, ""},
      {{"AREA.ONE            Charla general", "OTRA.AREA           Otra cosa"}, kSquish, "", 0, ""},
      {{"AREA.ONE Charla general de la red"},
       kSquish,
       "BACKBONE.NA",
       1,
       "the run takes the description from four characters after the end of \"AREA.ONE \", so the "
       "area of SQUISH.CFG:2 gets \"Desc [ecos] rla general de la red\" and not the text \"Charla "
       "general de la red\" (one blank between tag and text); put at least four blanks between "
       "them"},
      {{"AREA.ONE\tCharla general de la red"},
       kSquish,
       "BACKBONE.NA",
       1,
       "never matches the area of SQUISH.CFG:2: a tab follows the tag here, a blank in the Tag "
       "line, and the run matches the tag with the character after it byte for byte"},
      {{"AREA.ONE\tCharla general de la red"},
       kSquish,
       "SQUISH.CFG",
       2,
       "with -D: the echolist has no line for \"AREA.ONE\" followed by a blank, so the area keeps "
       "its tag as description (see line 1 of BACKBONE.NA)"},
      {{"area.one            Charla general"},
       kSquish,
       "BACKBONE.NA",
       1,
       "the tag is written \"area.one\" here and \"AREA.ONE\" there, and the lookup tells capitals "
       "from small letters"},
      {{"AREA.ONE  Charla"},
       kSquish,
       "BACKBONE.NA",
       1,
       "shorter than 22 characters (16), so the run skips it: the area of SQUISH.CFG:2 "
       "(\"AREA.ONE\") gets no description from it"},
      {{"AREA.ONE                    "},
       kSquish,
       "BACKBONE.NA",
       1,
       "holds no text after the tag: the area keeps its default description"},
      {{"OTRA.AREA           Otra cosa"},
       kSquish,
       "SQUISH.CFG",
       2,
       "with -D: the echolist has no line for \"AREA.ONE\" followed by a blank, so the area keeps "
       "its tag as description"},
      {{"AREA.ONE            Charla general", "AREA.ONE            Otra charla"},
       kSquish,
       "BACKBONE.NA",
       2,
       "another line for \"AREA.ONE\", line 1, sorts first and is the one the run uses: this line "
       "is never used"},
      {{"  Linea que empieza con blancos"},
       DosLines({"%&", "NetArea   NETMAIL  D:\\MSG\\NET\\"}),
       "BACKBONE.NA",
       1,
       "begins with two blanks, the search key of the NETMAIL block (the area of SQUISH.CFG:2): "
       "the run writes \"Desc [ecos] ea que empieza con blancos\" in place of that block's Style "
       "line"},
      {{"AREA.ONE            Charla", "ZZZ Uno dos tres cuatro", "YYY Cinco seis siete ocho",
        "CORTA  x"},
       kSquish,
       "BACKBONE.NA",
       2,
       "2 lines (this one first) have fewer than four blanks between tag and text: for an area "
       "with such a tag the run would take the description from four characters after the tag's "
       "end (here \"dos tres cuatro\" for \"Uno dos tres cuatro\"); no area of the Squish "
       "configuration has these tags"},
      {{"AREA.ONE            Charla", "CORTA  x"},
       kSquish,
       "BACKBONE.NA",
       2,
       "this line is shorter than 22 characters: the run skips it; no area of the Squish "
       "configuration has its tag"},
      {{"AREA.ONE            Charla", "OTRA\t\t\tOtra area de la red"},
       kSquish,
       "BACKBONE.NA",
       2,
       "a tab follows the tag \"OTRA\": the run can match this line only with an area whose tag is "
       "followed by a tab in the Squish configuration, and none is"},
      {{"AREA.ONE            Charla general"},
       DosLines({"%&", "EchoArea AREA.ONE D:\\MSG\\ONE -$m500 "}),
       "SQUISH.CFG",
       2,
       "with -D: the echolist has no line for \"REA.ONE\" followed by a blank, so the area keeps "
       "its tag as description; it has one for \"AREA.ONE\", the tag as the line writes it (line 1 "
       "of BACKBONE.NA), which matches once the tag starts in column 11"},
      {{"AREA.ONE            Charla general"},
       DosLines({"%&", "EchoArea  AREA.ONE  D:\\MSG\\ONE"}),
       "BACKBONE.NA",
       0,
       "the run stops in the first pass (SQUISH.CFG:2), so the description pass never reads this "
       "list"},
  };
  // Blq_ID gives the two marks that frame the division name, hence "[ecos]" in the expected Desc
  // lines.
  const std::string control = DosLines(
      {"Address 2:341/5", "BBS_Name Nodo", "Style Squish Echo", "Renum Days 60", "Blq_ID []"});
  // No row gives a DIVISION.LST, yet the expected lines name the division ecos: CheckFiles
  // supplies it. A change to that default list changes these texts too.
  for (const auto& c : cases) {
    const CheckOutcome outcome = CheckFiles(
        {{"KALDRA.CTL", control}, {"SQUISH.CFG", c.squish}, {"BACKBONE.NA", List(c.list)}},
        "-D -I");
    if (c.finding.empty()) {
      // This status still allows notes, so a row without a finding rules out warnings and errors
      // on the whole board, not notes.
      EXPECT_EQ(outcome.status, kCheckClean) << outcome.All();
    } else {
      EXPECT_TRUE(AnyHolds(outcome.At(c.file, c.line), c.finding)) << outcome.All();
    }
  }
}

TEST(CheckEcholist, TheSummaryCountsTheDescriptionsFound) {
  // AREA.TWO has no line in the list, so it counts among the 2 areas but not among the
  // descriptions found. Its absence is a note and leaves the warning count at 0.
  const CheckOutcome outcome = CheckFiles(
      {{"SQUISH.CFG", DosLines({"%&", kAreaOne, "EchoArea  AREA.TWO  D:\\MSG\\TWO  -$m500 "})},
       {"BACKBONE.NA", List({"AREA.ONE            Charla general"})}},
      "-D");
  EXPECT_EQ(outcome.lines.back(),
            "summary: 2 echo areas and 0 netmail areas, 1 division used (1 in DIVISION.LST), "
            "descriptions found for 1 of 2 areas, 0 errors, 0 warnings, 3 notes");
  // Without -I the marks of the control file still frame the division name in the second pass.
  EXPECT_EQ(
      outcome.At("KALDRA.CTL", 5),
      std::vector<std::string>{
          "note: with -D the description pass puts the division name between the Blq_ID marks in "
          "front of every description it finds, even without -I: \"Desc [ecos] Charla general\""});
}

// The echolist's check gives the Desc line the description pass writes for an area as its own
// fact, from the list's line, and leaves the first pass's part as the configuration gave it.
TEST(CheckEcholist, TheDescLineFoundIsItsOwnFactBesideTheFirstPassPart) {
  // The stages are called by hand because the test needs the facts they return, not just the
  // findings. Their order is fixed by their arguments: the Squish check takes the facts of the
  // control file and of the division list, and the echolist check takes those of the control file
  // and of the Squish check. All four work on the same state, whose report also turns a file id
  // back into a name.
  MemoryFileSystem files;
  files.Put("KALDRA.CTL", CleanControlFile());
  files.Put("DIVISION.LST", CleanDivisionList());
  files.Put("SQUISH.CFG", DosLines({"%&", kAreaOne, "EchoArea  AREA.TWO  D:\\MSG\\TWO  -$m500 "}));
  // The line that matches is the second one and belongs to the second area, so an index or line
  // number that merely defaulted to the first would be noticed.
  files.Put("BACKBONE.NA", List({"NO.AREA             Otra cosa", "AREA.TWO            Segunda"}));
  Switches switches;
  // Set here in place of the -D that the other tests pass as text.
  switches.UseDescriptions = true;
  CheckState state(switches, files, BoardMode{}, CheckMachine{});
  const ControlFileFacts control = CheckControlFile(state, "KALDRA.CTL", CommandLine{});
  const DivisionListFacts divisions = CheckDivisionList(state);
  const SquishConfigFacts squish = CheckSquishConfig(state, control, divisions);
  const EcholistFacts echolist = CheckEcholist(state, control, squish);

  ASSERT_TRUE(echolist.read);
  EXPECT_EQ(echolist.descriptions_found, 1);
  // AREA.ONE has no line in the list and gets no entry at all, not an empty one. The assertion
  // also guards the front() below.
  ASSERT_EQ(echolist.descriptions.size(), 1u);
  const EcholistFacts::DescriptionGiven& given = echolist.descriptions.front();
  EXPECT_EQ(given.desc.line, "Desc [ecos] Segunda");
  EXPECT_EQ(state.report.FileName(given.desc.from.file), "BACKBONE.NA");
  EXPECT_EQ(given.desc.from.line, 2);
  // The parts: the division line, AREA.ONE, AREA.TWO.
  ASSERT_EQ(given.part, 2u);
  // The part is given as an offset from the start of the parts, counting the division line as well
  // as the areas.
  const AreaFileLine& part = *std::next(squish.parts.begin(), given.part);
  EXPECT_EQ(part.text, "Tag AREA.TWO ");
  EXPECT_EQ(part.desc_line, "Desc AREA.TWO ");
  EXPECT_EQ(part.desc_from, (Place{squish.file, 3}));
}

TEST(CheckEcholist, AMissingListIsAMissingFileOnlyWithD) {
  // A list that holds just a Ctrl-Z ends before its first byte of text, so it has to count as
  // missing too.
  for (const std::string& list : {std::string(kNoFile), std::string("\x1a")}) {
    const CheckOutcome with_d =
        CheckFiles({{"SQUISH.CFG", kSquish}, {"BACKBONE.NA", list}}, "-D -F");
    EXPECT_EQ(with_d.status, kCheckFileMissing);
    EXPECT_TRUE(AnyHolds(with_d.At("BACKBONE.NA", 0),
                         "after the first pass the run shows FICHEROS DE DESCRIPCIONES NO "
                         "ENCONTRADO, SE USA DESCRIPCION POR DEFECTO and stops, and MSGAREA.PRO "
                         "keeps the tags as descriptions; TITULOS.NA is left empty"))
        << with_d.All();
    // Without -D the description pass does not run, so the same absent list must not change the
    // status.
    const CheckOutcome without = CheckFiles({{"SQUISH.CFG", kSquish}, {"BACKBONE.NA", list}});
    EXPECT_EQ(without.status, kCheckClean) << without.All();
  }
}

}  // namespace
}  // namespace kaldra::testing
