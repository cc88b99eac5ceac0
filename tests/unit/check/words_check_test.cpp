// The check of a board read by words (--words, --unix, or their keys in KALDRA.CTL): the files
// read as the tosser reads them, Include files followed, and none of the findings of the
// column layout.
#include <gtest/gtest.h>

#include "check_fixture.h"

namespace kaldra::testing {
namespace {

// The mode is set in the field itself and not parsed from the text of an option; tail carries what
// else is typed, such as -D. unix_board keeps its default here, so a case built on this asks for
// the word reading without the Unix rules.
CommandLine Words(std::string_view tail = "") {
  CommandLine command_line;
  command_line.tail = tail;
  command_line.read_words = true;
  return command_line;
}

// read_words is left alone on purpose: the tests that use this expect the Squish configuration and
// the echolist to be read by words because the board is a Unix one, with no second switch to ask
// for it.
CommandLine Unix(std::string_view tail = "") {
  CommandLine command_line;
  command_line.tail = tail;
  command_line.unix_board = true;
  return command_line;
}

// The LF counterpart of DosLines. The last line gets its LF too, so no file built here ends in an
// unfinished line, and an empty list gives an empty file.
std::string UnixLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) bytes.append(line).append("\n");
  return bytes;
}

// The Squish configuration: the division marker, then the lines of a case from line 2 on.
std::string Squish(const std::vector<std::string_view>& lines) {
  std::string bytes = DosLines({"%&"});
  for (const std::string_view line : lines) bytes += DosLines({line});
  return bytes;
}

// Each case is a whole Squish configuration of its own, checked under --words without -D, so the
// echolist plays no part in the findings. A new case needs the text of its lines, the line to look
// at, a piece of the finding and the status of the whole check.
TEST(CheckByWords, EachLineGetsWhatTheWordReadingMakesOfIt) {
  const struct {
    // Backslashes and quotes are escaped here, but the columns named in findings count the bytes
    // of the file from 1. In "EchoArea PRUEBAS D:\MSG\PRUEBAS -$ ;" the tag starts at column 10,
    // the path at 18, the option at 33, and the semicolon stands in column 36.
    std::vector<std::string_view> lines;  // from line 2 of the file on
    long line;                            // the line the finding is about
    std::string_view finding;             // part of its text; empty: no finding about any line
    // Notes leave the status at kCheckClean; a warning raises it to kCheckWarnings and an error to
    // kCheckErrors. A case that expects a note therefore still expects a clean check.
    int status;
  } cases[] = {
      // Layouts that the column reading gets wrong are read as they were meant.
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$m500"}, 2, "", kCheckClean},
      {{"  echoarea\tPRUEBAS\td:\\msg\\pruebas  -$M50 2:341/1 -P2:341/7"}, 2, "", kCheckClean},
      {{"EchoArea   PRUEBAS  D:\\MSG\\PRUEBAS  -$m500"}, 2, "", kCheckClean},
      {{"LocalArea AVISOS D:\\MSG\\AVISOS -$"}, 2, "", kCheckClean},
      {{"NetArea NETMAIL D:\\MSG\\NET -$"}, 2, "", kCheckClean},
      {{"BadArea BAD D:\\MSG\\BAD", "; EchoArea VIEJA D:\\MSG\\VIEJA"}, 2, "", kCheckClean},
      // What the word reading leaves out, and what it declares.
      {{"EchoArea PASO passthrough -0 2:341/1"},
       2,
       "note: a passthru area (-0): Squish keeps no messages for it, so the run writes no block "
       "for it and gives it no number",
       kCheckClean},
      {{"EchoArea SOLO"},
       2,
       "warning: no path after EchoArea: the run leaves the line out and shows \"AREA SIN PATH: "
       "NO SE ESCRIBE\"",
       kCheckWarnings},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$ -$m -p"},
       2,
       "warning: \"-$m\" has no value: the run leaves the option out, shows \"OPCION SIN VALOR, "
       "NO SE USA: -$m\" and writes the area without it",
       kCheckWarnings},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS 2:341/1"},
       2,
       "note: no option starts with -$, so Squish keeps the area as *.MSG and the run declares it "
       "so: \"Style *.MSG Echo\"",
       kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$", "EchoArea pruebas D:\\MSG\\OTRA -$"},
       3,
       "warning: the tag \"pruebas\" is also on line 2 (as \"PRUEBAS\")",
       kCheckWarnings},
      {{"NetArea NETMAIL"}, 2, "error: no path after the tag", kCheckErrors},
      {{"Include"},
       2,
       "warning: Include names no file: the run leaves the line out and shows \"INCLUDE SIN "
       "FICHERO\"",
       kCheckWarnings},
      {{"Include nada.cfg"},
       2,
       "warning: Include \"nada.cfg\": no such file, so the run leaves the line out and shows "
       "\"INCLUDE NO ENCONTRADO: nada.cfg\"",
       kCheckWarnings},
      {{"Include SQUISH.CFG"},
       2,
       "warning: \"SQUISH.CFG\" is already being read (an Include loop): the run does not follow "
       "it and shows \"INCLUDE EN BUCLE, NO SE SIGUE: SQUISH.CFG\"",
       kCheckWarnings},
      // Squish's own reading, where it gives the line a meaning its writer may not expect.
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$ ; -$m100"},
       2,
       "note: the \";\" in column 36 starts a comment, as Squish reads it: the run takes nothing "
       "of \"-$m100\" after it",
       kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$d30;-$m100"},
       2,
       "warning: the \";\" in column 38 ends the line inside \"-$d30;-$m100\", as Squish reads "
       "it: the run reads \"-$d30\" and takes nothing of \";-$m100\"",
       kCheckWarnings},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS /$m100"},
       2,
       "note: \"/$m100\" is an option, as Squish reads a word that starts with \"/\": the run "
       "reads it as \"-$m100\"",
       kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$ -f"},
       2,
       "warning: \"-$\" and \"-f\" after it both set the message base format, and the later one "
       "wins, as in Squish: the run declares the area *.MSG, \"Style *.MSG Echo\"",
       kCheckWarnings},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$ -p2:341/1 -p2:341/2"},
       2,
       "warning: \"-p2:341/1\" and \"-p2:341/2\" after it both set the area's address, and "
       "Squish takes the last: the run writes \"Origin 2:341/2 2:341/2 ",
       kCheckWarnings},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$d5 -$m100 -$d7"},
       2,
       "warning: \"-$d5\" and \"-$d7\" after it both set the days a message is kept, and Squish "
       "takes the last: the run writes \"Renum Days 7\"",
       kCheckWarnings},
      {{"EchoArea PRUEBAS passthrough /0"},
       2,
       "note: a passthru area (/0): Squish keeps no messages for it",
       kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS\\ -$"},
       2,
       "note: Squish stores the path without its closing \"\\\", and the run writes it so: "
       "\"Path D:\\MSG\\PRUEBAS\"",
       kCheckClean},
      {{"NetArea NETMAIL D:\\MSG\\NET\\ -$"},
       2,
       "note: Squish stores the path without its closing \"\\\", and the run writes it so: "
       "\"Path   D:\\MSG\\NET\"",
       kCheckClean},
      {{"EchoArea PRUEBAS D:\\ -$"}, 2, "", kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$m500 -$d30"},
       2,
       "note: -$m and -$d both: the run writes \"Renum Max 500\" and \"Renum Days 30\" after it, "
       "two lines that Maximus' compiler (SILT) keeps side by side",
       kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$x5"},
       2,
       "warning: Squish knows only -$m, -$s and -$d after -$, and warns of \"-$x5\" as an unknown "
       "flag; the run, like Squish, makes the area a Squish one",
       kCheckWarnings},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$s10"}, 2, "", kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$gB"},
       2,
       "note: \"-$gB\" is the area's group for GoldED and ParToss: Squish warns of it as an "
       "unknown flag and keeps the area a Squish one",
       kCheckClean},
      {{"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$ -$n\"Pruebas de la red\""},
       2,
       "note: \"-$n\"Pruebas de la red\"\" is the area's description for GoldED and ParToss: "
       "Squish warns of it as an unknown flag and keeps the area a Squish one; the run writes the "
       "text in the Desc line",
       kCheckClean},
      // A Unix path on a board that is not said to be a Unix one.
      {{"EchoArea LINUX /var/spool/ftn/linux -$"},
       2,
       "warning: the path \"/var/spool/ftn/linux\" is a Unix path: on a Unix board run kaldra "
       "with --unix",
       kCheckWarnings},
  };
  for (const auto& c : cases) {
    const CheckOutcome outcome = CheckFiles({{"SQUISH.CFG", Squish(c.lines)}}, Words());
    // The first line of the case and the full report go with each failure, because the
    // expectations below are shared by the whole table and would not tell which case broke.
    const std::string context = std::string(c.lines.front()) + "\n" + outcome.All();
    if (c.finding.empty()) {
      for (long line = 1; line <= static_cast<long>(c.lines.size()) + 1; ++line) {
        EXPECT_TRUE(outcome.At("SQUISH.CFG", line).empty()) << context;
      }
    } else {
      // One matching finding is enough, so a line may have others beside it; the status below
      // still catches an extra warning where a note is expected.
      EXPECT_TRUE(AnyHolds(outcome.At("SQUISH.CFG", c.line), c.finding)) << context;
    }
    EXPECT_EQ(outcome.status, c.status) << context;
  }
}

TEST(CheckByWords, TheSummaryCountsLocalAndPassthruAreasAndTheLinesLeftOut) {
  // The lines are picked to fall into different counts: UNO and DOS are the echo areas, PASO the
  // passthru one, AVISOS the local one. SOLO has no path and DOS has a -$d without a value, which
  // make the two warnings; PASO gives the note.
  const CheckOutcome outcome = CheckFiles(
      {{"SQUISH.CFG", Squish({"EchoArea UNO D:\\MSG\\UNO -$", "EchoArea PASO passthrough -0",
                              "LocalArea AVISOS D:\\MSG\\AVISOS -$", "EchoArea SOLO",
                              "EchoArea DOS D:\\MSG\\DOS -$ -$d"})}},
      Words());
  // The summary is the last line of the report and is compared whole, so the singular and plural
  // forms are checked as well. Without -D it has no part about descriptions found.
  EXPECT_EQ(outcome.lines.back(),
            "summary: 2 echo areas and 0 netmail areas, 1 local area, 1 passthru area and 2 lines "
            "left out, 1 division used (1 in DIVISION.LST), 0 errors, 2 warnings, 1 note")
      << outcome.All();
}

TEST(CheckByWords, IncludedFilesAreReadWhereTheirLineStandsAndToldUnderTheirOwnName) {
  // Two files are called mas.cfg. The one under ecos is a decoy: it would be read if the name were
  // taken relative to fido.cfg, and then nothing would be reported for the mas.cfg beside
  // SQUISH.CFG.
  const CheckOutcome outcome = CheckFiles(
      {{"SQUISH.CFG", Squish({"Include ecos/fido.cfg", "EchoArea TRES D:\\MSG\\TRES -$"})},
       {"ecos/fido.cfg", DosLines({"EchoArea UNO D:\\MSG\\UNO -$", "Include mas.cfg"})},
       {"mas.cfg", DosLines({"EchoArea UNO D:\\MSG\\OTRA -$"})},
       {"ecos/mas.cfg", DosLines({"EchoArea NUNCA D:\\MSG\\NUNCA -$"})}},
      Words("-D"));
  EXPECT_TRUE(AnyHolds(outcome.At("SQUISH.CFG", 2),
                       "note: the run reads the lines of \"ecos/fido.cfg\" here"))
      << outcome.All();
  // Relative to the configuration's folder, not the including file's; a tag seen in another
  // file is named with it.
  EXPECT_TRUE(AnyHolds(outcome.At("mas.cfg", 1),
                       "warning: the tag \"UNO\" is also on line 1 of ecos/fido.cfg"))
      << outcome.All();
  EXPECT_TRUE(
      AnyHolds(outcome.At("SQUISH.CFG", 3), "with -D: the echolist has no line for \"TRES\""))
      << outcome.All();
  // The repeated UNO counts as an area of its own, so UNO, UNO and TRES make three. The decoy
  // would give three as well, which is why the warning at mas.cfg is what tells the two files
  // apart.
  EXPECT_NE(outcome.lines.back().find("summary: 3 echo areas"), std::string::npos) << outcome.All();

  // Eight files deep at most: the ninth Include is left out.
  std::map<std::string, std::string> chain = {{"SQUISH.CFG", Squish({"Include 1.cfg"})}};
  // Each file includes the next, so 1.cfg is one deep and 8.cfg eight deep; the Include in 8.cfg
  // is the ninth. The last file names 10.cfg, which is not in the map.
  for (int i = 1; i <= 9; ++i) {
    chain[std::to_string(i) + ".cfg"] = DosLines({"Include " + std::to_string(i + 1) + ".cfg"});
  }
  const CheckOutcome deep = CheckFiles(chain, Words());
  EXPECT_TRUE(AnyHolds(deep.At("8.cfg", 1),
                       "warning: an Include more than 8 files deep: the run does not follow it"))
      << deep.All();
  // Had 9.cfg been read, its Include of the absent 10.cfg would have left a warning on this line.
  // No finding here shows that the chain really stopped at 8.cfg.
  EXPECT_TRUE(deep.At("9.cfg", 1).empty()) << deep.All();
}

TEST(CheckByWords, TheEcholistIsReadByWordsTagsInAnyCaseWithoutTheColumnLimits) {
  std::vector<std::string> list = {"; ecos de la red", "pruebas Pruebas", "OTRA\tOtra area",
                                   "CORTA x",          "VACIA",           "OTRA Otra mas"};
  for (int i = 0; i < 2100; ++i) list.push_back("RELLENO" + std::to_string(i) + " Relleno");
  list.push_back("ULTIMA La ultima del fichero");
  std::string echolist;
  for (const std::string& line : list) echolist += DosLines({line});
  const CheckOutcome outcome = CheckFiles(
      {{"SQUISH.CFG",
        Squish({"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$", "EchoArea otra D:\\MSG\\OTRA -$",
                "EchoArea CORTA D:\\MSG\\CORTA -$", "EchoArea VACIA D:\\MSG\\VACIA -$",
                "EchoArea ULTIMA D:\\MSG\\ULTIMA -$", "EchoArea FALTA D:\\MSG\\FALTA -$"})},
       {"BACKBONE.NA", echolist}},
      Words("-D"));
  EXPECT_TRUE(AnyHolds(outcome.At("BACKBONE.NA", 5),
                       "warning: holds no text after the tag: the area of SQUISH.CFG:5 "
                       "(\"VACIA\") keeps its description \"VACIA\""))
      << outcome.All();
  EXPECT_TRUE(AnyHolds(outcome.At("BACKBONE.NA", 6),
                       "warning: another line for \"otra\", line 3, comes first and is the one "
                       "the run uses"))
      << outcome.All();
  EXPECT_TRUE(AnyHolds(outcome.At("SQUISH.CFG", 7),
                       "note: with -D: the echolist has no line for \"FALTA\", so the area keeps "
                       "its description \"FALTA\""))
      << outcome.All();
  // No 22-character minimum, no 2000-line table, no four blanks between tag and text.
  for (long line : {2, 3, 4}) EXPECT_TRUE(outcome.At("BACKBONE.NA", line).empty()) << outcome.All();
  // The whole report is searched, whatever file a finding is about. One of the filler tags is
  // RELLENO2000, so a finding that quoted that line would fail here too.
  EXPECT_EQ(outcome.All().find("2000"), std::string::npos) << outcome.All();
  EXPECT_NE(outcome.lines.back().find("descriptions found for 4 of 6 areas, 0 errors, 2 warnings"),
            std::string::npos)
      << outcome.All();
}

TEST(CheckByWords, AUnixBoardsFilesAreLfFilesFoundInAnyCase) {
  const std::string control =
      UnixLines({"Address 2:341/27", "BBS_Name Nodo", "Style Squish Echo", "SQ_Path squish.cfg",
                 "Fido_Path fidonet.na", "Renum Days 90"});
  // The names in capitals are mapped to kNoFile so that the board has just the other spellings to
  // offer. The control file asks for squish.cfg and fidonet.na while the files are Squish.Cfg and
  // FIDONET.NA, so both are found only when case is ignored.
  const std::map<std::string, std::string> board = {
      {"KALDRA.CTL", std::string(kNoFile)},
      {"DIVISION.LST", std::string(kNoFile)},
      {"BACKBONE.NA", std::string(kNoFile)},
      {"kaldra.ctl", control},
      {"division.lst", UnixLines({"MsgDivisionBegin ecos Normal . Ecos"})},
      {"Squish.Cfg", UnixLines({"%&", "EchoArea linux /var/spool/ftn/linux -$ \x1a"})},
      {"FIDONET.NA", UnixLines({"LINUX Linux y software libre"})}};
  const CheckOutcome outcome = CheckFiles(board, Unix("-D"));
  EXPECT_EQ(outcome.status, kCheckClean) << outcome.All();
  // Named as they are found; a Ctrl-Z is a byte of the line, a Unix path no trouble.
  EXPECT_EQ(outcome.lines.back(),
            "summary: 1 echo area and 0 netmail areas, 0 local areas, 0 passthru areas and 0 "
            "lines left out, 1 division used (1 in division.lst), descriptions found for 1 of 1 "
            "areas, 0 errors, 0 warnings, 0 notes")
      << outcome.All();

  // kaldra.ctl is found without --unix too, and its own key makes the board a Unix board.
  std::map<std::string, std::string> by_key = board;
  by_key["kaldra.ctl"] = UnixLines({"Unix_Board Yes"}) + control;
  const CheckOutcome without = CheckFiles(by_key, "-D");
  EXPECT_EQ(without.status, kCheckClean) << without.All();
  EXPECT_EQ(without.At("kaldra.ctl", 1),
            std::vector<std::string>{
                "note: a Unix board: the run reads LF lines, reads the Squish configuration and "
                "the echolist by words and replaces every file it writes whole by a rename"})
      << without.All();
  // This differs from the summary under --unix in the last count alone: the note about the key is
  // the one note.
  EXPECT_EQ(without.lines.back(),
            "summary: 1 echo area and 0 netmail areas, 0 local areas, 0 passthru areas and 0 "
            "lines left out, 1 division used (1 in division.lst), descriptions found for 1 of 1 "
            "areas, 0 errors, 0 warnings, 1 note")
      << without.All();

  // A carriage return that ends no line stays in it.
  std::map<std::string, std::string> stray = board;
  // Of the two carriage returns, the one right before the LF goes with the line end and the other
  // is left over, so the warning counts 1 and not 2.
  stray["Squish.Cfg"] = "%&\nEchoArea linux /var/spool/ftn/linux -$\r\r\n";
  EXPECT_TRUE(AnyHolds(CheckFiles(stray, Unix("-D")).At("Squish.Cfg", 2),
                       "warning: holds 1 carriage return that end no line"));
}

TEST(CheckByWords, TheControlFileKeysSetTheModeAndTheCommandLineWinsOverThem) {
  const std::string squish = Squish({"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$m500"});
  // Read by words by the key: the one-blank layout is read as meant.
  const CheckOutcome by_key = CheckFiles(
      {{"KALDRA.CTL", CleanControlFile() + DosLines({"Read_Words Yes"})}, {"SQUISH.CFG", squish}});
  EXPECT_EQ(by_key.At("KALDRA.CTL", 7),
            std::vector<std::string>{
                "note: the run reads the Squish configuration and the echolist by words"})
      << by_key.All();
  EXPECT_EQ(by_key.status, kCheckClean) << by_key.All();
  // --no-words reads by columns: the tag loses its first letter.
  CommandLine no_words;
  // False is not the same as leaving the field unset: the check above, given no command line, lets
  // the key decide, while an explicit false overrules Read_Words Yes.
  no_words.read_words = false;
  const CheckOutcome overridden = CheckFiles(
      {{"KALDRA.CTL", CleanControlFile() + DosLines({"Read_Words Yes"})}, {"SQUISH.CFG", squish}},
      no_words);
  EXPECT_EQ(overridden.At("KALDRA.CTL", 7),
            std::vector<std::string>{"note: --no-words on the command line wins over this line"});
  // With one blank after EchoArea the tag starts at column 10. The column reading loses just the
  // P, so it takes the tag from column 11 on.
  EXPECT_TRUE(AnyHolds(overridden.At("SQUISH.CFG", 2), "loses \"P\"")) << overridden.All();
  // The Unix key is found in a control file of LF lines, which is then read by LF lines.
  const CheckOutcome unix_key =
      CheckFiles({{"KALDRA.CTL", UnixLines({"Unix_Board Yes", "Address 2:341/5", "BBS_Name Nodo",
                                            "Style Squish Echo", "Renum Days 60"})},
                  {"SQUISH.CFG", UnixLines({"%&", "EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$m500"})}});
  EXPECT_TRUE(AnyHolds(unix_key.At("KALDRA.CTL", 1), "note: a Unix board")) << unix_key.All();
  // A clean status also covers the other file: SQUISH.CFG has LF lines and the one-blank layout,
  // and no Read_Words key is given, so Unix_Board alone brings the word reading. A DOS path on a
  // Unix board raises no warning.
  EXPECT_EQ(unix_key.status, kCheckClean) << unix_key.All();
}

}  // namespace
}  // namespace kaldra::testing
