// What kaldra --check says the board's compiler (Maximus' SILT) will make of the area file, at
// the input line that causes it, each case compared with what SILT says of the file the run
// then writes (through ../shared/maximus/silt-check, where a checkout has it beside it and the
// test runs as root; the comparison is skipped otherwise, the check's own finding is not).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// One parameterised test takes each row of the table at the end through the same path: write a
// small DOS board, ask --check for its finding, do the real run in the same folder, then let
// silt-check read the MSGAREA.PRO that came out. The check goes first, while the folder has no
// area file yet, so what it says is a forecast. A row thus ties a finding to the compiler's own
// words, and both texts are matched as fragments of the output, not as the whole of it.
std::string SiltCheck() { return std::string(KALDRA_SOURCE_DIR) + "/../shared/maximus/silt-check"; }

// Ends every line with a bare LF, the last one too; an empty list gives an empty file. The row
// about Unix line ends depends on there being no CR.
std::string UnixLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes;
}

const std::vector<std::string> kControl = {"Address 2:341/5", "BBS_Name Nodo Ejemplo",
                                           "Style Squish Echo", "Renum Days 60", "Blq_ID []"};
// The blank at the end counts: the run takes four characters after -$m, here "500 ". With "-$m50
// 2:341/1" the four are "50 2", which is what the renumbering row below shows.
const std::string kArea = "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500 ";

// Builds a control file from kControl, matching settings by their first word. A change with a
// value replaces the setting, and a bare key such as "Address" removes it. Kept lines come first
// and changes follow, so replacing one of the five settings puts the new line at 5: "BBS_Name
// Nodo; Madrid" ends up below Blq_ID, hence KALDRA.CTL:5 in the findings. A change whose key is
// not in kControl is simply added.
std::vector<std::string> ControlWith(const std::vector<std::string>& changes) {
  std::vector<std::string> lines;
  for (const std::string& line : kControl) {
    const std::string key = line.substr(0, line.find(' '));
    bool replaced = false;
    for (const std::string& change : changes) {
      // For a change without a blank, find gives npos and substr keeps the whole word, so a bare
      // key still matches its setting.
      if (change.substr(0, change.find(' ')) == key) replaced = true;
    }
    if (!replaced) lines.push_back(line);
  }
  for (const std::string& change : changes) {
    // A bare key has done its work by dropping the old line; writing it out as well would leave a
    // setting without a value.
    if (change.find(' ') != std::string::npos) lines.push_back(change);
  }
  return lines;
}

struct CompilerCase {
  const char* name;
  std::map<std::string, std::string> files;  // beside a clean board's
  std::vector<std::string> switches;
  // Its severity word also sets the exit status expected of the check. A fragment without ": note:
  // " or ": warning: " counts as an error.
  std::string finding;  // what --check says, with its place
  const char* reading;  // silt-check's: "dos" or "raw"
  std::string silt;     // what silt-check says of the file the run writes; empty: it writes none
};

// googletest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const CompilerCase& c, std::ostream* out) { *out << c.name; }

class CheckKnowsTheCompiler : public ::testing::TestWithParam<CompilerCase> {};

TEST_P(CheckKnowsTheCompiler, AndSiltSaysSoOfTheFileTheRunWrites) {
  const CompilerCase& c = GetParam();
  ScratchDir board;
  std::map<std::string, std::string> files = {
      {"KALDRA.CTL", DosLines(kControl)},
      {"DIVISION.LST", DosLines({"MsgDivisionBegin ecos Normal . Ecos de la red"})},
      {"SQUISH.CFG", DosLines({"%&", kArea})},
      {"BACKBONE.NA", DosLines({"PRUEBAS             Pruebas de la red"})}};
  // A case's file replaces the default of the same name as a whole, or joins the board under a new
  // name. The merge is done in memory, so each file is written once.
  for (const auto& [name, bytes] : c.files) files[name] = bytes;
  for (const auto& [name, bytes] : files) board.Write(name, bytes);

  std::vector<std::string> check_args = {"--check", "--verbose"};
  check_args.insert(check_args.end(), c.switches.begin(), c.switches.end());
  const ProcessResult check = RunKaldra({.args = check_args, .cwd = board.Path()});
  EXPECT_NE(check.out.find(c.finding), std::string::npos) << c.finding << "\n" << check.out;
  // Note gives 0, warning 1 and anything else 2. The status belongs to the check as a whole, so a
  // case also requires that nothing graver than its own finding turns up: a second, unrelated
  // error would turn an expected 1 into 2 and fail the row.
  EXPECT_EQ(check.ExitCode(), c.finding.find(": note: ") != std::string::npos      ? 0
                              : c.finding.find(": warning: ") != std::string::npos ? 1
                                                                                   : 2)
      << check.out;

  const ProcessResult run =
      RunKaldra({.args = c.switches, .cwd = board.Path(), .env = {{"COMSPEC", "\x01unset"}}});
  // For these rows the absence of the file is the whole result. Returning here keeps the next
  // assertion, which requires the file, from failing them.
  if (c.silt.empty()) {
    EXPECT_FALSE(board.Exists("MSGAREA.PRO")) << run.out << run.err;
    return;
  }
  ASSERT_TRUE(board.Exists("MSGAREA.PRO")) << run.out << run.err;
  // The skips stand after the expectations on the check and the run, so those hold on every
  // machine. A failure recorded above still fails the test, since googletest does not let a later
  // skip hide it.
  if (!std::filesystem::exists(SiltCheck())) {
    GTEST_SKIP() << "no Maximus compiler at " << SiltCheck() << ": the SILT check is skipped";
  }
  if (::geteuid() != 0) GTEST_SKIP() << "silt-check runs SILT in a chroot and needs root";
  ScratchDir scratch;
  // The compiler's temporary files get a folder of their own through TMPDIR, apart from the board
  // folder that is being read.
  const ProcessResult silt = RunProcess(SiltCheck(), {.args = {board.Path(), c.reading},
                                                      .env = {{"TMPDIR", scratch.Path()}},
                                                      .timeout_seconds = 120});
  EXPECT_NE(silt.out.find(c.silt), std::string::npos) << c.silt << "\n" << silt.out << silt.err;
}

// A plain pointer, so the rows wrap it in std::string before joining text to it with +.
const char* const kTheCompilerCuts = "VerbParse ends the line at ";

INSTANTIATE_TEST_SUITE_P(
    EachCaseOfTheCompiler, CheckKnowsTheCompiler,
    ::testing::Values(
        CompilerCase{"DivisionWithoutDisplayFile",
                     {{"DIVISION.LST", DosLines({"MsgDivisionBegin ecos Normal Ecos de la red"})}},
                     {},
                     "DIVISION.LST:1: warning: Maximus' compiler (SILT) takes the word after the "
                     "access level, \"Ecos\", as the division's display file, and \"de la red\" "
                     "as its description",
                     "dos",
                     "display_file='Ecos' desc='de la red'"},
        CompilerCase{"DotInDivisionName",
                     {{"DIVISION.LST", DosLines({"MsgDivisionBegin ecos.red Normal . Ecos"})}},
                     {},
                     "DIVISION.LST:1: error: the division name \"ecos.red\" holds a \".\"",
                     "dos",
                     "Invalid character ('.') in area/division name"},
        CompilerCase{"DivisionWithoutAccessLevel",
                     {{"DIVISION.LST", DosLines({"MsgDivisionBegin ecos"})}},
                     {},
                     "DIVISION.LST:1: error: no access level after the division name: Maximus' "
                     "compiler (SILT) stores the division with an empty one",
                     "dos",
                     "name='ecos' acs=''"},
        CompilerCase{"PercentInADescription",
                     {{"BACKBONE.NA", DosLines({"PRUEBAS             Al 100% libre"})}},
                     {"-D"},
                     "BACKBONE.NA:1: warning: the run writes \"Desc [ecos] Al 100% libre\" inside "
                     "an area block, where Maximus' compiler (SILT) takes the \"%\" as the start "
                     "of a comment and keeps only \"Desc [ecos] Al 100\"",
                     "dos",
                     std::string(kTheCompilerCuts) + "'%': SILT keeps only 'Desc [ecos] Al 100'"},
        CompilerCase{
            "SemicolonInTheOrigin",
            {{"KALDRA.CTL", DosLines(ControlWith({"BBS_Name Nodo; Madrid"}))}},
            {},
            "KALDRA.CTL:5: warning: the run writes \"Origin 2:341/5 2:341/5 Nodo; "
            "Madrid\" inside an area block, where Maximus' compiler (SILT) takes the "
            "\";\" as the start of a comment",
            "dos",
            std::string(kTheCompilerCuts) + "';': SILT keeps only 'Origin 2:341/5 2:341/5 Nodo'"},
        CompilerCase{"LineOf120BytesInAnAreaBlock",
                     {{"BACKBONE.NA", DosLines({"PRUEBAS             " + std::string(60, 'x') +
                                                " " + std::string(60, 'y')})}},
                     {"-D"},
                     "BACKBONE.NA:1: error: the run writes \"Desc [ecos] xxxxxxxxxxxxxxxxxxxxxxxx"
                     "xxxx…\", a line of 133 bytes, inside an area block: Maximus' compiler "
                     "(SILT) reads such lines in pieces of 119 bytes",
                     "dos",
                     "is 133 characters: SILT reads it as 2 lines (its end becomes a statement of "
                     "its own)"},
        CompilerCase{"AreasBeforeTheFirstDivision",
                     {{"SQUISH.CFG", DosLines({kArea})}},
                     {},
                     "SQUISH.CFG:1: error: the run gives this area level 0 (it stands before the "
                     "first division line): its ACS line names no privilege (\"ACS \"): Maximus "
                     "lets everyone into it, and its compiler (SILT) rejects the Override lines "
                     "that name no level",
                     "dos",
                     "empty ACS: stored as \"\", which Maximus"},
        CompilerCase{"OverridesWithoutALevel",
                     {{"SQUISH.CFG", DosLines({kArea})}},
                     {},
                     "its compiler (SILT) rejects the Override lines that name no level",
                     "dos",
                     "No access control string specified for override"},
        CompilerCase{"OriginWithoutAnAddress",
                     {{"KALDRA.CTL", DosLines(ControlWith({"Address"}))}},
                     {},
                     "KALDRA.CTL: warning: no Address line: the origin lines of 1 area without -p "
                     "get ten blanks where the board's address goes",
                     "dos",
                     "First word after 'Origin' on line"},
        CompilerCase{"OriginOptionWithoutAnAddress",
                     {{"SQUISH.CFG", DosLines({"%&",
                                               "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -p "
                                               "-$m500 "})}},
                     {},
                     "SQUISH.CFG:2: warning: -p is followed by no address: the run writes "
                     "\"Origin   Nodo Ejemplo\", and Maximus' compiler (SILT) warns that the first "
                     "word after Origin must be a network address",
                     "dos",
                     "First word after 'Origin' on line"},
        CompilerCase{"NoStyleSetting",
                     {{"KALDRA.CTL", DosLines(ControlWith({"Style"}))}},
                     {},
                     "KALDRA.CTL: error: no Style line: the blocks of 1 area get a line of ten "
                     "blanks where their Style line goes, so Maximus' compiler (SILT) makes every "
                     "one of them a local area",
                     "dos",
                     "but no Style Echo: SILT makes it a local area"},
        CompilerCase{"StyleSettingWithoutAKindOfArea",
                     {{"KALDRA.CTL", DosLines(ControlWith({"Style Squish Pvt"}))}},
                     {},
                     "KALDRA.CTL:5: error: the Style line \"Style Squish Pvt\" names no kind of "
                     "area (Echo, Net, Conf or Local): Maximus' compiler (SILT) makes the area a "
                     "local one",
                     "dos",
                     "but no Style Echo: SILT makes it a local area"},
        CompilerCase{"RenumberingWithWordsAfterTheNumber",
                     {{"SQUISH.CFG", DosLines({"%&",
                                               "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m50 "
                                               "2:341/1"})}},
                     {},
                     "SQUISH.CFG:2: note: the run takes the four characters after -$m whatever "
                     "they are and writes \"Renum Max 50 2\"",
                     "dos",
                     "Renum reads only 'Max' '50' (atoi of the 3rd word); '2' is ignored"},
        CompilerCase{"RenumberingSettingWithWordsAfterTheNumber",
                     {{"KALDRA.CTL", DosLines(ControlWith({"Renum Days 60 dias"}))},
                      {"SQUISH.CFG", DosLines({"%&",
                                               "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  "
                                               "2:341/1"})}},
                     {},
                     "KALDRA.CTL:5: note: the run writes \"Renum Days 60 dias\": Maximus' "
                     "compiler (SILT) reads only \"Days 60\" of it and ignores the rest",
                     "dos",
                     "Renum reads only 'Days' '60' (atoi of the 3rd word); 'dias' is ignored"},
        // A Unix board's files read without --unix: read as one line, so the run writes none.
        CompilerCase{
            "UnixConfigurationReadWithoutUnix",
            {{"SQUISH.CFG", UnixLines({"%&", "EchoArea PRUEBAS /var/spool/ftn/pruebas -$"})}},
            {"--words"},
            "SQUISH.CFG:1: error: the line ends are LF only (as Unix editors write them): "
            "the run reads the whole file, 2 lines, as this one line, so it writes nothing",
            "raw",
            ""},
        CompilerCase{
            "UnixPathsWithoutUnix",
            {{"SQUISH.CFG", DosLines({"%&", "EchoArea PRUEBAS /var/spool/ftn/pruebas -$"})}},
            {"--words"},
            "SQUISH.CFG:2: warning: the path \"/var/spool/ftn/pruebas\" is a Unix path: "
            "on a Unix board run kaldra with --unix",
            "raw",
            "raw mode: the file has CR LF line ends"}),
    [](const ::testing::TestParamInfo<CompilerCase>& param) {
      // The name becomes part of the test's full name, so it must be unique in the table and hold
      // only letters, digits and underscores; googletest rejects others.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace kaldra::testing
