// The description pass read by words, through the real binary: each rule of the echolist's
// lines, tags found in any case, a list of more than 2000 lines, the title list of the word
// reading beside the default run's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Lines = std::vector<std::string>;

// The tests that loop over both boards do so because the expected bytes differ: the word board has
// CR LF ends and a blank after the tag, the Unix board has LF ends and no such blank. Tests about
// Unix line ends or trailing blanks use Board::kUnix alone.
constexpr Board kBoards[] = {Board::kWords, Board::kUnix};

// One constant serves as input and as expected output: it is written into DIVISION.LST, and the
// area file must carry the same line after the NETMAIL block. Its name, Ecos, is also the one in
// the marker that WriteBoard puts in the Squish configuration, so the two must change together.
const char* const kDivisionLine = "MsgDivisionBegin Ecos Normal . Ecos de la red";

// Lays out the four input files with the line ends of the board. Fido_Path makes ecos.na the
// echolist, and extra settings go after the fixed ones. Without a Blq_ID among them the control
// file sets no frame for a division name.
void WriteBoard(const ScratchDir& dir, Board board, const Lines& areas, const Lines& echolist,
                const Lines& extra_settings = {}) {
  Lines settings = {"Address 2:341/27", "BBS_Name Nodo Boreal", "Style Squish Echo",
                    "Renum Days 90", "Fido_Path ecos.na"};
  settings.insert(settings.end(), extra_settings.begin(), extra_settings.end());
  dir.Write("KALDRA.CTL", LinesOf(board, settings));
  dir.Write("DIVISION.LST", LinesOf(board, {kDivisionLine}));
  Lines config = {"NetArea NETMAIL /msg/netmail", "%& Ecos"};
  // The areas go in after the marker, so they belong to division Ecos; placed before it they would
  // stand outside every division.
  config.insert(config.end(), areas.begin(), areas.end());
  dir.Write("SQUISH.CFG", LinesOf(board, config));
  dir.Write("ecos.na", LinesOf(board, echolist));
}

// The switches come by value so that the board's own switch can go in front of them. A caller
// passes the same list for both boards and leaves the reading to this function.
ProcessResult RunBoard(const ScratchDir& dir, Board board, Lines switches) {
  switches.insert(switches.begin(), NameOf(board));
  return RunKaldra({.args = switches, .cwd = dir.Path()});
}

// The Tag line and the Desc line after it of every echo area of an area file, in order.
std::vector<std::pair<std::string, std::string>> TagsAndDescs(const std::string& area_file,
                                                              Board board) {
  // The line end has to match the board exactly: with the wrong one the CRs would stay on the
  // lines, or no line would be found at all.
  const std::string end = board == Board::kUnix ? "\n" : "\r\n";
  std::vector<std::string> lines;
  // A line is taken when its end is found, so a last piece without a line end is left out of the
  // list.
  for (std::size_t start = 0, at; (at = area_file.find(end, start)) != std::string::npos;
       start = at + end.size()) {
    lines.push_back(area_file.substr(start, at - start));
  }
  std::vector<std::pair<std::string, std::string>> found;
  // Comparing i + 1 with the size keeps lines[i + 1] inside the list, and it also holds for an
  // empty list, where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // The NETMAIL block's Tag line has its Style line after it.
    if (lines[i].starts_with("Tag ") && lines[i + 1].starts_with("Desc ")) {
      found.emplace_back(lines[i], lines[i + 1]);
    }
  }
  return found;
}

// Each area is there for one rule of the echolist's lines, and its tag names that rule. All of
// them run on one board, so a rule that disturbs the lookup of another tag shows up as well. No
// Blq_ID and no -I are given, so the descriptions stand without a prefix.
TEST(EcholistByWords, EachRuleOfAListLine) {
  const Lines areas = {
      "EchoArea un.blanco /msg/1 -$",
      "EchoArea tabulado /msg/2 -$",
      "EchoArea finales /msg/3 -$",
      "EchoArea corto /msg/4 -$",
      "EchoArea MINUSCULAS /msg/5 -$",
      "EchoArea Mezcla.Caso /msg/6 -$",
      "EchoArea comentado /msg/7 -$",
      "EchoArea sangrado /msg/8 -$",
      "EchoArea interior /msg/9 -$",
      "EchoArea ausente /msg/10 -$",
      "EchoArea propia /msg/11 -$ -$n\"Descripcion propia\"",
      "EchoArea ambas /msg/12 -$ -$n\"Descripcion propia\"",
      "LocalArea local.avisos /msg/13 -$",
  };
  // The cases differ in what surrounds the text: one blank, tabs, blanks at the end, a text of one
  // letter, an indented tag, blanks and a tab inside the text. A line that starts with a semicolon
  // gives no description even though a tag follows it, and ausente and propia have no line at all.
  const Lines echolist = {
      "; ecos.na - los ecos de la red",
      "un.blanco Un solo blanco",
      "tabulado\t\tCon tabuladores",
      "finales   Con blancos al final  \t  ",
      "corto X",
      "minusculas Tag en minusculas",
      "MEZCLA.CASO Mayusculas y minusculas",
      "; comentado Esto es un comentario",
      "   sangrado Con sangria",
      "interior Con  blancos\tdentro",
      "AMBAS La de la lista",
      "LOCAL.AVISOS Avisos del sistema",
  };
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    // The first pass ends Tag lines and default descriptions with a blank on the word board and
    // without one on the Unix board. A text from the echolist has no blank after it on either, so
    // the expected Desc lines add this just where the default stays.
    const std::string end = board == Board::kUnix ? "" : " ";
    ScratchDir dir;
    WriteBoard(dir, board, areas, echolist);
    const ProcessResult result = RunBoard(dir, board, {"-D", "-F"});
    EXPECT_EQ(result.ExitCode(), 0);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Tag un.blanco" + end, "Desc Un solo blanco"},
        {"Tag tabulado" + end, "Desc Con tabuladores"},
        {"Tag finales" + end, "Desc Con blancos al final"},
        {"Tag corto" + end, "Desc X"},
        // Found in any case; the area keeps its own spelling.
        {"Tag MINUSCULAS" + end, "Desc Tag en minusculas"},
        {"Tag Mezcla.Caso" + end, "Desc Mayusculas y minusculas"},
        // Not in the list: the default description stays as the first pass wrote it.
        {"Tag comentado" + end, "Desc comentado" + end},
        {"Tag sangrado" + end, "Desc Con sangria"},
        {"Tag interior" + end, "Desc Con  blancos\tdentro"},
        {"Tag ausente" + end, "Desc ausente" + end},
        {"Tag propia" + end, "Desc Descripcion propia" + end},
        // The list wins over the area's own default description.
        {"Tag ambas" + end, "Desc La de la lista"},
        {"Tag local.avisos" + end, "Desc Avisos del sistema"},
    };
    // The whole list is compared, so a lost area, an extra one or a changed order fails too, not
    // just a wrong text.
    EXPECT_EQ(TagsAndDescs(dir.Read("MSGAREA.PRO"), board), expected);
    // The NETMAIL block is copied as it was.
    EXPECT_TRUE(dir.Read("MSGAREA.PRO")
                    .starts_with(LinesOf(
                        board, {"MsgArea NETMAIL", "ACS     Limited",
                                "Desc        Correo privado (Net Mail)", "Path   /msg/netmail",
                                "Tag     NetMail", "Style           Net RealName HiBit Pvt *.MSG",
                                "End MsgArea", kDivisionLine})));
    // One title line per echo area: the tag, six blanks, the description it ended with.
    EXPECT_EQ(dir.Read("TITULOS.NA"), LinesOf(board, {
                                                         "un.blanco      Un solo blanco",
                                                         "tabulado      Con tabuladores",
                                                         "finales      Con blancos al final",
                                                         "corto      X",
                                                         "MINUSCULAS      Tag en minusculas",
                                                         "Mezcla.Caso      Mayusculas y minusculas",
                                                         "comentado      comentado",
                                                         "sangrado      Con sangria",
                                                         "interior      Con  blancos\tdentro",
                                                         "ausente      ausente",
                                                         "propia      Descripcion propia",
                                                         "ambas      La de la lista",
                                                         "local.avisos      Avisos del sistema",
                                                     }));
  }
}

// The prefix goes before the description that the area ends with, whether it came from the list or
// from the first pass. On the word board the second area ends as "Desc [Ecos] perdido " with its
// blank, while its title line has none.
TEST(EcholistByWords, TheDivisionNameGoesBeforeAFoundDescription) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    const std::string end = board == Board::kUnix ? "" : " ";
    ScratchDir dir;
    // Blq_ID gives the frame and -I below asks for the name, which together turn Ecos into "[Ecos]
    // ". The list has just one of the two tags, in capitals.
    WriteBoard(dir, board, {"EchoArea hallado /msg/1 -$", "EchoArea perdido /msg/2 -$"},
               {"HALLADO Encontrado"}, {"Blq_ID []"});
    RunBoard(dir, board, {"-I", "-D", "-F"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Tag hallado" + end, "Desc [Ecos] Encontrado"},
        {"Tag perdido" + end, "Desc [Ecos] perdido" + end},
    };
    EXPECT_EQ(TagsAndDescs(dir.Read("MSGAREA.PRO"), board), expected);
    EXPECT_EQ(dir.Read("TITULOS.NA"),
              LinesOf(board, {"hallado      [Ecos] Encontrado", "perdido      [Ecos] perdido"}));
  }
}

TEST(EcholistByWords, AListOfMoreThan2000LinesIsReadToItsEnd) {
  // Written last tag first, so that only a sort of the whole list finds them.
  Lines echolist;
  // Counting down from 2500 to 1 leaves 2501 free as a tag that is not in the list.
  for (int i = 2500; i >= 1; --i) {
    char line[64];
    // The tag is padded to four digits and the number in the text is not: for 1 the line is
    // "ECO0001 Descripcion del eco 1". The padding lets the tags sort in number order, and the
    // longest line, 32 characters, fits the buffer.
    std::snprintf(line, sizeof line, "ECO%04d Descripcion del eco %d", i, i);
    echolist.push_back(line);
  }
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    const std::string end = board == Board::kUnix ? "" : " ";
    ScratchDir dir;
    // In file order ECO2500 is the first line and ECO0001 the last, so a reader that stopped after
    // 2000 lines would lose eco0001. Sorted by tag, eco2000 and eco2001 stand on the two sides of
    // that count. The tag eco2501 is missing and must keep its default text.
    WriteBoard(
        dir, board,
        {"EchoArea eco0001 /msg/1 -$", "EchoArea eco2000 /msg/2 -$", "EchoArea eco2001 /msg/3 -$",
         "EchoArea Eco2500 /msg/4 -$", "EchoArea eco2501 /msg/5 -$"},
        echolist);
    RunBoard(dir, board, {"-D"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Tag eco0001" + end, "Desc Descripcion del eco 1"},
        {"Tag eco2000" + end, "Desc Descripcion del eco 2000"},
        {"Tag eco2001" + end, "Desc Descripcion del eco 2001"},
        {"Tag Eco2500" + end, "Desc Descripcion del eco 2500"},
        {"Tag eco2501" + end, "Desc eco2501" + end},
    };
    EXPECT_EQ(TagsAndDescs(dir.Read("MSGAREA.PRO"), board), expected);
  }
}

TEST(EcholistByWords, AnEcholistWithCrLfEndsReadsOnAUnixBoardWithoutItsCrs) {
  ScratchDir dir;
  // The empty list written here is replaced right after, because LinesOf would give the list the
  // board's own LF ends and this test needs CR LF.
  WriteBoard(dir, Board::kUnix, {"EchoArea uno /msg/1 -$", "EchoArea dos /msg/2 -$"}, {});
  // CR LF lines, tabs, and a last line without its end.
  dir.Write("ecos.na", "UNO\tPrimera area \r\nDOS  Segunda area");
  RunBoard(dir, Board::kUnix, {"-D", "-F"});
  // In "Primera area \r" the blank stands before the CR, so both must go. The second area shows
  // that a last line without an end is still read.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Tag uno", "Desc Primera area"}, {"Tag dos", "Desc Segunda area"}};
  EXPECT_EQ(TagsAndDescs(dir.Read("MSGAREA.PRO"), Board::kUnix), expected);
  // The title file is compared byte for byte, which would reveal a CR carried over from the list.
  EXPECT_EQ(dir.Read("TITULOS.NA"), "uno      Primera area\ndos      Segunda area\n");
}

// An echolist line that holds a tag and nothing else gives no description: the area keeps its
// own Desc line, with no trailing blank on a Unix board, and the title line likewise.
TEST(EcholistByWords, ATagWithoutTextGivesNoTrailingBlankOnAUnixBoard) {
  ScratchDir dir;
  // The two list lines differ in what follows the tag: nothing at all, or four blanks. Neither may
  // count as a text.
  WriteBoard(dir, Board::kUnix, {"EchoArea solo /msg/1 -$", "EchoArea blancos /msg/2 -$"},
             {"SOLO", "BLANCOS    "});
  RunBoard(dir, Board::kUnix, {"-D", "-F"});
  for (const auto& [tag, desc] : TagsAndDescs(dir.Read("MSGAREA.PRO"), Board::kUnix)) {
    EXPECT_FALSE(desc.ends_with(' ')) << tag << " / '" << desc << "'";
  }
  // A title made from an empty description would be the tag, the six blanks of the separator and
  // the line end, which is exactly the text searched for here.
  for (const char* title : {"solo", "blancos"}) {
    EXPECT_EQ(dir.Read("TITULOS.NA").find(std::string(title) + "      \n"), std::string::npos)
        << dir.Read("TITULOS.NA");
  }
}

TEST(TitleList, TheDefaultRunKeepsItsOwnAndTheWordReadingWritesTagSixBlanksDescription) {
  // Both runs start from the same four files. No Fido_Path is set, so the echolist is read from
  // BACKBONE.NA, and it knows FIDONEWS but not FIDOTEST.
  const auto write = [](const ScratchDir& dir) {
    dir.Write("KALDRA.CTL", DosLines({"Address 2:341/27", "BBS_Name Nodo Boreal",
                                      "Style Squish Echo", "Renum Days 90"}));
    dir.Write("DIVISION.LST", DosLines({kDivisionLine}));
    dir.Write("SQUISH.CFG", DosLines({"NetArea   NETMAIL  D:\\MSG\\NET\\", "%& Ecos",
                                      "EchoArea  FIDONEWS  D:\\MSG\\FIDONEWS  -$ -$m0100 2:341/1",
                                      "EchoArea  FIDOTEST  D:\\MSG\\FIDOTEST  -$ 2:341/1"}));
    dir.Write("BACKBONE.NA", DosLines({"FIDONEWS               Boletin semanal de FidoNet"}));
  };
  {
    // Each run has a folder of its own, so the second cannot pick up an area file or title list
    // left by the first.
    ScratchDir dir;
    write(dir);
    RunKaldra({.args = {"-D", "-F"}, .cwd = dir.Path()});
    // These lines are the default run's fixed format: the first is the Style line of the NETMAIL
    // block, and an area without a list text shows its whole Desc line, "Desc FIDOTEST " with the
    // word and the final blank.
    EXPECT_EQ(
        dir.Read("TITULOS.NA"),
        DosLines({"       Style           Net RealName HiBit Pvt *.MSG",
                  "FIDONEWS      Boletin semanal de FidoNet", "FIDOTEST      Desc FIDOTEST "}));
  }
  {
    ScratchDir dir;
    write(dir);
    RunKaldra({.args = {"--words", "-D", "-F"}, .cwd = dir.Path()});
    // Read by words, the NETMAIL block gives no title line, and the area missing from the list
    // shows its bare description without the blank.
    EXPECT_EQ(dir.Read("TITULOS.NA"),
              DosLines({"FIDONEWS      Boletin semanal de FidoNet", "FIDOTEST      FIDOTEST"}));
  }
}

}  // namespace
}  // namespace kaldra::testing
