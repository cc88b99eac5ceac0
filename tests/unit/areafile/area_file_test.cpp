/*
 * Runs the first pass inside the test process on small configurations and checks the MSGAREA.PRO
 * it writes, its exit code and what it leaves on the screen. A test fills in settings, divisions
 * or a listener, then gives the text of SQUISH.CFG to Scan, which runs the passes to their end in
 * a scratch folder. The results are read back afterwards from that folder, from the fake console
 * or from the listener's record. Everything a pass depends on must therefore be set before Scan is
 * called. The last two tests look at the listener, the others at files and screen.
 */
#include "areafile/area_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "areafile/area_file.h"
#include "board_files.h"
#include "fake_console.h"
#include "program.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// The first pass in-process, in its own folder, with the settings of a small control file.
struct FirstPass {
  // The current directory during a pass, so it holds both the configuration read and the area file
  // written.
  ScratchDir dir;
  // Carries the settings, switches, mode and division list into the pass, and gives back the
  // screen rows and, in `why`, the reason for a stop.
  TestRun t;
  // The division list in order. It reaches the run only through Scan, so filling it later has no
  // effect on that pass.
  std::vector<std::string> divisions;

  FirstPass() {
    Settings& settings = t.run.settings;
    settings.Address = "9:999/1";
    settings.BBS_Name = "Nodo Ejemplo";
    settings.O_Enter = 1;
    settings.O_Upload = 2;
    settings.Style = "Style Squish Echo";
    settings.Renum = "Renum Days 60";
    settings.SquishConfigFile = "SQUISH.CFG";
  }
  // Runs the pass on a SQUISH.CFG of these bytes; returns the exit code.
  int Scan(std::string_view squish_config) {
    // No line ends are added here: a test chooses them with DosLines or writes raw bytes to try LF
    // and Ctrl-Z.
    dir.Write("SQUISH.CFG", squish_config);
    for (std::size_t k = 0; k < divisions.size(); ++k) {
      // Places in the list count from 1, so divisions[0] goes to place 1. An empty vector stores
      // nothing, which is the case of a board without a list.
      t.run.division_list.Store(static_cast<int>(k + 1), divisions[k]);
    }
    // The settings name SQUISH.CFG without a folder, so the pass finds it only while the scratch
    // folder is the current directory.
    ChangeDir in(dir.Path());
    return t.Ends([](kaldra::Run& run) { RunPasses(run); });
  }
  std::string AreaFile() const { return dir.Read("MSGAREA.PRO"); }
  // The lines of MSGAREA.PRO that begin with `prefix`.
  std::vector<std::string> LinesStarting(std::string_view prefix) const {
    // The qualified name is needed: inside the struct a plain LinesStarting finds this
    // one-argument member first and the call would not compile.
    return kaldra::testing::LinesStarting(AreaFile(), prefix);
  }
};

// The number needs two characters after "%*". "%* 2" and "%*02" both give 2 and so Demoted, while
// "%*2" is too short and ends at Sysop like a bare "%*". "&H3" counts as hexadecimal 3, one level
// above Demoted. Text such as "x" in the second place, or a negative number, names no level and
// leaves the ACS line with nothing after its blank.
TEST(GenerateAreaFile, LevelMarkersSetTheOffsetOfTheNextArea) {
  const struct {
    const char* marker;
    const char* acs;
  } cases[] = {
      {"%* 2", "ACS Demoted"}, {"%*02", "ACS Demoted"}, {"%*10", "ACS AsstSysop"},
      {"%*2", "ACS Sysop"},    {"%*", "ACS Sysop"},     {"%*x", "ACS Sysop"},
      {"%* x", "ACS "},        {"%*-5", "ACS "},        {"%*&H3", "ACS Limited"},
  };
  for (const auto& c : cases) {
    // A new pass for each case, so that no offset, screen or area file carries over from the one
    // before.
    FirstPass pass;
    EXPECT_EQ(pass.Scan(DosLines({c.marker, "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500"})), 0);
    EXPECT_EQ(pass.LinesStarting("ACS"), std::vector<std::string>{c.acs}) << c.marker;
  }
}

// Offsets are added to the level of the open division, here Limited. The NetArea line between "%*
// 1" and area A does not use the marker up, so A gets Normal. B has no marker of its own and falls
// back to Limited. "%*1e99" does not fit a number and leaves the 3 of the marker before it, which
// takes C from Limited to Privil.
TEST(GenerateAreaFile, ALevelMarkerActsOnTheNextEchoAreaOnlyAndAnOverflowKeepsTheOffset) {
  FirstPass pass;
  pass.divisions = {"MsgDivisionBegin ecos Limited"};
  EXPECT_EQ(
      pass.Scan(DosLines({"%* 1", "%& ", "NetArea   NETMAIL  D:\\MSG\\NET\\",
                          "EchoArea  A  D:\\MSG\\A  -$m500", "EchoArea  B  D:\\MSG\\B  -$m500",
                          "%* 3", "%*1e99", "EchoArea  C  D:\\MSG\\C  -$m500"})),
      0);
  // The first entry is the NetArea block, whose ACS line has its own spacing and a fixed Limited.
  EXPECT_EQ(pass.LinesStarting("ACS"), (std::vector<std::string>{"ACS     Limited", "ACS Normal",
                                                                 "ACS Limited", "ACS Privil"}));
}

// The match is on the first eight characters, so "EchoAreas E" counts as an area, with its tag
// still in column 11. A leading blank or semicolon moves the keyword out of column one and the
// line is passed over, as is LocalArea.
TEST(GenerateAreaFile, OnlyKeywordsInColumnOneCountInAnyCase) {
  FirstPass pass;
  EXPECT_EQ(pass.Scan(DosLines(
                {"echoarea  A  D:\\MSG\\A  -$m500", "ECHOAREA  B  D:\\MSG\\B  -$m500",
                 " EchoArea  C  D:\\MSG\\C  -$m500", ";EchoArea  D  D:\\MSG\\D  -$m500",
                 "EchoAreas E  D:\\MSG\\E  -$m500", "LocalArea  F  D:\\MSG\\F",
                 "netarea   NETMAIL  D:\\MSG\\NET\\", " NetArea   NETMAIL  D:\\MSG\\NET\\"})),
            0);
  EXPECT_EQ(pass.LinesStarting("Tag "),
            (std::vector<std::string>{"Tag A ", "Tag B ", "Tag E ", "Tag     NetMail"}));
}

// The last character is dropped whatever it is, since it is expected to be the closing backslash.
// With a lone "X" in column 20 the path is therefore empty, the same as for lines that end before
// that column.
TEST(GenerateAreaFile, NetAreaPathIsColumn20UpToTheLastCharacter) {
  const struct {
    const char* line;
    const char* path;
  } cases[] = {
      {"NetArea   NETMAIL  D:\\MSG\\NET\\", "Path   D:\\MSG\\NET"},
      {"NetArea   NETMAIL  X", "Path   "},  // exactly 20 characters
      {"NetArea   NETMAIL", "Path   "},     // shorter: still a whole block
      {"NetArea", "Path   "},
  };
  for (const auto& c : cases) {
    FirstPass pass;
    EXPECT_EQ(pass.Scan(DosLines({c.line})), 0);
    // The whole file is compared, because even a bare "NetArea" must give a complete block from
    // MsgArea to End MsgArea.
    EXPECT_EQ(pass.AreaFile(),
              DosLines({"MsgArea NETMAIL", "ACS     Limited",
                        "Desc        Correo privado (Net Mail)", c.path, "Tag     NetMail",
                        "Style           Net RealName HiBit Pvt *.MSG", "End MsgArea"}))
        << c.line;
  }
}

// Each "%&" closes the open division and opens the next of the list. With three divisions and five
// markers, the last two markers find nothing and change nothing: areas D and E stay in division c
// and are numbered on as 000002 and 000003.
TEST(GenerateAreaFile, DivisionMarkersTakeTheListInOrderUntilAnUnusableLine) {
  const auto divisions_written = [](std::vector<std::string> divisions) {
    FirstPass pass;
    pass.divisions = std::move(divisions);
    EXPECT_EQ(pass.Scan(DosLines(
                  {"%&", "EchoArea  A  D:\\MSG\\A  -$m500", "%&", "EchoArea  B  D:\\MSG\\B  -$m500",
                   "%&", "EchoArea  C  D:\\MSG\\C  -$m500", "%&", "EchoArea  D  D:\\MSG\\D  -$m500",
                   "%&", "EchoArea  E  D:\\MSG\\E  -$m500"})),
              0);
    // "Msg" catches the division lines and the MsgArea lines together, in file order, so one list
    // shows which area falls in which division.
    std::vector<std::string> lines = pass.LinesStarting("Msg");
    for (std::string& line : lines) {
      // "MsgArea " is eight characters long; what remains is the area number. Division lines stay
      // whole.
      if (line.starts_with("MsgArea")) line = line.substr(8);
    }
    return lines;
  };
  EXPECT_EQ(divisions_written({"MsgDivisionBegin a Normal", "MsgDivisionBegin b Worthy",
                               "MsgDivisionBegin c Extra"}),
            (std::vector<std::string>{"MsgDivisionBegin a Normal", "000001", "MsgDivisionEnd",
                                      "MsgDivisionBegin b Worthy", "000001", "MsgDivisionEnd",
                                      "MsgDivisionBegin c Extra", "000001", "000002", "000003",
                                      "MsgDivisionEnd"}));
  // An empty line, or one whose keyword is not in column one, ends the list instead of being
  // skipped. Division c behind it is never reached, so all five areas are numbered 1 to 5 inside
  // division a.
  for (const char* unusable : {"", " MsgDivisionBegin b Worthy", "; MsgDivisionBegin b Worthy"}) {
    EXPECT_EQ(
        divisions_written({"MsgDivisionBegin a Normal", unusable, "MsgDivisionBegin c Extra"}),
        (std::vector<std::string>{"MsgDivisionBegin a Normal", "000001", "000002", "000003",
                                  "000004", "000005", "MsgDivisionEnd"}))
        << '"' << unusable << '"';
  }
  // Without a list every marker is passed over: no division lines at all.
  EXPECT_EQ(divisions_written({}),
            (std::vector<std::string>{"000001", "000002", "000003", "000004", "000005"}));
}

// The division's end line has to be written even when no area follows, or the area file would
// finish with an open division.
TEST(GenerateAreaFile, ADivisionMarkerAsTheLastLineIsClosedAtOnce) {
  FirstPass pass;
  pass.divisions = {"MsgDivisionBegin ecos Normal"};
  EXPECT_EQ(pass.Scan(DosLines({"EchoArea  A  D:\\MSG\\A  -$m500", "%&"})), 0);
  EXPECT_TRUE(pass.AreaFile().ends_with(
      "End MsgArea\r\nMsgDivisionBegin ecos Normal\r\nMsgDivisionEnd\r\n"));
}

// A readable configuration that names no area is still a success: the exit code is 0 and the file
// is created with no bytes. This differs from an empty configuration, which stops the run.
TEST(GenerateAreaFile, AConfigurationWithoutAreasGivesAnEmptyAreaFile) {
  FirstPass pass;
  EXPECT_EQ(pass.Scan(DosLines({"; solo comentarios", "%&", "%* 3", "Origin 9:999/1"})), 0);
  EXPECT_TRUE(pass.dir.Exists("MSGAREA.PRO"));
  EXPECT_EQ(pass.AreaFile(), "");
  EXPECT_EQ(pass.t.Row(1), "");  // the screen is cleared at the end
}

TEST(GenerateAreaFile, LineFeedsAloneStopTheRunWithNothingWrittenAndCtrlZEndsTheInput) {
  // Read by the DOS rules, LF lines make one line: the run would not write what the file says,
  // so it stops with the previous area file in place.
  const struct {
    const char* bytes;
    int status;
    // Ctrl-Z ends the input even in the middle of a line, and the text before it still counts as a
    // line. A last line without CR LF counts too.
    std::vector<std::string> tags;  // of the new area file; none: the previous file stays
  } cases[] = {
      {"EchoArea  A  D:\\MSG\\A  -$m500\nEchoArea  B  D:\\MSG\\B  -$m500\n", kExitInputStopped, {}},
      {"; comentario\nEchoArea  B  D:\\MSG\\B  -$m500\n", kExitInputStopped, {}},
      {"EchoArea  A  D:\\MSG\\A  -$m500\r\n\x1a"
       "EchoArea  B  D:\\MSG\\B  -$m500\r\n",
       0,
       {"Tag A "}},
      {"EchoArea  A  D:\\MSG\\A  -$m500\x1a\r\nEchoArea  B  D:\\MSG\\B  -$m500\r\n", 0, {"Tag A "}},
      {"EchoArea  A  D:\\MSG\\A  -$m500\r\nEchoArea  B  D:\\MSG\\B  -$m500",
       0,
       {"Tag A ", "Tag B "}},
  };
  for (const auto& c : cases) {
    FirstPass pass;
    // An older area file is put there first, to tell a file left alone from one written anew.
    pass.dir.Write("MSGAREA.PRO", "anterior\r\n");
    EXPECT_EQ(pass.Scan(c.bytes), c.status) << c.bytes;
    if (c.status == 0) {
      EXPECT_EQ(pass.LinesStarting("Tag"), c.tags) << c.bytes;
    } else {
      EXPECT_EQ(pass.AreaFile(), "anterior\r\n") << c.bytes;
      EXPECT_EQ(pass.t.why,
                "SQUISH.CFG: LF line ends without a CR, read as one line (a Unix "
                "board's files want --unix)");
    }
    // Whether the pass finished or stopped, no working file may stay beside these two.
    EXPECT_EQ(pass.dir.Names(), (std::vector<std::string>{"MSGAREA.PRO", "SQUISH.CFG"}));
  }
}

TEST(GenerateAreaFile, AMissingOrEmptyConfigurationLeavesTheAreaFileUntouched) {
  // A file that starts with Ctrl-Z reads as empty, whatever follows. The last text is split in two
  // because the E of EchoArea is a hex digit and would be taken into the \x1a escape.
  for (const char* bytes : {"", "\x1a",
                            "\x1a"
                            "EchoArea  A  D:\\MSG\\A  -$m500\r\n"}) {
    FirstPass pass;
    pass.dir.Write("MSGAREA.PRO", "anterior\r\n");
    EXPECT_EQ(pass.Scan(bytes), kExitInputStopped);
    // After a stop the title is still on row 1, whereas a finished pass clears the screen.
    EXPECT_EQ(pass.t.Row(1), "   GENERANDO MSGAREA PARA MAXIMUS 3.*");
    EXPECT_EQ(pass.t.Row(12),
              std::string(19, ' ') + "FICHERO DE CONFIGURACION SQUISH NO ENCONTRADO");
    EXPECT_EQ(pass.AreaFile(), "anterior\r\n");
  }
  FirstPass missing;
  missing.dir.Write("MSGAREA.PRO", "anterior\r\n");
  // Scan still writes a good SQUISH.CFG, so the stop can only come from the name in the settings.
  missing.t.run.settings.SquishConfigFile = "NOHAY.CFG";
  EXPECT_EQ(missing.Scan("EchoArea  A  D:\\MSG\\A  -$m500\r\n"), kExitInputStopped);
  EXPECT_EQ(missing.t.Row(12),
            std::string(19, ' ') + "FICHERO DE CONFIGURACION SQUISH NO ENCONTRADO");
  EXPECT_EQ(missing.AreaFile(), "anterior\r\n");
}

// Area F has no blank after its path, so the path has no end. The five areas before it are good.
TEST(GenerateAreaFile, APathWithoutAnEndStopsThePassWithTheCountOfTheDivisionShown) {
  FirstPass pass;
  pass.divisions = {"MsgDivisionBegin ecos Normal", "MsgDivisionBegin local Worthy"};
  EXPECT_EQ(pass.Scan(DosLines(
                {"%&", "EchoArea  A  D:\\MSG\\A  -$m500", "EchoArea  B  D:\\MSG\\B  -$m500",
                 "EchoArea  C  D:\\MSG\\C  -$m500", "%&", "EchoArea  D  D:\\MSG\\D  -$m500",
                 "EchoArea  E  D:\\MSG\\E  -$m500", "EchoArea  F  D:\\MSG\\F",
                 "EchoArea  G  D:\\MSG\\G  -$m500"})),
            kExitInputStopped);
  // The line of area F is 21 characters long. Row 19 shows it with that length, and row 18 shows
  // the path with 22, one past the end.
  EXPECT_EQ(pass.t.Row(18), "    FALLO ALGO EN EL PATH DE D:\\MSG\\F 22");
  EXPECT_EQ(pass.t.Row(19), "EchoArea  F  D:\\MSG\\F 21");
  // The count is that of the second division, D and E, and not the five areas read so far.
  EXPECT_EQ(pass.t.Row(22), std::string(59, ' ') + "Area      2");
  // The half-written file never takes the place of the one there: none was, and none is.
  EXPECT_FALSE(pass.dir.Exists("MSGAREA.PRO"));
  EXPECT_EQ(pass.dir.Names(), std::vector<std::string>{"SQUISH.CFG"});
}

// Area A comes before any marker and gets no frame. B keeps the tab that follows its tag, and the
// third area, whose tag column is blank, leaves only the frame.
TEST(GenerateAreaFile, WithPrefixGroupNameTheDescLinesCarryTheFramedDivisionName) {
  FirstPass pass;
  pass.t.run.switches.PrefixGroupName = true;
  pass.t.run.settings.BlqOpen = "[";
  pass.t.run.settings.BlqClose = "] ";
  pass.divisions = {"MsgDivisionBegin ecos Normal", "MsgDivisionBegin local Worthy"};
  EXPECT_EQ(pass.Scan(DosLines({"EchoArea  A  D:\\MSG\\A  -$m500", "%&",
                                "EchoArea  B\tD:\\MSG\\B  -$m500", "%&",
                                "EchoArea     D:\\MSG\\C  -$m500"})),
            0);
  EXPECT_EQ(pass.LinesStarting("Desc"),
            (std::vector<std::string>{"Desc A ", "Desc [ecos] B\t", "Desc [local] "}));
}

}  // namespace
}  // namespace kaldra::testing

namespace kaldra::testing {
namespace {

// What the pass tells its listener is what it did: the count of every area read, the divisions
// it opened, the lines it left out and, read by words, the passthru areas of its end.
TEST(GenerateAreaFile, TellsItsListenerWhatItDid) {
  const struct {
    bool words;
    std::vector<std::string> lines;
    long areas_read;
    long last_count;  // by columns the MsgArea number, which starts again in each division
    long divisions_opened;
    long left_out;
    long passthru;
  } cases[] = {
      {false,
       {"%& ", "EchoArea  A  D:\\MSG\\A  -$m500", "%& ", "EchoArea  B  D:\\MSG\\B  -$m500",
        "EchoArea  C  D:\\MSG\\C  -$m500"},
       3,
       2,
       2,
       0,
       0},
      {true,
       {"EchoArea A D:\\MSG\\A -$", "%&", "EchoArea B D:\\MSG\\B -0", "EchoArea C",
        "EchoArea D D:\\MSG\\D -$m", "Include FALTA.CFG"},
       2,
       2,
       1,
       3,
       1},
  };
  // Read by words, B is passthru and is neither counted as read nor as left out. The three left
  // out are C without a path, the "-$m" without a value and the Include of a file that is not
  // there. D itself is still read, and the count runs on across the division marker: A is 1, D is
  // 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    FirstPass pass;
    pass.divisions = {"MsgDivisionBegin ecos Limited", "MsgDivisionBegin mas Normal"};
    pass.t.run.mode.read_words = c.words;
    FirstPassRecord record;
    pass.t.run.first_pass_listener = &record;
    EXPECT_EQ(pass.Scan(DosLines(c.lines)), 0);
    EXPECT_TRUE(record.started);
    EXPECT_TRUE(record.finished);
    EXPECT_EQ(record.areas_read, c.areas_read);
    EXPECT_EQ(record.last_count, c.last_count);
    EXPECT_EQ(record.divisions_opened, c.divisions_opened);
    EXPECT_EQ(record.end.lines_left_out, c.left_out);
    EXPECT_EQ(record.end.passthru_areas, c.passthru);
    EXPECT_TRUE(record.stopped_at.empty());
  }
}

// A path without an end is told with the line that holds it, before the program ends.
TEST(GenerateAreaFile, TellsItsListenerWhereAPathWithoutAnEndStopsIt) {
  FirstPass pass;
  FirstPassRecord record;
  pass.t.run.first_pass_listener = &record;
  EXPECT_EQ(pass.Scan(DosLines({"EchoArea  A  D:\\MSG\\A  -$m500", "EchoArea  B  D:\\MSG\\B"})),
            kExitInputStopped);
  EXPECT_EQ(record.stopped_at, "SQUISH.CFG:2");
  EXPECT_EQ(record.areas_read, 1);
  EXPECT_FALSE(record.finished);
}

}  // namespace
}  // namespace kaldra::testing
