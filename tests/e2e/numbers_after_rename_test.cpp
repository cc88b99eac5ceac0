// MSGAREA.NUM after the description pass of a DOS board read by words (--words -D, CR LF files),
// which puts its area file in place with REN MSGAREA.DEF MSGAREA.PRO through the command
// processor: the file of the numbers used follows the area file into place, whoever renames
// it, and stays as the run before left it when no new area file is in place. Through the real
// binary: a first run names the areas, a second one, with an area removed and a new one, goes
// through the command processor of each case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Lines = std::vector<std::string>;

// A board with an area outside every division and one division, Iberia; the echolist knows
// AREA.ONE.
void WriteBoard(const ScratchDir& dir, const std::string& last_area) {
  dir.Write("KALDRA.CTL", DosLines({"Address 9:999/1", "BBS_Name Nodo Ejemplo", "Style Squish Echo",
                                    "Blq_ID []", "Renum Days 60"}));
  dir.Write("DIVISION.LST", DosLines({"MsgDivisionBegin Iberia Normal . Ecos de la red"}));
  dir.Write("SQUISH.CFG",
            DosLines({"NetArea NETMAIL D:\\MSG\\NET\\", "EchoArea SUELTA D:\\MSG\\SUELTA",
                      "%& Iberia", "EchoArea AREA.ONE D:\\MSG\\ONE -$m500",
                      "EchoArea " + last_area + " D:\\MSG\\" + last_area}));
  dir.Write("BACKBONE.NA", DosLines({"AREA.ONE Charla general"}));
}

std::string NumbersFile(const std::string& iberia) {
  return DosLines(
      {"; kaldra: the highest MsgArea number each division has used", "000001 -", iberia});
}

// The MsgArea line before each Tag line of an echo area, with the tag.
Lines NamesOf(const std::string& area_file) {
  Lines names;
  const Lines msg_areas = LinesStarting(area_file, "MsgArea ");
  const Lines tags = LinesStarting(area_file, "Tag ");
  for (std::size_t i = 1; i < msg_areas.size() && i < tags.size(); ++i) {
    names.push_back(msg_areas[i] + " " + tags[i]);
  }
  return names;
}

// What the command processor of the second run does with the REN; before anything it keeps a
// copy of MSGAREA.NUM as it stands then.
const char* const kKeepNumbers = "#!/bin/sh\ncat MSGAREA.NUM > NUM.AT.REN\n";

struct Case {
  const char* name;
  std::string comspec;  // the script's text, a program that is not there ("-"), or none ("")
  int status;
  std::string err;  // standard error, whole, or its start when it ends in a blank
  bool renamed;     // the new area file is in place as MSGAREA.PRO, and MSGAREA.DEF is gone
};

TEST(NumbersAfterRename, MsgAreaNumFollowsTheAreaFileThatTheRenPutsInPlace) {
  const std::vector<Case> cases = {
      {"the command processor renames",
       std::string(kKeepNumbers) + "mv MSGAREA.DEF MSGAREA.PRO && echo '        1 archivo'\n", 0,
       "", true},
      {"the command processor renames nothing, and kaldra renames it itself",
       std::string(kKeepNumbers) + "exit 0\n", kExitNotRecovered,
       "kaldra: MSGAREA.PRO: rename: the command processor did not put MSGAREA.DEF in its place; "
       "kaldra renamed it itself\n",
       true},
      {"no COMSPEC: kaldra's own REN", "", 0, "", true},
      {"a command processor that cannot start", "-", kExitNotRecovered,
       "kaldra: starting the command processor ", false},
  };
  const Lines new_names = {"MsgArea 000001 Tag SUELTA ", "MsgArea 000001 Tag AREA.ONE ",
                           "MsgArea 000003 Tag AREA.THREE "};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteBoard(dir, "AREA.TWO");
    const ProcessResult first = RunKaldra(
        {.args = {"--words", "-D"}, .cwd = dir.Path(), .env = {{"COMSPEC", "\x01unset"}}});
    ASSERT_EQ(first.ExitCode(), 0) << first.out << first.err;
    ASSERT_EQ(dir.Read("MSGAREA.NUM"), NumbersFile("000002 Iberia"));

    // AREA.TWO goes and AREA.THREE comes: it takes number 3, which MSGAREA.NUM alone tells.
    WriteBoard(dir, "AREA.THREE");
    std::string comspec = "\x01unset";
    if (c.comspec == "-") {
      comspec = dir.PathOf("NOSUCH.EXE");
    } else if (!c.comspec.empty()) {
      dir.Write("CMD.SH", c.comspec);
      ::chmod(dir.PathOf("CMD.SH").c_str(), 0755);
      comspec = dir.PathOf("CMD.SH");
    }
    const ProcessResult second =
        RunKaldra({.args = {"--words", "-D"}, .cwd = dir.Path(), .env = {{"COMSPEC", comspec}}});
    EXPECT_EQ(second.ExitCode(), c.status) << second.out << second.err;
    if (c.err.ends_with(' ')) {
      EXPECT_TRUE(second.err.starts_with(c.err)) << second.err;
    } else {
      EXPECT_EQ(second.err, c.err);
    }
    if (dir.Exists("NUM.AT.REN")) {
      // The command processor ran before the numbers went in place.
      EXPECT_EQ(dir.Read("NUM.AT.REN"), NumbersFile("000002 Iberia"));
    }
    EXPECT_EQ(dir.Exists("MSGAREA.DEF"), !c.renamed);
    if (c.renamed) {
      EXPECT_EQ(NamesOf(dir.Read("MSGAREA.PRO")), new_names);
      EXPECT_EQ(LinesStarting(dir.Read("MSGAREA.PRO"), "Desc [Iberia]"),
                Lines{"Desc [Iberia] Charla general"});
      EXPECT_EQ(dir.Read("MSGAREA.NUM"), NumbersFile("000003 Iberia"));
    } else {
      // No new area file in place: the numbers stay those of the area file the run before
      // wrote, and the new file waits as MSGAREA.DEF.
      EXPECT_EQ(NamesOf(dir.Read("MSGAREA.DEF")), new_names);
      EXPECT_EQ(dir.Read("MSGAREA.NUM"), NumbersFile("000002 Iberia"));
    }
    // Nothing else of the run's is left beside them.
    for (const std::string& name : dir.Names()) {
      EXPECT_TRUE(name == "MSGAREA.PRO" || name == "MSGAREA.NUM" || name == "MSGAREA.DEF" ||
                  !name.starts_with("MSGAREA"))
          << name;
    }
  }
}

}  // namespace
}  // namespace kaldra::testing
