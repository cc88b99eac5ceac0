#include "squish/echo_area.h"

#include <gtest/gtest.h>

#include "areafile/area_file.h"
#include "areafile/first_pass_screen.h"
#include "fake_console.h"
#include "maximus/area_block.h"
#include "program.h"

namespace kaldra::testing {
namespace {

void ExampleSettings(kaldra::Run& run) {
  run.settings.Address = "9:999/1";
  run.settings.BBS_Name = "Nodo Ejemplo";
  run.settings.O_Enter = 1;
  run.settings.O_Upload = 2;
  run.settings.O_Reply = 0;
  run.settings.Renum = "Renum Days 60";
}

// The block of an EchoArea line read by columns, built over the block of an earlier area with
// both limits and its own origin, so that a line which wrongly keeps one of its lines shows it.
AreaBlock BlockOfLine(kaldra::Run& run, std::string_view line) {
  const BlockContext context{run.settings, run.privilege_names};
  AreaBlock block;
  PassState earlier_pass;
  BuildAreaBlock(ReadAreaByWords("EchoArea ANTERIOR D:\\ANTERIOR -$m9999 -$d99 -p1:1/1", false,
                                 false, earlier_pass)
                     .record,
                 context, block);
  BuildAreaBlock(ReadEchoArea(line, run.pass).record, context, block);
  return block;
}

// Reads an EchoArea line by columns into `reading` and shows what the first pass shows of it.
void ReadAndShow(kaldra::Run& run, std::string_view line, EchoAreaReading& reading) {
  reading = ReadEchoArea(line, run.pass);
  FirstPassScreen screen(run.console);
  TellEchoArea(screen, run.steps, reading, {run.settings.SquishConfigFile, 0});
}

TEST(ReadEchoArea, TakesTagPathRenumberingAndOriginFromTheLine) {
  const char* const kSettingsOrigin = "Origin 9:999/1 9:999/1 Nodo Ejemplo";
  const struct {
    const char* line;
    const char* tag;
    const char* path;
    const char* renum;
    const char* origin;
  } cases[] = {
      {"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500 9:999/2", "Tag PRUEBAS ",
       "Path D:\\MSG\\PRUEBAS", "Renum Max 500 ", kSettingsOrigin},
      // The tag always starts in column 11.
      {"EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$m500", "Tag RUEBAS ", "Path D:\\MSG\\PRUEBAS",
       "Renum Max 500", kSettingsOrigin},
      {"EchoArea   PRUEBAS  D:\\MSG\\PRUEBAS -$m500", "Tag  ", "Path D:\\MSG\\PRUEBAS",
       "Renum Max 500", kSettingsOrigin},
      {"EchoArea  PRUEBAS\tD:\\MSG\\PRUEBAS\t-$d30", "Tag PRUEBAS\t", "Path D:\\MSG\\PRUEBAS",
       "Renum Days 30", kSettingsOrigin},
      // A path without a drive takes the two characters before its backslash all the same.
      {"EchoArea  PRUEBAS    \\MSG\\PRUEBAS -$m500", "Tag PRUEBAS ", "Path   \\MSG\\PRUEBAS",
       "Renum Max 500", kSettingsOrigin},
      // Unix paths: the first word after the tag, also at the end of the line.
      {"EchoArea  PRUEBAS  /var/spool/fido/msg/pruebas -$m500", "Tag PRUEBAS ",
       "Path /var/spool/fido/msg/pruebas", "Renum Max 500", kSettingsOrigin},
      {"EchoArea  PRUEBAS \t /var/spool/fido/pruebas", "Tag PRUEBAS ",
       "Path /var/spool/fido/pruebas", "Renum Days 60", kSettingsOrigin},
      // No separator after the tag: the tag runs to the end, and there is no path.
      {"EchoArea  UNA.AREA.DE.NOMBRE.LARGO", "Tag UNA.AREA.DE.NOMBRE.LARGO", "Path ",
       "Renum Days 60", kSettingsOrigin},
      {"EchoArea", "Tag ", "Path ", "Renum Days 60", kSettingsOrigin},
      // Short lines get their own renumbering line, never the one of the area before.
      {"EchoArea  AB  /m/ab", "Tag AB ", "Path /m/ab", "Renum Days 60", kSettingsOrigin},
      {"EchoArea  A  /m -$m7", "Tag A ", "Path /m", "Renum Max 7", kSettingsOrigin},
      {"EchoArea  AB  /msg/ab", "Tag AB ", "Path /msg/ab", "Renum Days 60", kSettingsOrigin},
      // The four characters after the option, whatever they are.
      {"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m50 9:999/2", "Tag PRUEBAS ",
       "Path D:\\MSG\\PRUEBAS", "Renum Max 50 9", kSettingsOrigin},
      {"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m12345", "Tag PRUEBAS ", "Path D:\\MSG\\PRUEBAS",
       "Renum Max 1234", kSettingsOrigin},
      {"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m5", "Tag PRUEBAS ", "Path D:\\MSG\\PRUEBAS",
       "Renum Max 5", kSettingsOrigin},
      {"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$d120 -$m300 ", "Tag PRUEBAS ",
       "Path D:\\MSG\\PRUEBAS", "Renum Max 300 ", kSettingsOrigin},
      {"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$M300 -$D120", "Tag PRUEBAS ",
       "Path D:\\MSG\\PRUEBAS", "Renum Days 60", kSettingsOrigin},
      // Origin: the first small-letter "-p", wherever it stands.
      {"EchoArea  CHARLA  D:\\MSG\\CHARLA  -$d120 -p9:999/7 9:999/2", "Tag CHARLA ",
       "Path D:\\MSG\\CHARLA", "Renum Days 120 ", "Origin 9:999/7 9:999/7 Nodo Ejemplo"},
      {"EchoArea  CHARLA  d:\\msg\\x-pcharla  -p9:999/7", "Tag CHARLA ", "Path d:\\msg\\x-pcharla",
       "Renum Days 60", "Origin charla charla Nodo Ejemplo"},
      {"EchoArea  CHARLA  D:\\MSG\\CHARLA  -P9:999/7", "Tag CHARLA ", "Path D:\\MSG\\CHARLA",
       "Renum Days 60", kSettingsOrigin},
      {"EchoArea  CHARLA  D:\\MSG\\CHARLA  -p 9:999/7", "Tag CHARLA ", "Path D:\\MSG\\CHARLA",
       "Renum Days 60", "Origin   Nodo Ejemplo"},
      {"EchoArea  CHARLA  D:\\MSG\\CHARLA  -p9:999/7", "Tag CHARLA ", "Path D:\\MSG\\CHARLA",
       "Renum Days 60", "Origin 9:999/7 9:999/7 Nodo Ejemplo"},
      {"EchoArea  CHARLA  D:\\MSG\\CHARLA  -p1:1/1 -p2:2/2", "Tag CHARLA ", "Path D:\\MSG\\CHARLA",
       "Renum Days 60", "Origin 1:1/1 1:1/1 Nodo Ejemplo"},
  };
  for (const auto& c : cases) {
    TestRun t;
    ExampleSettings(t.run);
    const AreaBlock block = BlockOfLine(t.run, c.line);
    EXPECT_EQ(block.TagLine, c.tag) << c.line;
    EXPECT_EQ(block.PathLine, c.path) << c.line;
    EXPECT_EQ(block.RenumLine, c.renum) << c.line;
    EXPECT_EQ(block.OriginLine, c.origin) << c.line;
    EXPECT_EQ(block.RenumDaysLine, "") << c.line;
  }
}

TEST(ReadEchoArea, UnsetSettingsTravelIntoTheOriginAndRenumberingLines) {
  TestRun t;
  const AreaBlock block = BlockOfLine(t.run, "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  9:999/2");
  EXPECT_EQ(block.OriginLine, "Origin " + kUnset + " " + kUnset + " " + kUnset);
  EXPECT_EQ(block.RenumLine, kUnset);
}

TEST(ReadEchoArea, AreaLevelIsTheDivisionLevelPlusTheMarkerCappedAtSysop) {
  const struct {
    float division_level;
    float offset;
    const char* acs;
    const char* enter;
  } cases[] = {
      {4, 0, "ACS Normal", "Override MESSAGE Msg_Enter Worthy"},
      {4, 3, "ACS Favored", "Override MESSAGE Msg_Enter Extra"},
      {10, 5, "ACS Sysop", "Override MESSAGE Msg_Enter Hidden"},
      {12, 0, "ACS Sysop", "Override MESSAGE Msg_Enter Hidden"},
      {0, 0, "ACS ", "Override MESSAGE Msg_Enter Transient"},
      {0, -5, "ACS ", "Override MESSAGE Msg_Enter "},
  };
  for (const auto& c : cases) {
    TestRun t;
    ExampleSettings(t.run);
    t.run.pass.DivisionLevel = c.division_level;
    t.run.pass.AreaLevelOffset = c.offset;
    const AreaBlock block = BlockOfLine(t.run, "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500");
    EXPECT_EQ(block.AcsLine, c.acs) << c.division_level << " + " << c.offset;
    EXPECT_EQ(block.EnterLine, c.enter) << c.division_level << " + " << c.offset;
    EXPECT_EQ(t.run.pass.AreaLevelOffset, 0);
  }
}

TEST(ReadEchoArea, NumbersTheAreaAndShowsTheCountAtRow22Column60) {
  const struct {
    float counter_before;
    const char* msg_area;
    const char* shown;
  } cases[] = {
      {0, "MsgArea 000001", "Area      1"},        {11, "MsgArea 000012", "Area     12"},
      {32767, "MsgArea 032768", "Area  32768"},    {999998, "MsgArea 999999", "Area 999999"},
      {999999, "MsgArea 000000", "Area %1000000"}, {1234566, "MsgArea 234567", "Area %1234567"},
  };
  for (const auto& c : cases) {
    TestRun t;
    t.run.pass.AreaCounter = c.counter_before;
    EchoAreaReading reading;
    EXPECT_EQ(t.Ends([&](kaldra::Run& run) {
      ReadAndShow(run, "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500", reading);
    }),
              -1);
    AreaBlock block;
    BuildAreaBlock(reading.record, {t.run.settings, t.run.privilege_names}, block);
    EXPECT_EQ(block.MsgAreaLine, c.msg_area);
    EXPECT_EQ(t.Row(22), std::string(59, ' ') + c.shown);
    EXPECT_EQ(t.console.CursorRow(), 23);
    EXPECT_EQ(t.console.CursorCol(), 1);
  }
}

TEST(ReadEchoArea, APathRunningToTheEndOfTheLineEndsTheProgramWithTwoScreenLines) {
  const std::string long_tag(60, 'T');
  const struct {
    std::string line;
    std::string row18;
    std::string row19;
  } cases[] = {
      {"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS", "    FALLO ALGO EN EL PATH DE D:\\MSG\\PRUEBAS 34",
       "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS 33"},
      // Only the first 75 characters of a long line, and the length after them.
      {"EchoArea  " + long_tag + "  D:\\MSG\\X", "    FALLO ALGO EN EL PATH DE D:\\MSG\\X 81",
       "EchoArea  " + long_tag + "  D:\\ 80"},
  };
  for (const auto& c : cases) {
    TestRun t;
    EchoAreaReading reading;
    EXPECT_EQ(t.Ends([&](kaldra::Run& run) { ReadAndShow(run, c.line, reading); }),
              kExitInputStopped);
    EXPECT_EQ(t.Row(18), c.row18);
    EXPECT_EQ(t.Row(19), c.row19);
    EXPECT_EQ(t.console.CursorRow(), 20);
    EXPECT_EQ(t.Row(22), "");              // the count of the area is not shown
    EXPECT_EQ(t.run.pass.AreaCounter, 1);  // but the area was counted
    EXPECT_EQ(reading.outcome, AreaOutcome::kPathWithoutEnd);
    EXPECT_EQ(reading.record.path, "");  // the area has no path, and gets no block
  }
}

TEST(ProgressText, RightAlignsInSixPlacesOrMarksAWiderCount) {
  ProgressBuffer buffer;
  EXPECT_EQ(ProgressText(1, buffer), "Area      1");
  EXPECT_EQ(ProgressText(123456, buffer), "Area 123456");
  EXPECT_EQ(ProgressText(1234567, buffer), "Area %1234567");
}

// The counter adds one to the digits it showed last: every carry, a count that jumps or starts
// again, and the counts past six places must still give ProgressText's own text.
TEST(ProgressCounter, GivesTheProgressTextOfEveryCountInTurn) {
  const struct {
    long first;
    long last;
  } runs[] = {{0, 1200},         {9998, 10001}, {5, 7}, {99998, 100001},
              {999997, 1000002}, {3, 4},        {-2, 1}};
  ProgressCounter counter;
  for (const auto& run : runs) {
    for (long count = run.first; count <= run.last; ++count) {
      ProgressBuffer buffer;
      ASSERT_EQ(counter.TextOf(count), ProgressText(count, buffer)) << count;
    }
  }
}

}  // namespace
}  // namespace kaldra::testing
