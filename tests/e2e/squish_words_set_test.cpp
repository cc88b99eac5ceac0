// A Unix board whose squish.cfg leans on Squish's own reading of an area line
// (tests/fixtures/squish_words, with the area file it must give in expected/): ";" comments,
// "/" options, -f and -$ on one line, two -p, closing slashes and backslashes, a /0 passthru
// area, and areas with both -$m and -$d, whose blocks carry two Renum lines through the
// description pass, the check and its diff.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SquishWordsSet, GivesItsAreaFileWithBothRenumLinesAfterTheDescriptionPass) {
  ScratchDir dir;
  CopyFixture("squish_words", dir);
  const ProcessResult result = RunKaldra({.args = {"--unix", "-D"}, .cwd = dir.Path()});
  EXPECT_EQ(result.ExitCode(), 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), ReadFile(FixturePath("squish_words/expected/MSGAREA.PRO")));
  EXPECT_TRUE(Holds(result.out, "AREAS DE PASO (-0) SIN BLOQUE: 1   LINEAS NO USADAS: 0\n"))
      << result.out;
}

TEST(SquishWordsSet, TheCheckAndItsDiffReadBlocksWithTwoRenumLines) {
  ScratchDir dir;
  CopyFixture("squish_words", dir);
  ASSERT_EQ(RunKaldra({.args = {"--unix", "-D"}, .cwd = dir.Path()}).ExitCode(), 0);
  const std::string before = dir.Read("MSGAREA.PRO");
  // One limit of a block with two changed, and an area with both added at the end.
  std::string config = dir.Read("squish.cfg");
  const std::size_t days = config.find("-$d30");
  ASSERT_NE(days, std::string::npos);
  config.replace(days, 5, "-$d45");
  config += "EchoArea r34.nueva /var/spool/ftn/msg/r34.nueva -$m10 -$d3\n";
  dir.Write("squish.cfg", config);

  const ProcessResult check =
      RunKaldra({.args = {"--unix", "--check", "--verbose", "--diff", "-D"}, .cwd = dir.Path()});
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), before) << "the check wrote MSGAREA.PRO";
  EXPECT_EQ(check.ExitCode(), 1) << check.out;  // the warnings of the fixture's own lines
  EXPECT_TRUE(Holds(check.out,
                    " Renum Max 500\n"
                    "-Renum Days 30\n"
                    "+Renum Days 45\n"
                    " End MsgArea\n"))
      << check.out;
  EXPECT_TRUE(Holds(check.out,
                    "+Tag r34.nueva\n"
                    "+Desc r34.nueva\n"))
      << check.out;
  EXPECT_TRUE(Holds(check.out,
                    "+Renum Max 10\n"
                    "+Renum Days 3\n"
                    "+End MsgArea\n"
                    " MsgDivisionEnd\n"))
      << check.out;
  EXPECT_TRUE(
      Holds(check.out, "diff: 1 area added, 0 removed, 0 renamed, 0 descriptions changed\n"))
      << check.out;
  EXPECT_TRUE(Holds(check.out,
                    "squish.cfg:14: note: -$m and -$d both: the run writes \"Renum Max 10\" and "
                    "\"Renum Days 3\" after it"))
      << check.out;
  EXPECT_FALSE(Holds(check.out, ": error: ")) << check.out;

  // The run then writes what the diff said.
  ASSERT_EQ(RunKaldra({.args = {"--unix", "-D"}, .cwd = dir.Path()}).ExitCode(), 0);
  const std::string after = dir.Read("MSGAREA.PRO");
  EXPECT_TRUE(Holds(after, "Renum Max 500\nRenum Days 45\nEnd MsgArea\n")) << after;
  EXPECT_TRUE(after.ends_with("Renum Max 10\nRenum Days 3\nEnd MsgArea\nMsgDivisionEnd\n"))
      << after;
}

}  // namespace
}  // namespace kaldra::testing
