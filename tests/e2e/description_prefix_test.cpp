// The group prefix that the description pass (-D -I) puts in front of the descriptions it finds,
// for the areas outside every division and the areas of each division, in the default reading
// and in both readings by words. Through the real binary on a small board: two divisions, the
// first opened by a rule and a marker, the second by a marker; two areas before any marker that
// no rule places, one of them in the echolist.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Lines = std::vector<std::string>;

// The Desc line after each echo area's Tag line, in file order.
Lines DescLines(const std::string& area_file, const std::string& end) {
  Lines lines;
  for (std::size_t start = 0, at; (at = area_file.find(end, start)) != std::string::npos;
       start = at + end.size()) {
    lines.push_back(area_file.substr(start, at - start));
  }
  Lines found;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].starts_with("Tag ") && lines[i + 1].starts_with("Desc ")) {
      found.push_back(lines[i + 1]);
    }
  }
  return found;
}

struct ReadingCase {
  const char* name;
  Lines switches;
  bool unix_files;  // LF lines and Unix paths, else CR LF lines and DOS paths
  Lines descs;      // the Desc lines of SOLA, SUELTA, R34.UNO and FIDO.DOS
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

// The board, with the echolist's text for SOLA.
void WriteBoard(const ScratchDir& dir, const ReadingCase& c, const std::string& sola_text) {
  const auto lines = [&](const Lines& text) {
    return LinesOf(c.unix_files ? Board::kUnix : Board::kWords, text);
  };
  const auto path = [&](const std::string& name) {
    return c.unix_files ? "/msg/" + name + " " : "D:\\MSG\\" + name + " ";
  };
  dir.Write(
      c.unix_files ? "kaldra.ctl" : "KALDRA.CTL",
      lines({"Address 2:341/27", "BBS_Name Nodo Boreal", "SQ_Path squish.cfg", "Fido_Path ecos.na",
             "Style Squish Echo", "Blq_ID []", "Renum Days 90", "Area_Division Ecos R34.*"}));
  dir.Write(c.unix_files ? "division.lst" : "DIVISION.LST",
            lines({"MsgDivisionBegin Ecos Normal . Ecos de la red",
                   "MsgDivisionBegin Fido Normal . Ecos de FidoNet"}));
  // The last marker opens Fido: the division the first pass leaves open at its end.
  dir.Write(
      "squish.cfg",
      lines({"EchoArea  SOLA      " + path("SOLA"), "EchoArea  SUELTA    " + path("SUELTA"), "%&",
             "EchoArea  R34.UNO   " + path("UNO"), "%&", "EchoArea  FIDO.DOS  " + path("DOS")}));
  dir.Write("ecos.na",
            lines({"SOLA                " + sola_text, "R34.UNO             Uno de la red",
                   "FIDO.DOS            Dos de FidoNet"}));
}

ProcessResult RunBoard(const ScratchDir& dir, Lines switches) {
  return RunKaldra(
      {.args = std::move(switches), .cwd = dir.Path(), .env = {{"COMSPEC", "\x01unset"}}});
}

class DescriptionPrefix : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(DescriptionPrefix, AreasOutsideEveryDivisionTakeNoDivisionsNameReadByWords) {
  const ReadingCase& c = GetParam();
  ScratchDir dir;
  WriteBoard(dir, c, "Area sin division");
  const ProcessResult run = RunBoard(dir, c.switches);
  ASSERT_EQ(run.ExitCode(), 0) << run.out << run.err;
  const std::string area_file = dir.Read("MSGAREA.PRO");
  EXPECT_EQ(DescLines(area_file, c.unix_files ? "\n" : "\r\n"), c.descs) << area_file;
}

// --check measures the Desc line the run writes: with a text that fills the 119 bytes SILT reads
// at once after "Desc ", a prefix in front of it makes the line too long.
TEST_P(DescriptionPrefix, TheCheckMeasuresTheDescLineOfTheRun) {
  const ReadingCase& c = GetParam();
  ScratchDir dir;
  const std::string text(114, 'x');
  WriteBoard(dir, c, text);
  Lines check_switches = c.switches;
  check_switches.insert(check_switches.begin(), "--check");
  const ProcessResult check = RunBoard(dir, check_switches);
  const ProcessResult run = RunBoard(dir, c.switches);
  ASSERT_EQ(run.ExitCode(), 0) << run.out << run.err;
  const Lines descs = DescLines(dir.Read("MSGAREA.PRO"), c.unix_files ? "\n" : "\r\n");
  ASSERT_FALSE(descs.empty());
  const bool too_long = descs.front().size() > 119;
  EXPECT_EQ(too_long, descs.front() != "Desc " + text) << descs.front();
  // A long line is a finding of its own, with the run's length.
  EXPECT_EQ(check.out.find("reads such lines in pieces") != std::string::npos, too_long)
      << check.out;
  if (too_long) {
    EXPECT_NE(check.out.find("a line of " + std::to_string(descs.front().size()) + " bytes"),
              std::string::npos)
        << check.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, DescriptionPrefix,
    ::testing::Values(
        // By columns the areas keep their places; the ones before the first division line
        // take the prefix of the division the markers opened last, as they always have.
        ReadingCase{"Default",
                    {"-D", "-I"},
                    false,
                    {"Desc [Fido] Area sin division", "Desc SUELTA ", "Desc [Ecos] Uno de la red",
                     "Desc [Fido] Dos de FidoNet"}},
        // Read by words they come first, outside every division, and take no prefix.
        ReadingCase{"Words",
                    {"--words", "-D", "-I"},
                    false,
                    {"Desc Area sin division", "Desc SUELTA ", "Desc [Ecos] Uno de la red",
                     "Desc [Fido] Dos de FidoNet"}},
        ReadingCase{"Unix",
                    {"--unix", "-D", "-I"},
                    true,
                    {"Desc Area sin division", "Desc SUELTA", "Desc [Ecos] Uno de la red",
                     "Desc [Fido] Dos de FidoNet"}}),
    [](const ::testing::TestParamInfo<ReadingCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace kaldra::testing
