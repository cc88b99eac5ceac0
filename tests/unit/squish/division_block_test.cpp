/*
 * Checks how a division entry changes the state of a pass and what then reaches MSGAREA.PRO.
 * BeginDivision settles level, name bound, group prefix and area numbering in run.pass, and
 * WriteDivisionLines gets its result. That state carries over between entries, so the tests preset
 * it or begin two divisions in one run. DivisionName is tested alone at the end.
 */
#include "squish/division_block.h"

#include <gtest/gtest.h>

#include "areafile/area_file.h"
#include "fake_console.h"
#include "maximus/area_file_writer.h"
#include "program.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

struct DivisionCase {
  const char* entry;
  bool prefix_group_name;
  bool blq_id;
  int name_bound_before;
  float level;
  // Column, counted from 1, of the blank just before the privilege word. In "MsgDivisionBegin ecos
  // Normal" the keyword fills 1 to 16, ecos 18 to 21, and Normal starts at 23, so the bound is 22.
  int name_bound;
  const char* group_prefix;
};

TEST(BeginDivision, SettlesLevelNameBoundAndGroupPrefix) {
  const DivisionCase cases[] = {
      {"MsgDivisionBegin ecos Normal Areas de ecos", true, true, 0, 4, 22, "[ecos] "},
      {"MsgDivisionBegin ecos Normal Areas de ecos", false, true, 0, 4, 22, ""},
      {"MsgDivisionBegin ecos Normal Areas de ecos", true, false, 0, 4, 22, "ecos"},
      {"msgdivisionbegin ecos normal", true, true, 0, 4, 22, "[ecos] "},
      {"MsgDivisionBegin     ecos   Normal", true, true, 0, 4, 28, "[ecos] "},
      {"MsgDivisionBegin ecos\tNormal", true, true, 0, 4, 22, "[ecos] "},
      {"MsgDivisionBegin local Worthy Areas locales", true, true, 0, 5, 23, "[local] "},
      // A name that is itself a lower privilege takes the level, and no name is left before it.
      {"MsgDivisionBegin normal Worthy", true, true, 0, 4, 17, ""},
      {"MsgDivisionBegin extras", true, true, 0, 8, 17, ""},
      {"MsgDivisionBegin secreta Hidden", true, true, 0, 12, 25, "[secreta] "},
      {"MsgDivisionBegin ecos Normal", true, true, 30, 4, 22, "[ecos] "},
      // No privilege named: Sysop, and the name bound of the latest line that named one.
      {"MsgDivisionBegin ninguna", true, true, 0, 11, 0, ""},
      {"MsgDivisionBegin otra lista", true, true, 22, 11, 22, "[otra] "},
      {"MsgDivisionBegin ninguna", true, true, 22, 11, 22, ""},
      {"MsgDivisionBegin x", true, true, 40, 11, 40, "[x] "},  // the line ends the name
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    // The file name below is relative, so the directory must change before Create.
    ChangeDir in(dir.Path());
    TestRun t;
    t.run.switches.PrefixGroupName = c.prefix_group_name;
    if (c.blq_id) {
      // A char, not "[": GCC 12 at -O3 warns falsely of a one-letter literal assigned to a string.
      t.run.settings.BlqOpen = '[';
      t.run.settings.BlqClose = "] ";
    }
    t.run.pass.NameBound = c.name_bound_before;
    // A leftover prefix, so that a case expecting "" fails if BeginDivision leaves the old one in
    // place.
    t.run.pass.GroupPrefix = "[antes] ";
    EXPECT_EQ(t.Ends([&](kaldra::Run& run) {
      run.steps.Create(run.area_file, "MSGAREA.PRO");
      // BeginDivision is evaluated as an argument, so the pass has already changed when the lines
      // are written.
      WriteDivisionLines(run.steps, run.area_file, c.entry,
                         BeginDivision(c.entry, run.settings, run.privilege_names,
                                       run.switches.PrefixGroupName, run.pass));
      run.steps.CloseAll();
    }),
              -1);
    EXPECT_EQ(t.run.pass.DivisionLevel, c.level) << c.entry;
    EXPECT_EQ(t.run.pass.NameBound, c.name_bound) << c.entry;
    EXPECT_EQ(t.run.pass.GroupPrefix, c.group_prefix) << c.entry;
    // Each case has a fresh run with no division open, so no MsgDivisionEnd comes before the
    // entry.
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), DosLines({c.entry})) << c.entry;
  }
}

TEST(BeginDivision, ALaterDivisionClosesTheOneBeforeAndRestartsTheNumbering) {
  ScratchDir dir;
  ChangeDir in(dir.Path());
  TestRun t;
  t.run.pass.AreaCounter = 3;
  t.Ends([](kaldra::Run& run) {
    run.steps.Create(run.area_file, "MSGAREA.PRO");
    WriteDivisionLines(run.steps, run.area_file, "MsgDivisionBegin ecos Normal",
                       BeginDivision("MsgDivisionBegin ecos Normal", run.settings,
                                     run.privilege_names, run.switches.PrefixGroupName, run.pass));
    EXPECT_EQ(run.pass.AreaCounter, 3);  // the first division goes on with the areas before it
    EXPECT_TRUE(run.pass.DivisionOpen);
    // Neither 0 nor 3, so a restart can be told from a counter left alone.
    run.pass.AreaCounter = 5;
    WriteDivisionLines(run.steps, run.area_file, "MsgDivisionBegin local Worthy",
                       BeginDivision("MsgDivisionBegin local Worthy", run.settings,
                                     run.privilege_names, run.switches.PrefixGroupName, run.pass));
    EXPECT_EQ(run.pass.AreaCounter, 0);
    run.steps.CloseAll();
  });
  // The second division is never closed here, so only one MsgDivisionEnd is expected.
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), DosLines({"MsgDivisionBegin ecos Normal", "MsgDivisionEnd",
                                               "MsgDivisionBegin local Worthy"}));
}

TEST(DivisionName, IsTheFirstWordThatEndsBeforeTheNameBound) {
  // The blank in column 22 ends ecos, and an end equal to the bound still counts.
  EXPECT_EQ(DivisionName("MsgDivisionBegin ecos Normal", 22), "ecos");
  EXPECT_EQ(DivisionName("MsgDivisionBegin ecos Normal", 21), "");  // its end lies past the bound
  EXPECT_EQ(DivisionName("MsgDivisionBegin ecos", 22), "ecos");     // nothing after the line's end
  EXPECT_EQ(DivisionName("MsgDivisionBegin", 22), "");
  EXPECT_EQ(DivisionName("MsgDivisionBeginx y Normal", 17), "");  // column 17 begins the name
  // The search starts right after the keyword's 16 letters, blank or not: x ends at column 18,
  // which this bound just admits.
  EXPECT_EQ(DivisionName("MsgDivisionBeginx y Normal", 18), "x");
}

}  // namespace
}  // namespace kaldra::testing
