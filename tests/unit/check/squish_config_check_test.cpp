#include "check/squish_config_check.h"

#include <gtest/gtest.h>

#include "check_fixture.h"

namespace kaldra::testing {
namespace {

// The Squish configuration: the division marker, then the lines of a case from line 2 on.
std::string Squish(std::initializer_list<std::string_view> lines) {
  std::string bytes = DosLines({"%&"});
  for (const std::string_view line : lines) bytes += DosLines({line});
  return bytes;
}

TEST(CheckSquishConfig, ACleanBoardHasNoFindingAndSaysSoInItsStatus) {
  const CheckOutcome outcome =
      CheckFiles({{"SQUISH.CFG", Squish({kCleanArea, "NetArea   NETMAIL  D:\\MSG\\NET\\"})}});
  EXPECT_EQ(outcome.status, kCheckClean);
  // The summary is written even when there is nothing to report, so one line is the minimum. The
  // assertion protects the index below.
  ASSERT_EQ(outcome.lines.size(), 1u) << outcome.All();
  EXPECT_EQ(
      outcome.lines[0],
      "summary: 1 echo area and 1 netmail area, 1 division used (1 in DIVISION.LST), 0 errors, 0 "
      "warnings, 0 notes");
}

// One line of the Squish configuration against what the check says about it.
struct LineCase {
  std::vector<std::string_view> lines;  // from line 2 of the file on
  long line;                            // the line the finding is about
  std::string_view finding;             // part of its text; empty: no finding about any line
  // Rows that leave this out expect warnings and no errors. It is the status of the whole run, so
  // a row whose line also draws an error must name kCheckErrors, and one that draws nothing worse
  // than a note must name kCheckClean.
  int status = kCheckWarnings;          // with a finding
};

// Options and paths are found by the first match anywhere in the line, not word by word. In
// "d:\msg\x-pcharla" the "-p" within the path therefore wins over the real option after it. In the
// -$n row the path has no backslash, so the one in column 42, inside the quoted option, is taken
// as the mark of the path. A path normally starts two characters before that mark, which is where
// the drive letter and colon stand; with no drive those two characters are blanks.
TEST(CheckSquishConfig, EachLineGetsTheFindingOfTheRuleTheRunApplies) {
  // Columns decide what the run reads. With one blank after EchoArea the tag starts in column 10,
  // so reading from column 11 gives "RUEBAS"; with three blanks column 11 is itself blank and the
  // tag is empty. After -$m four characters are taken, so "-$m50 2:341/1" gives "50 2". In
  // "NetArea NETMAIL /var/spool/netmail" the directory starts in column 17, so reading from column
  // 20 and dropping the last character leaves "r/spool/netmai". The level row adds 9 to the
  // division's level 4, gets 13 and is held at 11.
  const LineCase cases[] = {
      // Lines the run reads as they seem.
      {{kCleanArea}, 2, ""},
      {{"ECHOAREA  PRUEBAS  D:\\MSG\\PRUEBAS  -$d120 -p2:341/7 2:341/1"}, 2, ""},
      {{"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500 "}, 2, ""},
      {{"NetArea   NETMAIL  D:\\MSG\\NET\\"}, 2, ""},
      {{"; EchoArea  VIEJA  D:\\MSG\\VIEJA"}, 2, ""},
      {{"BadArea   BAD_MSGS D:\\MSG\\BAD"}, 2, ""},
      {{"%* 2", kCleanArea}, 2, ""},
      // The tag must start in column 11.
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$m500"},
       2,
       "the tag starts in column 10, not 11 (one blank after EchoArea): the run reads the tag from "
       "column 11 as \"RUEBAS\", so \"PRUEBAS\" loses \"P\"; put two blanks after EchoArea"},
      {{"EchoArea\tPRUEBAS D:\\MSG\\PRUEBAS -$m500"}, 2, "(a tab after EchoArea)"},
      {{"EchoArea   PRUEBAS  D:\\MSG\\PRUEBAS  -$m500"},
       2,
       "the tag starts in column 12, not 11 (3 blanks after EchoArea): column 11 holds a "
       "separator, so the run reads an empty tag (the Tag line is \"Tag  \")",
       kCheckErrors},
      {{"EchoArea  PRUEBAS\tD:\\MSG\\PRUEBAS\t-$m500"},
       2,
       "a tab follows the tag: the Tag and Desc lines end in it"},
      {{"EchoArea  UNA.AREA.SIN.NADA.DETRAS"},
       2,
       "nothing follows the tag \"UNA.AREA.SIN.NADA.DETRAS\"",
       kCheckErrors},
      // Paths.
      {{"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS"},
       2,
       "the path \"D:\\MSG\\PRUEBAS\" runs to the end of the line: the run stops here with \"FALLO "
       "ALGO EN EL PATH DE D:\\MSG\\PRUEBAS 34\"",
       kCheckErrors},
      {{"EchoArea  PRUEBAS  /var/spool/fido/pruebas -$m500"},
       2,
       "no backslash in the line: the run takes the path by the rule for Unix paths, the first "
       "word after the tag: \"/var/spool/fido/pruebas\""},
      {{"EchoArea   PRUEBAS  /var/spool/fido/pruebas -$m500"},
       2,
       "takes the first word after the tag it read as the path, \"PRUEBAS\", not "
       "\"/var/spool/fido/pruebas\"",
       kCheckErrors},
      {{"EchoArea  PRUEBAS  \\MSG\\PRUEBAS -$m500"},
       2,
       "the path is taken from two characters before its first backslash: the run writes \"Path   "
       "\\MSG\\PRUEBAS\", not \"Path \\MSG\\PRUEBAS\""},
      {{"EchoArea  PRUEBAS  /var/msg/pruebas -$n\"a\\b\" -$m500"},
       2,
       "the first backslash of the line, in column 42 inside \"-$n\"a\\b\"\", marks the path"},
      // Renumbering.
      {{"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m50 2:341/1"},
       2,
       "the run takes the four characters after -$m whatever they are and writes \"Renum Max 50 "
       "2\", not \"Renum Max 50\"; write the number with four digits (-$m0050)",
       kCheckClean},
      {{"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m12345"},
       2,
       "\"-$m12345\" has more than 4 digits: the run takes the four characters after -$m and "
       "writes \"Renum Max 1234\""},
      {{"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$d120 -$m300 "},
       2,
       "\"-$d120\" is not used: -$m on the same line wins"},
      {{"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$M300 "},
       2,
       "\"-$M300\" is not recognised (only -$m and -$d, in small letters, are): the renumbering "
       "line is \"Renum Days 60\""},
      {{"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$D30 "}, 2, "\"-$D30\" is not recognised"},
      // Origin.
      {{"EchoArea  CHARLA  D:\\MSG\\CHARLA  -P2:341/7 "},
       2,
       "\"-P2:341/7\" is not recognised (only -p, in small letters, is): the origin line is "
       "\"Origin 2:341/5 2:341/5 Nodo Ejemplo\""},
      {{"EchoArea  CHARLA  d:\\msg\\x-pcharla  -p2:341/7"},
       2,
       "the \"-p\" inside \"d:\\msg\\x-pcharla\" counts as the origin option: the run writes "
       "\"Origin charla charla Nodo Ejemplo\""},
      {{"EchoArea  CHARLA  D:\\MSG\\CHARLA  -p 2:341/7"},
       2,
       "-p is followed by no address: the run writes \"Origin   Nodo Ejemplo\""},
      // What Squish means by a line that the run reads all the same.
      {{"EchoArea  PASO  D:\\MSG\\PASO  -0 2:341/1"},
       2,
       "a passthru area (-0): Squish keeps no messages for it, yet the run writes a message area "
       "for it, with \"Path D:\\MSG\\PASO\""},
      {{kCleanArea, "EchoArea  pruebas  D:\\MSG\\OTRA  -$m500 "},
       3,
       "the tag \"pruebas\" is also on line 2 (as \"PRUEBAS\"): the run writes a second message "
       "area with it"},
      {{"NetArea   NETMAIL  D:\\MSG\\NET\\", "NetArea   NETMAIL  D:\\MSG\\NET2\\"},
       3,
       "another NetArea: the run writes a second NETMAIL block, like the one of line 2"},
      // Lines the run ignores.
      {{"  EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500"},
       2,
       "\"EchoArea\" stands after 2 blanks: the run ignores the line, keywords and markers must "
       "start in column 1"},
      {{"\tNetArea   NETMAIL  D:\\MSG\\NET\\"}, 2, "\"NetArea\" stands after a tab"},
      {{" %* 2", kCleanArea}, 2, "\"%*\" stands after one blank"},
      {{"Include ecos.cfg"},
       2,
       "Include: the run does not follow it, so the areas of \"ecos.cfg\" are not read"},
      {{"LocalArea LOCAL /var/msg/local"},
       2,
       "LocalArea: the run writes message areas only for EchoArea"},
      // NetArea columns.
      {{"NetArea NETMAIL /var/spool/netmail"},
       2,
       "the run takes the path from column 20 up to the line's last character but one: \"Path   "
       "r/spool/netmai\", not \"Path   /var/spool/netmail\" (the directory starts in column 17, "
       "not 20; the line ends in \"l\", not in a closing backslash, and the run drops that last "
       "character)"},
      {{"NetArea   NETMAIL  D:\\MSG\\NET\\ -p2:341/5"}, 2, "more follows the directory"},
      {{"NetArea   NETMAIL"},
       2,
       "no directory after the tag: the run writes \"Path   \"",
       kCheckErrors},
      // Markers.
      {{"%*2", kCleanArea},
       2,
       "a level marker of three characters: the run raises the next area by 11 (to Sysop), not by "
       "\"2\"; write \"%* 2\""},
      {{"%* x", kCleanArea}, 2, "no number after %*: the offset is 0, so the marker has no effect"},
      {{"%* 2", "%* 3", kCleanArea},
       2,
       "replaced by the level marker of line 3 before an EchoArea line takes it: no effect"},
      {{kCleanArea, "%* 2"}, 3, "no EchoArea line follows: the level marker has no effect"},
      {{"%* 9", kCleanArea},
       3,
       "the level marker of line 2 asks for level 13, but an area's own level stops at 11 (Sysop)"},
      {{kCleanArea, "%&", kCleanArea},
       3,
       "more %& markers than division lines: DIVISION.LST has 1 line and earlier markers used "
       "them, so the run ignores this marker and the areas after it stay in the division of line "
       "1"},
  };
  // The file is put together here because Squish() takes an initializer list, which cannot be made
  // from a row's vector.
  for (const LineCase& c : cases) {
    std::string bytes = DosLines({"%&"});
    for (const std::string_view line : c.lines) bytes += DosLines({line});
    const CheckOutcome outcome = CheckFiles({{"SQUISH.CFG", bytes}});
    // The first line of the row identifies it in a failure message, since the rows have no names.
    // A row therefore needs at least one line.
    const std::string context = std::string(c.lines.front()) + "\n" + outcome.All();
    if (c.finding.empty()) {
      for (long line = 1; line <= static_cast<long>(c.lines.size()) + 1; ++line) {
        EXPECT_TRUE(outcome.At("SQUISH.CFG", line).empty()) << context;
      }
      EXPECT_EQ(outcome.status, kCheckClean) << context;
    } else {
      // A match in one of the line's findings is enough, so a row may draw others on the same line
      // as long as the status agrees.
      EXPECT_TRUE(AnyHolds(outcome.At("SQUISH.CFG", c.line), c.finding)) << context;
      EXPECT_EQ(outcome.status, c.status) << context;
    }
  }
}

TEST(CheckSquishConfig, AnAreaBeforeTheFirstDivisionIsNotedOnceForAllLikeIt) {
  const CheckOutcome outcome = CheckFiles(
      {{"SQUISH.CFG",
        DosLines({kCleanArea, "EchoArea  OTRA  D:\\MSG\\OTRA  -$m500 ", "%&", kCleanArea})}});
  EXPECT_EQ(outcome.At("SQUISH.CFG", 1),
            std::vector<std::string>{
                "error: the run gives this area level 0 (it stands before the first division "
                "line): its ACS line names no privilege (\"ACS \"), and so does 1 more area after "
                "it: Maximus lets everyone into them, and its compiler (SILT) rejects the Override "
                "lines that name no level"})
      << outcome.All();
  EXPECT_TRUE(outcome.At("SQUISH.CFG", 2).empty()) << outcome.All();
}

TEST(CheckSquishConfig, ThePathWithoutAnEndIsTheLastLineTheCheckReadsAsTheRun) {
  const CheckOutcome outcome = CheckFiles(
      {{"SQUISH.CFG",
        Squish({"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS", "EchoArea PERDIDA D:\\MSG\\P -$m5"})}});
  EXPECT_TRUE(outcome.At("SQUISH.CFG", 3).empty()) << outcome.All();
  EXPECT_EQ(outcome.lines.back(),
            "summary: 0 echo areas and 0 netmail areas, 1 division used (1 in DIVISION.LST), the "
            "run stops at SQUISH.CFG:2, 1 error, 0 warnings, 0 notes");
}

TEST(CheckSquishConfig, LineEndsAndEndOfFileMarksFollowTheLineReader) {
  const struct {
    std::string bytes;
    long line;
    std::string_view finding;
  } cases[] = {
      {"%&\n" + std::string(kCleanArea) + "\n" + std::string(kCleanArea) + "\n", 1,
       "the line ends are LF only (as Unix editors write them): the run reads the whole file, 3 "
       "lines, as this one line, so it writes nothing and ends with status 1, the files in place "
       "kept as they are; a Unix board's files want --unix"},
      {DosLines({"%&", "; uno\ndos"}), 2,
       "holds 1 bare line feed (LF without CR): the run reads 2 lines up to the next CR as this "
       "one line"},
      {DosLines({"%&", kCleanArea}) + "\x1a" + DosLines({kCleanArea}), 3,
       "a Ctrl-Z byte ends the file here: the run never reads the 51 bytes after it"},
      {DosLines({"%&"}) + std::string("Echo\0Area", 9) +
           "  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500 2:341/1\r\n",
       0, "holds 1 NUL byte: the run drops them"},
  };
  for (const auto& c : cases) {
    const CheckOutcome outcome = CheckFiles({{"SQUISH.CFG", c.bytes}});
    EXPECT_TRUE(AnyHolds(outcome.At("SQUISH.CFG", c.line), c.finding)) << outcome.All();
  }
  // A Ctrl-Z at the very end is how DOS editors end a file.
  const CheckOutcome clean = CheckFiles({{"SQUISH.CFG", DosLines({"%&", kCleanArea}) + "\x1a"}});
  // The row above has the same mark with bytes after it, and just those bytes make the difference.
  EXPECT_EQ(clean.status, kCheckClean) << clean.All();
}

TEST(CheckSquishConfig, AMissingOrEmptyConfigurationIsAMissingFile) {
  // The third input has text, but the Ctrl-Z comes before it, so it reads as empty. Its literal is
  // split because the E and c of "EchoArea" would otherwise be taken as hex digits of the escape.
  for (const std::string& bytes : {std::string(kNoFile), std::string(),
                                   std::string("\x1a"
                                               "EchoArea")}) {
    const CheckOutcome outcome = CheckFiles({{"SQUISH.CFG", bytes}});
    EXPECT_EQ(outcome.status, kCheckFileMissing);
    // The expected part begins at the colon, which leaves the reason in front of it free to differ
    // between the three inputs.
    EXPECT_TRUE(AnyHolds(outcome.At("SQUISH.CFG", 0),
                         ": the run shows FICHERO DE CONFIGURACION SQUISH NO ENCONTRADO and stops, "
                         "and MSGAREA.PRO stays as it is"))
        << outcome.All();
  }
  // SQ_Path names the file the run opens.
  const CheckOutcome named =
      CheckFiles({{"KALDRA.CTL", CleanControlFile() + DosLines({"SQ_Path etc/SQUISH.CFG"})},
                  {"SQUISH.CFG", Squish({})}});
  // SQUISH.CFG is on the board, but the control file sends the run to etc/SQUISH.CFG, so the
  // finding is filed under that name. The error is a missing path, not a missing file, and the run
  // then waits and retries instead of stopping, yet the status is the same.
  EXPECT_EQ(named.status, kCheckFileMissing);
  EXPECT_EQ(named.At("etc/SQUISH.CFG", 0),
            std::vector<std::string>{"error: it cannot be read (Path not found, 76): the run shows "
                                     "OCUPADO and tries again until Esc is pressed"})
      << named.All();
}

}  // namespace
}  // namespace kaldra::testing
