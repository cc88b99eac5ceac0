// The Squish configuration read by words, through the real binary on real files: each rule on a
// configuration of a line or two, run with --words on a DOS board's CR LF files and with
// --unix on LF files; the Style line of each area, the NETMAIL block, Include, the markers,
// and the lines the reading leaves out, with what the screen says of them.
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

// Each test writes a board's files into a scratch folder, runs the program there and compares the
// whole MSGAREA.PRO it leaves with text built here. The input goes through WriteBoard and
// RunBoard; the expected text goes from Area records through BlockLines and AreaFile to LinesOf,
// which adds the board's line ends. Because the comparison is byte for byte, a change to the
// program's layout has to be matched in these builders. Tests loop over these two boards, apart
// from the one on line ends, which gives each board its own bytes.
constexpr Board kBoards[] = {Board::kWords, Board::kUnix};

// The same text is an entry of DIVISION.LST and the expected opening line in MSGAREA.PRO, so the
// program has to carry it over unchanged. Its level, Normal, is also the one its areas get when no
// level marker comes before them.
const char* const kDivisionLine = "MsgDivisionBegin Ecos Normal . Ecos de la red";

// What one area block says. The four access lines stand at the same level: the control file
// sets no offsets.
struct Area {
  std::string tag;
  std::string path;
  // The default fits an EchoArea with a -$ word under the control file's usual Style line. A case
  // for an area without -$, or for a LocalArea, has to set its own.
  std::string style = "Style Squish Echo";
  std::string desc = "";  // empty: the tag
  // Equal to the Address in ControlLines, which is what an area gets without a usable -p. With
  // -p2:341/30 the case sets 2:341/30.
  std::string origin = "2:341/27";
  // Equal to the control file's own Renum line, so it holds for areas with no usable limit. An
  // option replaces it: -$m500 gives "Renum Max 500", -$d45 gives "Renum Days 45".
  std::string renum = "Renum Days 90";
  std::string days = "";  // a second Renum line, after the first; empty: none
  // The level of the division that holds the area, unless a marker lifts it: "%* 2" expects Privil
  // here and a bare "%*" expects Sysop.
  std::string level = "Normal";
};

// Builds the expected block in the order the program must write it. The number is the area's place
// within its division, so the caller counts; nothing in Area holds it.
Lines BlockLines(Board board, const Area& area, int number) {
  // This blank goes on the Tag and Desc lines alone. It is added after the fallback from an empty
  // description to the tag, so both forms of Desc end alike.
  const std::string end = board == Board::kUnix ? "" : " ";
  char msg_area[32];
  // Six digits with leading zeros: area 1 gives "MsgArea 000001". Even the longest int fits the
  // buffer, as the fixed text takes 8 characters and the number at most 11.
  std::snprintf(msg_area, sizeof msg_area, "MsgArea %06d", number);
  Lines lines = {msg_area,
                 "Tag " + area.tag + end,
                 "Desc " + (area.desc.empty() ? area.tag : area.desc) + end,
                 "ACS " + area.level,
                 "Override MESSAGE Msg_Enter " + area.level,
                 "Override MESSAGE Msg_Upload " + area.level,
                 "Override MESSAGE Msg_Reply " + area.level,
                 "Path " + area.path,
                 area.style,
                 "Origin " + area.origin + " " + area.origin + " Nodo Boreal",
                 area.renum};
  // The second Renum line has to come directly after the first. For -$d60 -$m200 the block reads
  // "Renum Max 200" and then "Renum Days 60", whichever option was written first.
  if (!area.days.empty()) lines.push_back(area.days);
  lines.push_back("End MsgArea");
  return lines;
}

// MSGAREA.PRO of one division holding the areas, numbered from 1, after the given lines.
std::string AreaFile(Board board, const std::vector<Area>& areas, const Lines& before = {}) {
  // The given lines stay ahead of the division and are kept even when there are no areas; with
  // neither, the expected text is empty.
  Lines lines = before;
  // A division with no area is not written.
  if (areas.empty()) return LinesOf(board, lines);
  lines.push_back(kDivisionLine);
  int number = 0;
  for (const Area& area : areas) {
    // The number is raised before use, so the first area gets 1 and the expected numbers have no
    // gaps. Areas that get no block must therefore be left out of the list.
    const Lines block = BlockLines(board, area, ++number);
    lines.insert(lines.end(), block.begin(), block.end());
  }
  lines.push_back("MsgDivisionEnd");
  return LinesOf(board, lines);
}

// The uneven runs of blanks are part of the expected bytes and must not be tidied. The block takes
// no board because its lines are the same on both, with no closing blank on Tag or Desc; only the
// path and the format vary.
Lines NetMailBlock(const std::string& path, const std::string& format) {
  return {"MsgArea NETMAIL", "ACS     Limited", "Desc        Correo privado (Net Mail)",
          "Path   " + path,  "Tag     NetMail", "Style           Net RealName HiBit Pvt " + format,
          "End MsgArea"};
}

// The control file of every board here, with its Style line (none when empty).
Lines ControlLines(const std::string& style) {
  // The address and the Renum line here are the defaults in Area. Change one and the other has to
  // follow, or cases that rely on the defaults fail.
  Lines lines = {"Address 2:341/27", "BBS_Name Nodo Boreal", "Renum Days 90"};
  if (!style.empty()) lines.push_back(style);
  return lines;
}

// Has to run before RunBoard. A test that needs other contents writes the file again afterwards,
// as those with SQ_Path or mixed line ends do. The Otra entry is in the list for every board, but
// it appears in the output only when the configuration opens it with "%& Otra".
void WriteBoard(const ScratchDir& dir, Board board, const Lines& config,
                const std::string& style = "Style Squish Echo") {
  dir.Write("KALDRA.CTL", LinesOf(board, ControlLines(style)));
  dir.Write("DIVISION.LST",
            LinesOf(board, {kDivisionLine, "MsgDivisionBegin Otra Worthy . Otra division"}));
  dir.Write("SQUISH.CFG", LinesOf(board, config));
}

// The run starts in the scratch folder, so plain names such as SQUISH.CFG are found there. The
// board's switch is the only argument, which leaves the control file to set everything else.
ProcessResult RunBoard(const ScratchDir& dir, Board board) {
  return RunKaldra({.args = {NameOf(board)}, .cwd = dir.Path()});
}

// Both counts are printed even when one is zero. The closing line end is included so that callers
// can match it with ends_with and so require it to be the last thing on the screen.
std::string Summary(int passthru, int left_out) {
  return "AREAS DE PASO (-0) SIN BLOQUE: " + std::to_string(passthru) +
         "   LINEAS NO USADAS: " + std::to_string(left_out) + "\n";
}

// The line end is part of the search, so a message that goes on after the wanted text does not
// match: looking for one that ends in "-$m" does not accept "-$mX". The start is not tied to a
// line start.
bool Shows(const std::string& out, const std::string& line) {
  return out.find(line + "\n") != std::string::npos;
}

// One row of the table below. Only the rule, the configuration and the expected areas are needed;
// the defaults describe a run that has nothing to report.
struct ReadingCase {
  const char* rule;
  Lines config;
  // Expected blocks in output order, their position giving the number. In the row with dup, uno
  // and then DUP, the later line replaces the first one in its place, so DUP is block 1 with
  // /msg/new and uno is block 2.
  std::vector<Area> areas;
  std::string shown = "";  // a line the screen shows, besides the summary
  int passthru = 0;
  // A dropped option counts as well as a dropped line. In the row with a bare -$m the area is
  // still written, yet the count is 1.
  int left_out = 0;
};

// Rows begin with "%& Ecos" unless other lines must come before the marker, so a message about the
// first area line names SQUISH.CFG:2. For "-$m10 -p2:341/30 -$d5 -p2:341/31 -$m20 -$d6" each later
// option replaces the earlier one of its kind, which leaves origin 2:341/31, Max 20 and Days 6.
// Backslashes are doubled by C++: the path of the area doble ends in two on disk and loses one. A
// new row runs on both boards, so its rule has to hold for both.
const ReadingCase kReadingCases[] = {
    {"the keyword as Squish writes it",
     {"%& Ecos", "EchoArea r34.general /var/spool/ftn/echo/r34.general -$ -p2:341/30 2:341/1"},
     {{.tag = "r34.general", .path = "/var/spool/ftn/echo/r34.general", .origin = "2:341/30"}}},
    {"the keyword in small letters",
     {"%& Ecos", "echoarea R34.LINUX /msg/linux -$"},
     {{.tag = "R34.LINUX", .path = "/msg/linux"}}},
    {"the keyword in capitals",
     {"%& Ecos", "ECHOAREA R34.AJEDREZ /msg/ajedrez -$"},
     {{.tag = "R34.AJEDREZ", .path = "/msg/ajedrez"}}},
    {"the keyword in mixed case",
     {"%& Ecos", "eChOaReA mezcla /msg/mezcla -$"},
     {{.tag = "mezcla", .path = "/msg/mezcla"}}},
    {"tabs between the words",
     {"%& Ecos", "EchoArea\tTABULADO\t\t/msg/tabulado\t-$\t-p2:341/30\t2:341/1"},
     {{.tag = "TABULADO", .path = "/msg/tabulado", .origin = "2:341/30"}}},
    {"blanks before, between and after the words",
     {"%& Ecos", "   EchoArea   espacios      /msg/espacios    -$     2:341/1   "},
     {{.tag = "espacios", .path = "/msg/espacios"}}},
    {"a DOS path is a word like any other",
     {"%& Ecos", "EchoArea DOS D:\\MSG\\DOS -$"},
     {{.tag = "DOS", .path = "D:\\MSG\\DOS"}}},
    {"options in capitals",
     {"%& Ecos", "EchoArea mayus /msg/mayus -$M500 -P2:341/31 2:341/1"},
     {{.tag = "mayus", .path = "/msg/mayus", .origin = "2:341/31", .renum = "Renum Max 500"}}},
    {"-$D in capitals",
     {"%& Ecos", "EchoArea dias /msg/dias -$D45"},
     {{.tag = "dias", .path = "/msg/dias", .renum = "Renum Days 45"}}},
    {"only the digits of the number",
     {"%& Ecos", "EchoArea sufijo /msg/sufijo -$m500x9 2:341/1"},
     {{.tag = "sufijo", .path = "/msg/sufijo", .renum = "Renum Max 500"}}},
    {"-$m and a -$d before it: both Renum lines, Max first",
     {"%& Ecos", "EchoArea ambos /msg/ambos -$d60 -$m200"},
     {{.tag = "ambos", .path = "/msg/ambos", .renum = "Renum Max 200", .days = "Renum Days 60"}}},
    {"-$m and a -$d after it: both Renum lines",
     {"%& Ecos", "EchoArea ambos /msg/ambos -$m200 -$d60"},
     {{.tag = "ambos", .path = "/msg/ambos", .renum = "Renum Max 200", .days = "Renum Days 60"}}},
    {"a ; ends the line wherever it stands",
     {"%& Ecos", "EchoArea corte /msg/corte -$ ; -$m100 -p2:341/30",
      "EchoArea pegado /msg/pegado -$d30;-$m100"},
     {{.tag = "corte", .path = "/msg/corte"},
      {.tag = "pegado", .path = "/msg/pegado", .renum = "Renum Days 30"}}},
    {"options that start with /, in any case",
     {"%& Ecos", "EchoArea barra /msg/barra /$M300 /P2:341/32", "EchoArea paso passthrough /0"},
     {{.tag = "barra", .path = "/msg/barra", .origin = "2:341/32", .renum = "Renum Max 300"}},
     "",
     1,
     0},
    {"one closing backslash of the path is dropped",
     {"%& Ecos", "EchoArea cerrada D:\\MSG\\CERRADA\\ -$", "EchoArea doble D:\\MSG\\DOBLE\\\\ -$"},
     {{.tag = "cerrada", .path = "D:\\MSG\\CERRADA"},
      {.tag = "doble", .path = "D:\\MSG\\DOBLE\\"}}},
    {"the later of -f and -$ gives the format",
     {"%& Ecos", "EchoArea fmsg /msg/fmsg -$ -F", "EchoArea fsq /msg/fsq -f /$"},
     {{.tag = "fmsg", .path = "/msg/fmsg", .style = "Style *.MSG Echo"},
      {.tag = "fsq", .path = "/msg/fsq"}}},
    {"the last -p, -$m and -$d win",
     {"%& Ecos", "EchoArea ultimo /msg/ultimo -$m10 -p2:341/30 -$d5 -p2:341/31 -$m20 -$d6"},
     {{.tag = "ultimo",
       .path = "/msg/ultimo",
       .origin = "2:341/31",
       .renum = "Renum Max 20",
       .days = "Renum Days 6"}}},
    {"four digits as written",
     {"%& Ecos", "EchoArea cuatro /msg/cuatro -$ -$m0500 2:341/1"},
     {{.tag = "cuatro", .path = "/msg/cuatro", .renum = "Renum Max 0500"}}},
    {"-$m without its number is dropped, the area stays",
     {"%& Ecos", "EchoArea sinmax /msg/sinmax -$ -$m 2:341/1"},
     {{.tag = "sinmax", .path = "/msg/sinmax"}},
     "SQUISH.CFG:2 OPCION SIN VALOR, NO SE USA: -$m",
     0,
     1},
    {"-$d without digits is dropped, the area stays",
     {"%& Ecos", "EchoArea sindias /msg/sindias -$dX"},
     {{.tag = "sindias", .path = "/msg/sindias"}},
     "SQUISH.CFG:2 OPCION SIN VALOR, NO SE USA: -$dX",
     0,
     1},
    {"a -$m dropped leaves the -$d to give the limit",
     {"%& Ecos", "EchoArea caida /msg/caida -$m -$d45"},
     {{.tag = "caida", .path = "/msg/caida", .renum = "Renum Days 45"}},
     "SQUISH.CFG:2 OPCION SIN VALOR, NO SE USA: -$m",
     0,
     1},
    {"-p without its address is dropped, the origin is the board's",
     {"%& Ecos", "EchoArea sinorigen /msg/sinorigen -$ -p 2:341/1"},
     {{.tag = "sinorigen", .path = "/msg/sinorigen"}},
     "SQUISH.CFG:2 OPCION SIN VALOR, NO SE USA: -p",
     0,
     1},
    {"-$n with quotes is the default description",
     {"%& Ecos", "EchoArea citado /msg/citado -$ -$n\"Ecos de la red\" -p2:341/30 2:341/1"},
     {{.tag = "citado", .path = "/msg/citado", .desc = "Ecos de la red", .origin = "2:341/30"}}},
    {"-$n without quotes is the default description",
     {"%& Ecos", "EchoArea suelto /msg/suelto -$nCharla 2:341/1"},
     {{.tag = "suelto", .path = "/msg/suelto", .desc = "Charla"}}},
    {"-$N in capitals",
     {"%& Ecos", "EchoArea grande /msg/grande -$N\"Texto grande\""},
     {{.tag = "grande", .path = "/msg/grande", .desc = "Texto grande"}}},
    {"-$n with nothing between its quotes leaves the tag",
     {"%& Ecos", "EchoArea vacio /msg/vacio -$n\"\""},
     {{.tag = "vacio", .path = "/msg/vacio"}}},
    {"a passthru area gets no block",
     {"%& Ecos", "EchoArea reenvio passthrough -0 -$gA -p2:341/30 2:341/1 2:341/2 2:341/3"},
     {},
     "",
     1,
     0},
    {"a passthru area takes no number",
     {"%& Ecos", "EchoArea reenvio passthrough -0 -$gA 2:341/1",
      "EchoArea guardado /msg/guardado -$ 2:341/1"},
     {{.tag = "guardado", .path = "/msg/guardado"}},
     "Area      1",
     1,
     0},
    {"no -$ word: a *.MSG base",
     {"%& Ecos", "EchoArea fido /msg/fido -p2:341/30 2:341/1"},
     {{.tag = "fido", .path = "/msg/fido", .style = "Style *.MSG Echo", .origin = "2:341/30"}}},
    {"any word that starts with -$: a Squish base",
     {"%& Ecos", "EchoArea grupo /msg/grupo -$gA 2:341/1"},
     {{.tag = "grupo", .path = "/msg/grupo"}}},
    {"a LocalArea is a local Squish area",
     {"%& Ecos", "LocalArea local.avisos /msg/avisos -$"},
     {{.tag = "local.avisos", .path = "/msg/avisos", .style = "Style Squish Local"}}},
    {"a LocalArea without -$ is a local *.MSG area",
     {"%& Ecos", "localarea local.notas /msg/notas -p2:341/30"},
     {{.tag = "local.notas",
       .path = "/msg/notas",
       .style = "Style *.MSG Local",
       .origin = "2:341/30"}}},
    {"BadArea and DupeArea give no block",
     {"BadArea BADMAIL /msg/bad -$ -p2:341/27", "DupeArea DUPES /msg/dupes -p2:341/27", "%& Ecos",
      "badarea MALOS /msg/malos -$"},
     {}},
    {"comment lines",
     {"%& Ecos", "; EchoArea comentada /msg/c1 -$", ";EchoArea pegada /msg/c2 -$",
      " \t; EchoArea sangrada /msg/c3 -$"},
     {}},
    {"an EchoArea without a tag is left out, never a copy of the area before",
     {"%& Ecos", "EchoArea buena /msg/buena -$", "EchoArea"},
     {{.tag = "buena", .path = "/msg/buena"}},
     "SQUISH.CFG:3 AREA SIN TAG: NO SE ESCRIBE",
     0,
     1},
    {"an EchoArea without a path is left out",
     {"%& Ecos", "EchoArea buena /msg/buena -$", "EchoArea solo"},
     {{.tag = "buena", .path = "/msg/buena"}},
     "SQUISH.CFG:3 AREA SIN PATH: NO SE ESCRIBE",
     0,
     1},
    {"options where the path should be: no path",
     {"%& Ecos", "EchoArea buena /msg/buena -$", "EchoArea guion -$ -p2:341/30 2:341/1"},
     {{.tag = "buena", .path = "/msg/buena"}},
     "SQUISH.CFG:3 AREA SIN PATH: NO SE ESCRIBE",
     0,
     1},
    {"a LocalArea without a path is left out",
     {"%& Ecos", "LocalArea sola"},
     {},
     "SQUISH.CFG:2 AREA SIN PATH: NO SE ESCRIBE",
     0,
     1},
    {"a level marker lifts the next area only",
     {"%& Ecos", "%* 2", "EchoArea alta /msg/alta -$", "EchoArea baja /msg/baja -$"},
     {{.tag = "alta", .path = "/msg/alta", .level = "Privil"},
      {.tag = "baja", .path = "/msg/baja"}}},
    {"a tag declared twice, in any case, is one area where it first stands, as the later line says",
     {"%& Ecos", "EchoArea dup /msg/old -$", "EchoArea uno /msg/uno -$",
      "EchoArea DUP /msg/new -$m100"},
     {{.tag = "DUP", .path = "/msg/new", .renum = "Renum Max 100"},
      {.tag = "uno", .path = "/msg/uno"}}},
    {"a level marker without a number lifts the next area to Sysop",
     {"%& Ecos", "%*", "EchoArea sysop /msg/sysop -$"},
     {{.tag = "sysop", .path = "/msg/sysop", .level = "Sysop"}}},
};

TEST(WordsReading, EachRuleOfAnAreaLine) {
  for (const Board board : kBoards) {
    for (const ReadingCase& c : kReadingCases) {
      SCOPED_TRACE(std::string(NameOf(board)) + ": " + c.rule);
      // A new folder for each row and board, so an MSGAREA.PRO from an earlier run cannot be taken
      // for the result of this one.
      ScratchDir dir;
      WriteBoard(dir, board, c.config);
      const ProcessResult result = RunBoard(dir, board);
      // Expected of all rows, also those with lines left out: a mistake in the configuration is
      // reported on the screen and does not make the run fail.
      EXPECT_EQ(result.ExitCode(), 0);
      EXPECT_EQ(dir.Read("MSGAREA.PRO"), AreaFile(board, c.areas)) << result.out;
      if (!c.shown.empty()) {
        EXPECT_TRUE(Shows(result.out, c.shown)) << result.out;
      }
      // With nothing to count, the summary must be absent altogether, not shown with two zeros.
      // The search uses only its opening words, so it would find the line whatever its numbers
      // were.
      if (c.passthru + c.left_out == 0) {
        EXPECT_EQ(result.out.find("AREAS DE PASO"), std::string::npos) << result.out;
      } else {
        // Matched at the end of the output, not anywhere in it, because the summary has to follow
        // the messages on single lines.
        EXPECT_TRUE(result.out.ends_with(Summary(c.passthru, c.left_out))) << result.out;
      }
      // The messages about dropped lines belong to standard output, so even those rows expect an
      // empty error stream.
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST(WordsReading, PassthruAreasAreCountedOnTheScreenAndTakeNoNumber) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    WriteBoard(dir, board,
               {"%& Ecos", "EchoArea uno passthrough -0 2:341/1", "EchoArea dos /msg/dos -$",
                "EchoArea tres PassThrough -0 -$ 2:341/1", "EchoArea cuatro /msg/cuatro -$",
                "EchoArea cinco passthrough -$m200 -0", "EchoArea"});
    const ProcessResult result = RunBoard(dir, board);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), AreaFile(board, {{.tag = "dos", .path = "/msg/dos"},
                                                        {.tag = "cuatro", .path = "/msg/cuatro"}}));
    // The last count shown is the number of blocks written.
    EXPECT_TRUE(result.out.ends_with("Area      2\nSQUISH.CFG:7 AREA SIN TAG: NO SE ESCRIBE\n" +
                                     Summary(3, 1)))
        << result.out;
  }
}

TEST(WordsReading, TheFormatOfEachAreaGoesIntoTheStyleSetting) {
  const struct {
    std::string setting;  // the control file's Style line, none when empty
    // The expected Style line of an EchoArea with -$, of one without it, and of a LocalArea with
    // -$. The format word is replaced where it stands, so "Style Pvt Squish Echo Public" gives
    // "Style Pvt *.MSG Echo Public". When the setting has none it goes first: "Style Echo Pvt"
    // gives "Style Squish Echo Pvt". For a LocalArea, Echo becomes Local in its own place.
    std::string squish, msg, local;
  } cases[] = {
      {"Style Squish Echo", "Style Squish Echo", "Style *.MSG Echo", "Style Squish Local"},
      {"Style *.msg Pvt Echo", "Style Squish Pvt Echo", "Style *.MSG Pvt Echo",
       "Style Squish Pvt Local"},
      {"Style Echo Pvt", "Style Squish Echo Pvt", "Style *.MSG Echo Pvt", "Style Squish Local Pvt"},
      {"Style Pvt Squish Echo Public", "Style Pvt Squish Echo Public",
       "Style Pvt *.MSG Echo Public", "Style Pvt Squish Local Public"},
      {"", "Style Squish Echo", "Style *.MSG Echo", "Style Squish Local"},
  };
  for (const Board board : kBoards) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(NameOf(board)) + ": " + c.setting);
      ScratchDir dir;
      // The setting is always passed, even when empty. Leaving the argument out would bring back
      // the default Style line, and the case without one would not be tested.
      WriteBoard(dir, board,
                 {"%& Ecos", "EchoArea sq /msg/sq -$ 2:341/1", "EchoArea fd /msg/fd 2:341/1",
                  "LocalArea lo /msg/lo -$"},
                 c.setting);
      RunBoard(dir, board);
      EXPECT_EQ(dir.Read("MSGAREA.PRO"),
                AreaFile(board, {{.tag = "sq", .path = "/msg/sq", .style = c.squish},
                                 {.tag = "fd", .path = "/msg/fd", .style = c.msg},
                                 {.tag = "lo", .path = "/msg/lo", .style = c.local}}));
    }
  }
}

TEST(WordsReading, TheNetMailBlockTakesItsPathAndFormatFromTheNetAreaLine) {
  // The path as Squish stores it: a DOS Squish drops one closing backslash, the Unix one a
  // closing slash as well.
  const struct {
    std::string line;
    // A drive's root is where the boards part most: the words board keeps "D:\" whole, while the
    // Unix board drops the backslash and gives "D:". A closing slash is kept by the first and
    // dropped by the second.
    std::string dos_path, unix_path, format;
  } cases[] = {
      {"NetArea NETMAIL /var/spool/ftn/netmail -p2:341/27", "/var/spool/ftn/netmail",
       "/var/spool/ftn/netmail", "*.MSG"},
      {"netarea\tNETMAIL\t/var/spool/ftn/netmail/\t-$", "/var/spool/ftn/netmail/",
       "/var/spool/ftn/netmail", "Squish"},
      {"NETAREA   NETMAIL   D:\\MSG\\NET\\   -$ -p2:341/27", "D:\\MSG\\NET", "D:\\MSG\\NET",
       "Squish"},
      {"NetArea NETMAIL D:\\ -$", "D:\\", "D:", "Squish"},
  };
  for (const Board board : kBoards) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(NameOf(board)) + ": " + c.line);
      ScratchDir dir;
      WriteBoard(dir, board, {c.line, "%& Ecos", "EchoArea uno /msg/uno -$"});
      RunBoard(dir, board);
      // The NETMAIL block stands before the first division and takes no number, so the area after
      // it is still 000001.
      EXPECT_EQ(dir.Read("MSGAREA.PRO"),
                AreaFile(board, {{.tag = "uno", .path = "/msg/uno"}},
                         NetMailBlock(board == Board::kUnix ? c.unix_path : c.dos_path, c.format)));
    }
  }
}

TEST(WordsReading, DivisionMarkersOpenTheListsEntriesInOrderAndNumberingStartsAgain) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    WriteBoard(dir, board,
               {"%& Ecos", "EchoArea a1 /msg/a1 -$", "EchoArea a2 /msg/a2 -$", "%& Otra",
                "EchoArea b1 /msg/b1 -$"});
    RunBoard(dir, board);
    // Put together by hand because AreaFile can write only one division.
    Lines expected = {kDivisionLine};
    for (const Lines& block : {BlockLines(board, {.tag = "a1", .path = "/msg/a1"}, 1),
                               BlockLines(board, {.tag = "a2", .path = "/msg/a2"}, 2)}) {
      expected.insert(expected.end(), block.begin(), block.end());
    }
    // The first division has to be closed before the second opens; the marker "%& Otra" causes
    // both lines.
    expected.push_back("MsgDivisionEnd");
    expected.push_back("MsgDivisionBegin Otra Worthy . Otra division");
    // Two things change with the division: the number goes back to 1, and the level is the Worthy
    // of the Otra entry, not the Normal of the first.
    const Lines other = BlockLines(board, {.tag = "b1", .path = "/msg/b1", .level = "Worthy"}, 1);
    expected.insert(expected.end(), other.begin(), other.end());
    expected.push_back("MsgDivisionEnd");
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), LinesOf(board, expected));
  }
}

TEST(WordsReading, AnIncludedFileIsFoundInTheConfigurationsFolder) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    // The empty SQUISH.CFG in the run's folder stays there as a decoy: SQ_Path below names the
    // configuration to read, so a run that ignored it would find no areas.
    WriteBoard(dir, board, {});
    dir.Write("KALDRA.CTL",
              LinesOf(board, {"Address 2:341/27", "BBS_Name Nodo Boreal", "Renum Days 90",
                              "Style Squish Echo", "SQ_Path etc/squish.cfg"}));
    dir.MakeDir("etc");
    dir.Write("etc/squish.cfg",
              LinesOf(board, {"%& Ecos", "EchoArea antes /msg/antes -$", "Include areas.inc",
                              "EchoArea despues /msg/despues -$"}));
    dir.Write("etc/areas.inc", LinesOf(board, {"EchoArea incluida /msg/incluida -$"}));
    // The same name in the run's folder is not the one the configuration means.
    dir.Write("areas.inc", LinesOf(board, {"EchoArea equivocada /msg/equivocada -$"}));
    RunBoard(dir, board);
    // The included area comes second, between the two of the outer file. An Include is therefore
    // read at the point where it stands, inside the division already open, and the numbering runs
    // on through it.
    EXPECT_EQ(dir.Read("MSGAREA.PRO"),
              AreaFile(board, {{.tag = "antes", .path = "/msg/antes"},
                               {.tag = "incluida", .path = "/msg/incluida"},
                               {.tag = "despues", .path = "/msg/despues"}}));
  }
}

TEST(WordsReading, AnIncludeNamedByAFullPathOrInQuotesIsFollowed) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    dir.MakeDir("otra");
    dir.Write("otra/full.inc", LinesOf(board, {"EchoArea completa /msg/completa -$"}));
    dir.Write("quoted.inc", LinesOf(board, {"EchoArea citada /msg/citada -$"}));
    // The two keywords are in different cases as well. The quotes are not part of the file name,
    // and the second Include is reached only if reading goes on in the outer file after the first
    // has ended.
    WriteBoard(dir, board,
               {"%& Ecos", "include " + dir.PathOf("otra/full.inc"), "INCLUDE \"quoted.inc\""});
    RunBoard(dir, board);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"),
              AreaFile(board, {{.tag = "completa", .path = "/msg/completa"},
                               {.tag = "citada", .path = "/msg/citada"}}));
  }
}

TEST(WordsReading, AnIncludedFileIsFoundInAnyCase) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    // The configuration asks for the name in capitals and the file on disk has small letters.
    // Where the file system tells case apart, opening the name as written would fail, so the
    // folder has to be searched without regard to case.
    WriteBoard(dir, board, {"%& Ecos", "Include FIDO.AREAS"});
    dir.Write("fido.areas", LinesOf(board, {"EchoArea fidonews /msg/fidonews -$"}));
    const ProcessResult result = RunBoard(dir, board);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"),
              AreaFile(board, {{.tag = "fidonews", .path = "/msg/fidonews"}}))
        << result.out;
  }
}

TEST(WordsReading, AnIncludeLoopIsLeftOutWithItsLine) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    WriteBoard(dir, board, {"%& Ecos", "EchoArea raiz /msg/raiz -$", "Include uno.inc"});
    dir.Write("uno.inc", LinesOf(board, {"EchoArea uno /msg/uno -$", "Include dos.inc"}));
    // Both Includes here name a file that is still being read: uno.inc, which led here, and
    // SQUISH.CFG, where the chain began. The area between them shows that only the Include line is
    // dropped and the rest of the file is still used.
    dir.Write("dos.inc", LinesOf(board, {"Include uno.inc", "EchoArea dos /msg/dos -$",
                                         "Include SQUISH.CFG"}));
    const ProcessResult result = RunBoard(dir, board);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), AreaFile(board, {{.tag = "raiz", .path = "/msg/raiz"},
                                                        {.tag = "uno", .path = "/msg/uno"},
                                                        {.tag = "dos", .path = "/msg/dos"}}));
    EXPECT_TRUE(
        result.out.ends_with("dos.inc:1 INCLUDE EN BUCLE, NO SE SIGUE: uno.inc\n"
                             "Area      3\n"
                             "dos.inc:3 INCLUDE EN BUCLE, NO SE SIGUE: SQUISH.CFG\n" +
                             Summary(0, 2)))
        << result.out;
  }
}

// A loop is found by the file, whatever the name it is written by: an Include that names the
// configuration as "./SQUISH.CFG" is left out at once.
TEST(WordsReading, AnIncludeLoopIsFoundWhateverTheNameIsWrittenAs) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    WriteBoard(dir, board, {"%& Ecos", "EchoArea raiz /msg/raiz -$", "Include uno.inc"});
    dir.Write("uno.inc", LinesOf(board, {"EchoArea uno /msg/uno -$", "Include ./SQUISH.CFG"}));
    const ProcessResult result = RunBoard(dir, board);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), AreaFile(board, {{.tag = "raiz", .path = "/msg/raiz"},
                                                        {.tag = "uno", .path = "/msg/uno"}}));
    // The message repeats the name as the line has it, with its "./", and gives the file and line
    // of the Include itself, not those of the configuration.
    EXPECT_TRUE(Shows(result.out, "uno.inc:2 INCLUDE EN BUCLE, NO SE SIGUE: ./SQUISH.CFG"))
        << result.out;
  }
}

TEST(WordsReading, IncludesAreFollowedEightLevelsDeepAndNoFurther) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    WriteBoard(dir, board, {"%& Ecos", "Include nivel1.inc"});
    std::vector<Area> areas;
    // Nine files are written, one more than may be read, so nivel9.inc exists and the refusal can
    // only come from the depth. It names a nivel10.inc that is not written; the run must never get
    // that far.
    for (int level = 1; level <= 9; ++level) {
      const std::string tag = "nivel" + std::to_string(level);
      dir.Write(tag + ".inc",
                LinesOf(board, {"EchoArea " + tag + " /msg/" + tag + " -$",
                                "Include nivel" + std::to_string(level + 1) + ".inc"}));
      // The file included straight from SQUISH.CFG is level 1, so nivel1 to nivel8 give areas and
      // nivel9 gives none.
      if (level <= 8) areas.push_back({.tag = tag, .path = "/msg/" + tag});
    }
    const ProcessResult result = RunBoard(dir, board);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), AreaFile(board, areas));
    EXPECT_TRUE(result.out.ends_with(
        "nivel8.inc:2 INCLUDE DE MAS DE 8 NIVELES, NO SE SIGUE: nivel9.inc\n" + Summary(0, 1)))
        << result.out;
  }
}

TEST(WordsReading, AnIncludeWithoutAFileIsLeftOutWithItsLine) {
  for (const Board board : kBoards) {
    SCOPED_TRACE(NameOf(board));
    ScratchDir dir;
    WriteBoard(dir, board, {"%& Ecos", "EchoArea uno /msg/uno -$", "Include"});
    const ProcessResult result = RunBoard(dir, board);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), AreaFile(board, {{.tag = "uno", .path = "/msg/uno"}}));
    // A bare Include counts as one line left out, and the area before it is still written.
    EXPECT_TRUE(result.out.ends_with("SQUISH.CFG:3 INCLUDE SIN FICHERO\n" + Summary(0, 1)))
        << result.out;
  }
}

// Read by words, a Unix board's lines end at LF with an optional CR before it, and a Ctrl-Z is
// an ordinary byte (here a separator between words); on a DOS board read by words, Ctrl-Z still
// ends the file.
TEST(WordsReading, LineEndsOfEachBoard) {
  // Written as raw bytes because LinesOf gives all lines the same ending. The blank after \x1a
  // also ends the escape: with a digit directly behind it, C++ would read that digit as part of
  // the number. The last line has no line end at all.
  const std::string config =
      "%& Ecos\r\n"
      "EchoArea conretorno /msg/conretorno -$\r\n"
      "EchoArea sinretorno /msg/sinretorno -$\n"
      "EchoArea control /msg/control -$ \x1a 2:341/1\n"
      "EchoArea final /msg/final -$";
  {
    ScratchDir dir;
    WriteBoard(dir, Board::kUnix, {});
    dir.Write("SQUISH.CFG", config);
    RunBoard(dir, Board::kUnix);
    // All four areas are expected: with CR LF, with LF alone, with the Ctrl-Z inside the line, and
    // the last one, which ends with the file.
    EXPECT_EQ(dir.Read("MSGAREA.PRO"),
              AreaFile(Board::kUnix, {{.tag = "conretorno", .path = "/msg/conretorno"},
                                      {.tag = "sinretorno", .path = "/msg/sinretorno"},
                                      {.tag = "control", .path = "/msg/control"},
                                      {.tag = "final", .path = "/msg/final"}}));
  }
  {
    ScratchDir dir;
    WriteBoard(dir, Board::kWords, {});
    // The text is split after \x1a because the E of EchoArea is a hexadecimal digit and would be
    // taken into the escape if it followed in the same literal.
    dir.Write("SQUISH.CFG",
              "%& Ecos\r\nEchoArea uno /msg/uno -$\r\n\x1a"
              "EchoArea dos /msg/dos -$\r\n");
    RunBoard(dir, Board::kWords);
    // The second area is complete and well formed, so only the Ctrl-Z before it can keep it out of
    // the result.
    EXPECT_EQ(dir.Read("MSGAREA.PRO"),
              AreaFile(Board::kWords, {{.tag = "uno", .path = "/msg/uno"}}));
  }
}

}  // namespace
}  // namespace kaldra::testing
