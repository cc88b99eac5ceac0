// The MsgArea names of a Unix board across a series of runs, its Squish configuration changed
// between them as SqaFix changes it: a new echo written above the first EchoArea line, one at
// the end and one in the middle, an unlinked echo's line turned into a comment, the file of the
// numbers used deleted once, --renumber, and a division out of six-digit numbers. After each
// run SILT, where the workplace has it, stores every area with no error and no warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Lines = std::vector<std::string>;
using Names = std::map<std::string, std::string>;  // tag -> "division.number"

std::string SiltCheck() { return std::string(KALDRA_SOURCE_DIR) + "/../shared/maximus/silt-check"; }

// The names of an area file as Maximus knows them: the division's name, a dot and the MsgArea
// name, for every block with a Tag line.
Names NamesOf(const std::string& bytes) {
  Names names;
  std::istringstream in(bytes);
  std::string line, division, area;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, value;
    words >> key >> value;
    if (key == "MsgDivisionBegin") division = value;
    if (key == "MsgDivisionEnd") division.clear();
    if (key == "MsgArea") area = value;
    if (key == "Tag" && area != "NETMAIL") names[value] = division + "." + area;
  }
  return names;
}

std::string Echo(const std::string& tag) {
  return "EchoArea " + tag + " /var/spool/ftn/echo/" + tag + " -$ -p2:341/27 2:341/1";
}

class StableNames : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteControlFile({});
    dir_.Write("DIVISION.LST", UnixLines({"MsgDivisionBegin Ecos Normal . Ecos de la red 34",
                                          "MsgDivisionBegin Locales Worthy . Areas locales"}));
  }

  void WriteControlFile(const Lines& more) {
    Lines lines = {"Unix_Board Yes", "Address 2:341/27",  "BBS_Name Nodo Boreal", "O_Enter 1",
                   "O_Reply 0",      "Style Squish Echo", "Renum Days 90"};
    lines.insert(lines.end(), more.begin(), more.end());
    dir_.Write("kaldra.ctl", UnixLines(lines));
  }

  // Writes the configuration, runs kaldra, and has SILT compile what it wrote.
  ProcessResult Run(const Lines& echoes, std::vector<std::string> args = {}) {
    Lines config = {"NetArea NETMAIL /var/spool/ftn/netmail -p2:341/27", "%& Ecos"};
    config.insert(config.end(), echoes.begin(), echoes.end());
    dir_.Write("squish.cfg", UnixLines(config));
    const ProcessResult run = RunKaldra({.args = args, .cwd = dir_.Path()});
    if (run.ExitCode() == 0) CompileWithSilt();
    return run;
  }

  void CompileWithSilt() {
    if (!std::filesystem::exists(SiltCheck()) || ::geteuid() != 0) return;
    ScratchDir scratch;
    const ProcessResult check = RunProcess(SiltCheck(), {.args = {dir_.Path(), "raw"},
                                                         .env = {{"TMPDIR", scratch.Path()}},
                                                         .timeout_seconds = 120});
    EXPECT_EQ(check.ExitCode(), 0) << check.out << check.err;
    EXPECT_NE(check.out.find("== VERDICT: SILT accepted the file with no error or warning"),
              std::string::npos)
        << check.out;
  }

  // What --check --diff --verbose says of the configuration before the run.
  ProcessResult CheckFirst(const Lines& echoes) {
    Lines config = {"NetArea NETMAIL /var/spool/ftn/netmail -p2:341/27", "%& Ecos"};
    config.insert(config.end(), echoes.begin(), echoes.end());
    dir_.Write("squish.cfg", UnixLines(config));
    return RunKaldra({.args = {"--check", "--diff", "--verbose"}, .cwd = dir_.Path()});
  }

  Names Current() const { return NamesOf(dir_.Read("MSGAREA.PRO")); }

  ScratchDir dir_;
};

TEST_F(StableNames, EveryTagKeepsItsNameAcrossSqaFixChanges) {
  if (!std::filesystem::exists(SiltCheck()) || ::geteuid() != 0) {
    std::cout << "no SILT here (or not root): the series runs without its compile\n";
  }
  Lines echoes = {Echo("r34.general"), Echo("r34.charla"), Echo("r34.linux")};
  ASSERT_EQ(Run(echoes).ExitCode(), 0);
  EXPECT_EQ(Current(), (Names{{"r34.general", "Ecos.000001"},
                              {"r34.charla", "Ecos.000002"},
                              {"r34.linux", "Ecos.000003"}}));
  EXPECT_EQ(dir_.Read("MSGAREA.NUM"),
            "; kaldra: the highest MsgArea number each division has used\n000003 Ecos\n");

  // A new echo above the first EchoArea line.
  echoes.insert(echoes.begin(), Echo("r34.nueva"));
  const ProcessResult added = CheckFirst(echoes);
  EXPECT_EQ(added.ExitCode(), 0) << added.out;
  EXPECT_NE(added.out.find("diff: 1 area added, 0 removed, 0 renamed, 0 descriptions changed\n"),
            std::string::npos)
      << added.out;
  ASSERT_EQ(Run(echoes).ExitCode(), 0);
  EXPECT_EQ(Current(), (Names{{"r34.nueva", "Ecos.000004"},
                              {"r34.general", "Ecos.000001"},
                              {"r34.charla", "Ecos.000002"},
                              {"r34.linux", "Ecos.000003"}}));

  // One unlinked (its line a comment), one at the end: the removed number is not given again.
  echoes[2] = "; Destroyed by SqaFix: " + echoes[2];
  echoes.push_back(Echo("r34.final"));
  const ProcessResult removed = CheckFirst(echoes);
  EXPECT_EQ(removed.ExitCode(), 0) << removed.out;
  EXPECT_NE(removed.out.find("MSGAREA.PRO:33: note: the run removes the area R34.CHARLA: Maximus "
                             "keys each caller's current area"),
            std::string::npos)
      << removed.out;
  EXPECT_NE(removed.out.find("diff: 1 area added, 1 removed, 0 renamed"), std::string::npos)
      << removed.out;
  ASSERT_EQ(Run(echoes).ExitCode(), 0);
  EXPECT_EQ(Current(), (Names{{"r34.nueva", "Ecos.000004"},
                              {"r34.general", "Ecos.000001"},
                              {"r34.linux", "Ecos.000003"},
                              {"r34.final", "Ecos.000005"}}));

  // One in the middle, its tag in other letters than an old one's: a tag is one area in any case.
  echoes.insert(echoes.begin() + 2, Echo("R34.Medio"));
  echoes.push_back(Echo("R34.LINUX"));
  ASSERT_EQ(Run(echoes).ExitCode(), 0);
  EXPECT_EQ(Current(), (Names{{"r34.nueva", "Ecos.000004"},
                              {"r34.general", "Ecos.000001"},
                              {"R34.Medio", "Ecos.000006"},
                              {"R34.LINUX", "Ecos.000003"},
                              {"r34.final", "Ecos.000005"}}));

  // A rule moves one to another division, where it takes a new name; the others keep theirs.
  WriteControlFile({"Area_Division Locales R34.FIN*"});
  const ProcessResult moved = CheckFirst(echoes);
  EXPECT_EQ(moved.ExitCode(), 1) << moved.out;
  // The warning stands at the line that moves it: the rule.
  EXPECT_NE(moved.out.find("kaldra.ctl:8: warning: the run renames the area R34.FINAL from "
                           "Ecos.000005 to Locales.000001 (this Area_Division line places it in "
                           "the division Locales): Maximus keys"),
            std::string::npos)
      << moved.out;
  EXPECT_NE(moved.out.find("diff: 0 areas added, 0 removed, 1 renamed"), std::string::npos)
      << moved.out;
  ASSERT_EQ(Run(echoes).ExitCode(), 0);
  EXPECT_EQ(Current(), (Names{{"r34.nueva", "Ecos.000004"},
                              {"r34.general", "Ecos.000001"},
                              {"R34.Medio", "Ecos.000006"},
                              {"R34.LINUX", "Ecos.000003"},
                              {"r34.final", "Locales.000001"}}));
  EXPECT_TRUE(dir_.Read("MSGAREA.PRO")
                  .ends_with("MsgDivisionBegin Locales Worthy . Areas locales\n"
                             "MsgArea 000001\n"
                             "Tag r34.final\n"
                             "Desc r34.final\n"
                             "ACS Worthy\n"
                             "Override MESSAGE Msg_Enter Privil\n"
                             "Override MESSAGE Msg_Upload Worthy\n"
                             "Override MESSAGE Msg_Reply Worthy\n"
                             "Path /var/spool/ftn/echo/r34.final\n"
                             "Style Squish Echo\n"
                             "Origin 2:341/27 2:341/27 Nodo Boreal\n"
                             "Renum Days 90\n"
                             "End MsgArea\n"
                             "MsgDivisionEnd\n"))
      << dir_.Read("MSGAREA.PRO");

  // The file of the numbers deleted: made again from MSGAREA.PRO, and the screen says so.
  std::filesystem::remove(dir_.PathOf("MSGAREA.NUM"));
  echoes.insert(echoes.begin(), Echo("r34.otra"));
  const ProcessResult check_rebuilt = CheckFirst(echoes);
  EXPECT_NE(check_rebuilt.out.find("MSGAREA.NUM: note: missing or damaged: the run makes it again"),
            std::string::npos)
      << check_rebuilt.out;
  const ProcessResult rebuilt = Run(echoes);
  ASSERT_EQ(rebuilt.ExitCode(), 0);
  EXPECT_NE(rebuilt.out.find("MSGAREA.NUM REHECHO DESDE MSGAREA.PRO"), std::string::npos)
      << rebuilt.out;
  EXPECT_EQ(Current()["r34.otra"], "Ecos.000007");
  EXPECT_EQ(Current().size(), 6u);

  // --renumber: by position, and the file of the numbers anew.
  ASSERT_EQ(Run(echoes, {"--renumber"}).ExitCode(), 0);
  EXPECT_EQ(Current(), (Names{{"r34.otra", "Ecos.000001"},
                              {"r34.nueva", "Ecos.000002"},
                              {"r34.general", "Ecos.000003"},
                              {"R34.Medio", "Ecos.000004"},
                              {"R34.LINUX", "Ecos.000005"},
                              {"r34.final", "Locales.000001"}}));
  EXPECT_TRUE(dir_.Read("MSGAREA.NUM").ends_with("\n000005 Ecos\n000001 Locales\n"));
}

TEST_F(StableNames, ASeventhDigitEndsTheRunWithStatus6AndWritesNothing) {
  ASSERT_EQ(Run({Echo("r34.general")}).ExitCode(), 0);
  const std::string numbers = "; hecho a mano\n999999 Ecos\n";
  dir_.Write("MSGAREA.NUM", numbers);
  const std::string area_file = dir_.Read("MSGAREA.PRO");
  const ProcessResult run = Run({Echo("r34.general"), Echo("r34.nueva")});
  EXPECT_EQ(run.ExitCode(), 6);
  EXPECT_NE(run.out.find("SIN NUMERO DE 6 CIFRAS PARA UN AREA NUEVA EN: Ecos"), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("a seventh digit"), std::string::npos) << run.err;
  EXPECT_EQ(dir_.Read("MSGAREA.PRO"), area_file);
  EXPECT_EQ(dir_.Read("MSGAREA.NUM"), numbers);
}

// The check says what the run meets when it names the areas: the seventh digit, here with the
// numbers taken from MSGAREA.PRO, and no word of a MSGAREA.NUM made again, which the run that
// stops never writes.
TEST_F(StableNames, TheCheckTellsTheSeventhDigitTheRunMeets) {
  ASSERT_EQ(Run({Echo("r34.general")}).ExitCode(), 0);
  std::string area_file = dir_.Read("MSGAREA.PRO");
  const std::size_t name = area_file.find("MsgArea 000001");
  ASSERT_NE(name, std::string::npos);
  area_file.replace(name, 14, "MsgArea 999999");
  dir_.Write("MSGAREA.PRO", area_file);
  std::filesystem::remove(dir_.PathOf("MSGAREA.NUM"));
  const ProcessResult check = CheckFirst({Echo("r34.general"), Echo("r34.nueva")});
  EXPECT_EQ(check.ExitCode(), 2) << check.out;
  EXPECT_NE(check.out.find("squish.cfg: error: a new area of the division Ecos would need a "
                           "seventh digit in its MsgArea name: the run writes nothing and ends "
                           "with status 6"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find("the run makes it again"), std::string::npos) << check.out;
  EXPECT_EQ(Run({Echo("r34.general"), Echo("r34.nueva")}).ExitCode(), 6);
  EXPECT_FALSE(std::filesystem::exists(dir_.PathOf("MSGAREA.NUM")));
}

TEST_F(StableNames, ARuleOfADivisionThatIsNotThereIsShownAndPlacesNothing) {
  WriteControlFile({"Area_Division Falta r34.*", "Area_Division Locales r34.linux"});
  const ProcessResult run = Run({Echo("r34.general"), Echo("r34.linux")});
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_NE(run.out.find("Area_Division: NO ESTA EN DIVISION.LST: Falta"), std::string::npos)
      << run.out;
  EXPECT_EQ(Current(), (Names{{"r34.general", "Ecos.000001"}, {"r34.linux", "Locales.000001"}}));
}

// A division renamed in DIVISION.LST (its second word changed): its areas take new names there,
// and the screen says so once for the division, not once for each area; a division whose name
// stays says nothing, nor does a run after the rename.
TEST_F(StableNames, ARenamedDivisionIsShownOnceAndItsAreasTakeNewNames) {
  const Lines echoes = {Echo("r34.general"), Echo("r34.charla"), "%& Locales",
                        Echo("local.avisos")};
  ASSERT_EQ(Run(echoes).ExitCode(), 0);
  dir_.Write("DIVISION.LST", UnixLines({"MsgDivisionBegin Ecos34 Normal . Ecos de la red 34",
                                        "MsgDivisionBegin Locales Worthy . Areas locales"}));
  const std::string line = "DIVISION RENOMBRADA, SUS AREAS TOMAN NOMBRES NUEVOS: ";
  const ProcessResult renamed = Run(echoes);
  ASSERT_EQ(renamed.ExitCode(), 0) << renamed.out;
  EXPECT_EQ(Current(), (Names{{"r34.general", "Ecos34.000001"},
                              {"r34.charla", "Ecos34.000002"},
                              {"local.avisos", "Locales.000001"}}));
  const std::size_t shown = renamed.out.find(line + "Ecos34");
  EXPECT_NE(shown, std::string::npos) << renamed.out;
  EXPECT_EQ(renamed.out.find(line, shown + 1), std::string::npos) << renamed.out;

  const ProcessResult after = Run(echoes);
  ASSERT_EQ(after.ExitCode(), 0);
  EXPECT_EQ(after.out.find(line), std::string::npos) << after.out;
  EXPECT_EQ(Current()["r34.general"], "Ecos34.000001");
}

// The default reading names areas by position: one echo added at the top renames those after
// it, and --check warns of each, so that "kaldra --check && kaldra" stops for it.
TEST(NamesByPosition, CheckWarnsOfEveryAreaTheDefaultReadingRenames) {
  ScratchDir dir;
  CopyFixture("../../examples", dir);
  ASSERT_EQ(RunKaldra({.args = {}, .cwd = dir.Path()}).ExitCode(), 0);
  std::string config = dir.Read("SQUISH.CFG");
  const std::string first = "EchoArea  R34.GENERAL";
  config.insert(config.find(first), "EchoArea  R34.NUEVA  D:\\MSG\\NUEVA  2:341/1\r\n");
  dir.Write("SQUISH.CFG", config);
  const ProcessResult check = RunKaldra({.args = {"--check", "--diff"}, .cwd = dir.Path()});
  EXPECT_EQ(check.ExitCode(), 1) << check.out;
  // Each renamed area's warning stands at the line that causes it: the new echo's.
  EXPECT_NE(check.out.find("SQUISH.CFG:12: warning: the run renames the area R34.GENERAL from "
                           "Iberia.000001 to Iberia.000002 (an area added before it in its "
                           "division moves it to another number): Maximus keys"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("a word reading (--words, --unix) keeps the names"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("diff: 1 area added, 0 removed, 4 renamed"), std::string::npos)
      << check.out;
}

// A tag given twice: each of its areas renamed by position is warned of at the line that causes
// it, the second as the first.
TEST(NamesByPosition, EveryAreaOfATagGivenTwiceIsWarnedOfAtItsCause) {
  ScratchDir dir;
  CopyFixture("../../examples", dir);
  std::string config = dir.Read("SQUISH.CFG");
  const std::string first = "EchoArea  R34.GENERAL";
  config.insert(config.find(first), "EchoArea  R34.GENERAL  D:\\MSG\\GENERAL2  2:341/1\r\n");
  dir.Write("SQUISH.CFG", config);
  ASSERT_EQ(RunKaldra({.args = {}, .cwd = dir.Path()}).ExitCode(), 0);
  config.insert(config.find(first), "EchoArea  R34.NUEVA  D:\\MSG\\NUEVA  2:341/1\r\n");
  dir.Write("SQUISH.CFG", config);
  const ProcessResult check = RunKaldra({.args = {"--check"}, .cwd = dir.Path()});
  EXPECT_EQ(check.ExitCode(), 1) << check.out;
  for (const std::string_view renamed :
       {"from Iberia.000001 to Iberia.000002", "from Iberia.000002 to Iberia.000003"}) {
    EXPECT_NE(check.out.find("SQUISH.CFG:12: warning: the run renames the area R34.GENERAL " +
                             std::string(renamed) +
                             " (an area added before it in its division moves it to another "
                             "number): Maximus keys"),
              std::string::npos)
        << renamed << "\n"
        << check.out;
  }
}

// A stock configuration, as a tosser and SqaFix leave it: no marker. The divisions and the
// level outside them come from KALDRA.CTL, and SILT stores each area at its level.
TEST_F(StableNames, AStockConfigurationGetsDivisionsAndLevelsFromTheControlFile) {
  WriteControlFile({"ACS limited", "Area_Division Ecos R34.*", "Area_Division Locales -$gL"});
  dir_.Write("squish.cfg", UnixLines({"NetArea NETMAIL /var/spool/ftn/netmail -p2:341/27",
                                      "EchoArea fido.general /msg/fido.general -$ 2:341/1",
                                      "EchoArea r34.general /msg/r34.general -$ 2:341/1", "%* -5",
                                      "LocalArea avisos /msg/avisos -$ -$gl", "%* 2",
                                      "EchoArea r34.sysop /msg/r34.sysop -$ 2:341/1"}));
  const ProcessResult run = RunKaldra({.args = {}, .cwd = dir_.Path()});
  ASSERT_EQ(run.ExitCode(), 0) << run.out << run.err;
  CompileWithSilt();
  const std::string bytes = dir_.Read("MSGAREA.PRO");
  // Each area's block: its MsgArea line and its access lines, in the order written.
  std::vector<std::string> access;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("MsgArea") || line.starts_with("ACS") || line.starts_with("MsgDivision") ||
        line.starts_with("Override MESSAGE Msg_Reply")) {
      access.push_back(line);
    }
  }
  EXPECT_EQ(access, (std::vector<std::string>{
                        "MsgArea NETMAIL",
                        "ACS     Limited",
                        "MsgArea 000001",
                        "ACS Limited",
                        "Override MESSAGE Msg_Reply Limited",
                        "MsgDivisionBegin Ecos Normal . Ecos de la red 34",
                        "MsgArea 000001",
                        "ACS Normal",
                        "Override MESSAGE Msg_Reply Normal",
                        "MsgArea 000002",
                        "ACS Privil",
                        "Override MESSAGE Msg_Reply Privil",
                        "MsgDivisionEnd",
                        "MsgDivisionBegin Locales Worthy . Areas locales",
                        "MsgArea 000001",
                        "ACS Transient",
                        "Override MESSAGE Msg_Reply Transient",
                        "MsgDivisionEnd",
                    }))
      << bytes;
}

}  // namespace
}  // namespace kaldra::testing

namespace kaldra::testing {
namespace {

// A division renamed in DIVISION.LST renames its areas: --check warns of each at the line of
// DIVISION.LST that now names their division.
TEST_F(StableNames, CheckWarnsAtTheDivisionListLineThatRenamesADivision) {
  const Lines echoes = {Echo("r34.general"), Echo("r34.linux")};
  ASSERT_EQ(Run(echoes).ExitCode(), 0);
  dir_.Write("DIVISION.LST", UnixLines({"MsgDivisionBegin Red34 Normal . Ecos de la red 34",
                                        "MsgDivisionBegin Locales Worthy . Areas locales"}));
  Lines config = {"NetArea NETMAIL /var/spool/ftn/netmail -p2:341/27", "%& Red34"};
  config.insert(config.end(), echoes.begin(), echoes.end());
  dir_.Write("squish.cfg", UnixLines(config));
  const ProcessResult check = RunKaldra({.args = {"--check", "--diff"}, .cwd = dir_.Path()});
  EXPECT_EQ(check.ExitCode(), 1) << check.out;
  for (const char* warning :
       {"DIVISION.LST:1: warning: the run renames the area R34.GENERAL from Ecos.000001 to "
        "Red34.000001 (no line of DIVISION.LST names its division Ecos any longer): Maximus keys",
        "DIVISION.LST:1: warning: the run renames the area R34.LINUX from Ecos.000002 to "
        "Red34.000002 (no line of DIVISION.LST names its division Ecos any longer)"}) {
    EXPECT_NE(check.out.find(warning), std::string::npos) << check.out;
  }
  EXPECT_NE(check.out.find("diff: 0 areas added, 0 removed, 2 renamed"), std::string::npos)
      << check.out;
}

}  // namespace
}  // namespace kaldra::testing
