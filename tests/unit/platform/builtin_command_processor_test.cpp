// The built-in command processor: REN with the rules of the DOS command processors.
#include "platform/builtin_command_processor.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// Feeds command lines to the built-in processor on real files in a scratch folder, then checks row
// 1 of the console and the files left behind. The tests change into that folder before RunCommand,
// so the relative names in a command reach it. A rename that works says nothing and moves the
// bytes; a refused one prints its reason and leaves the files as they were.
struct Case {
  const char* command;
  const char* message;  // the console's row 1; empty when it says nothing
};

// REN, ren and Rename are all taken, and a tab or two blanks separate as well as one. File names
// keep their case, so msgarea.def does not find MSGAREA.DEF. A wrong number of names is answered
// like an unknown command, with the whole line.
TEST(BuiltinCommandProcessor, RenamesOrSaysWhyNot) {
  const struct {
    Case c;
    bool renamed;
  } cases[] = {
      {{"REN MSGAREA.DEF MSGAREA.PRO", ""}, true},
      {{"ren  msgarea.def\tMSGAREA.PRO", "REN: NO EXISTE msgarea.def"}, false},  // names as given
      {{"Rename MSGAREA.DEF MSGAREA.PRO", ""}, true},
      {{"REN NOSUCH.DEF MSGAREA.PRO", "REN: NO EXISTE NOSUCH.DEF"}, false},
      {{"REN MSGAREA.DEF OTRO/MSGAREA.PRO", "REN: EL NOMBRE NUEVO NO LLEVA RUTA"}, false},
      {{"REN MSGAREA.DEF", "ORDEN NO RECONOCIDA: REN MSGAREA.DEF"}, false},
      {{"COPY MSGAREA.DEF MSGAREA.PRO", "ORDEN NO RECONOCIDA: COPY MSGAREA.DEF MSGAREA.PRO"},
       false},
      {{"REN MSGAREA.DEF MSGAREA.PRO X", "ORDEN NO RECONOCIDA: REN MSGAREA.DEF MSGAREA.PRO X"},
       false},
  };
  for (const auto& [c, renamed] : cases) {
    ScratchDir dir;
    dir.Write("MSGAREA.DEF", "nuevo\r\n");
    TestRun t;
    const ChangeDir in_dir(dir.Path());
    platform::BuiltinCommandProcessor(t.real_files).RunCommand(c.command, t.console);
    EXPECT_EQ(t.Row(1), c.message) << c.command;
    EXPECT_EQ(dir.Exists("MSGAREA.PRO"), renamed) << c.command;
    EXPECT_EQ(dir.Exists("MSGAREA.DEF"), !renamed) << c.command;
    EXPECT_EQ(dir.Read(renamed ? "MSGAREA.PRO" : "MSGAREA.DEF"), "nuevo\r\n") << c.command;
  }
}

TEST(BuiltinCommandProcessor, NeverReplacesAnExistingTarget) {
  ScratchDir dir;
  dir.Write("MSGAREA.DEF", "nuevo\r\n");
  dir.Write("MSGAREA.PRO", "anterior\r\n");
  TestRun t;
  const ChangeDir in_dir(dir.Path());
  platform::BuiltinCommandProcessor(t.real_files)
      .RunCommand("REN MSGAREA.DEF MSGAREA.PRO", t.console);
  EXPECT_EQ(t.Row(1), "REN: YA EXISTE MSGAREA.PRO");
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
  EXPECT_EQ(dir.Read("MSGAREA.DEF"), "nuevo\r\n");
}

TEST(BuiltinCommandProcessor, TheNewNameStaysInTheDirectoryOfTheFile) {
  ScratchDir dir;
  dir.MakeDir("AREAS");
  dir.Write("AREAS/MSGAREA.DEF", "nuevo\r\n");
  TestRun t;
  const ChangeDir in_dir(dir.Path());
  platform::BuiltinCommandProcessor(t.real_files)
      .RunCommand("REN AREAS/MSGAREA.DEF MSGAREA.PRO", t.console);
  EXPECT_EQ(t.Row(1), "");
  EXPECT_EQ(dir.Read("AREAS/MSGAREA.PRO"), "nuevo\r\n");
  // Had the new name been taken from the current folder, the file would have moved up to here.
  EXPECT_FALSE(dir.Exists("MSGAREA.PRO"));
}

}  // namespace
}  // namespace kaldra::testing
