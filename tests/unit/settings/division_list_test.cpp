/*
 * Checks that DIVISION.LST is taken into numbered slots as raw lines, before any meaning is read
 * from them. Read writes the bytes to a scratch directory, runs ReadDivisionList there and hands
 * back the list, after checking that the step ended quietly and closed its file. Slots count from
 * 1, and an unfilled one reads as an empty string.
 */
#include "settings/division_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "fake_console.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// The division list a DIVISION.LST of these bytes gives (no file when nullopt).
DivisionList Read(const std::optional<std::string>& bytes) {
  ScratchDir dir;
  if (bytes) dir.Write("DIVISION.LST", *bytes);
  ChangeDir in(dir.Path());
  TestRun t;
  // Here -1 means that the step returned without ending the run, also when the file is missing.
  EXPECT_EQ(t.Ends([](kaldra::Run& run) {
    ReadDivisionList(run.steps, run.division_file, run.division_list);
  }),
            -1);
  EXPECT_FALSE(t.run.division_file.IsOpen());
  EXPECT_EQ(t.Row(1), "");  // no message, also for a missing file
  return t.run.division_list;
}

TEST(DivisionList, MissingOrEmptyFileLeavesTheListEmpty) {
  for (const auto& bytes : {std::optional<std::string>{}, std::optional<std::string>{""},
                            std::optional<std::string>{"\x1aMsgDivisionBegin ecos Normal\r\n"}}) {
    const DivisionList list = Read(bytes);
    EXPECT_EQ(list.Line(1), "");
  }
}

TEST(DivisionList, KeepsEveryLineUnchangedInItsSlot) {
  const DivisionList list = Read(DosLines({"msgdivisionbegin ecos Normal Areas  de ecos ", "",
                                           " MsgDivisionBegin local Worthy", "; comentario"}));
  EXPECT_EQ(list.Line(1), "msgdivisionbegin ecos Normal Areas  de ecos ");
  // A blank line uses up a slot, so the lines after it keep their numbers.
  EXPECT_EQ(list.Line(2), "");
  EXPECT_EQ(list.Line(3), " MsgDivisionBegin local Worthy");
  EXPECT_EQ(list.Line(4), "; comentario");
  EXPECT_EQ(list.Line(5), "");
}

TEST(DivisionList, LinesAfterTheFiftiethAreIgnored) {
  std::string bytes;
  // Two lines more than the fifty slots; asking for slot 51 gives an empty string.
  for (int k = 1; k <= 52; ++k) bytes += "MsgDivisionBegin d" + std::to_string(k) + " Normal\r\n";
  const DivisionList list = Read(bytes);
  EXPECT_EQ(list.Line(50), "MsgDivisionBegin d50 Normal");
  EXPECT_EQ(list.Line(51), "");
}

TEST(DivisionList, LineFeedsAloneAndCtrlZFollowTheDosLineRules) {
  const DivisionList lf = Read("MsgDivisionBegin a Normal\nMsgDivisionBegin b Worthy\n");
  // Only CR LF ends a line, so both lines land in slot 1 with their line feeds.
  EXPECT_EQ(lf.Line(1), "MsgDivisionBegin a Normal\nMsgDivisionBegin b Worthy\n");
  EXPECT_EQ(lf.Line(2), "");
  const DivisionList ctrl_z =
      Read("MsgDivisionBegin a Normal\r\nMsgDivisionBegin b\x1aWorthy\r\nx\r\n");
  // Ctrl-Z cuts its own line short and hides everything after it, "x" included.
  EXPECT_EQ(ctrl_z.Line(2), "MsgDivisionBegin b");
  EXPECT_EQ(ctrl_z.Line(3), "");
}

}  // namespace
}  // namespace kaldra::testing
