// Start-up screens of the real binary in an 80x25 pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>

#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

SessionOptions InDir(const ScratchDir& dir, std::vector<std::string> args = {}) {
  SessionOptions options;
  options.program = KaldraBinary();
  options.args = std::move(args);
  options.cwd = dir.Path();
  return options;
}

TEST(StartupScreen, HelpOnAClearedScreen) {
  ScratchDir dir;
  TerminalSession session(InDir(dir, {"?"}));
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  EXPECT_EQ(session.TextAt(1, 1, 24), "Conmutadores soportados.");
  EXPECT_EQ(session.TextAt(3, 1, 60), "-I  Añade al comienzo de la denominación el nombre del grupo");
  EXPECT_EQ(session.TextAt(7, 1, 54), "    por defecto pone el TAG del área como denominación");
  EXPECT_EQ(session.TextAt(11, 1, 29), "    Por defecto no lo genera.");
  EXPECT_EQ(session.CursorRow(), 12);
  EXPECT_EQ(session.CursorCol(), 1);
  EXPECT_EQ(session.CellAt(1, 1).fg, 7);
  EXPECT_EQ(session.CellAt(1, 1).bg, 0);
}

TEST(StartupScreen, MissingControlFileMessageAtRow12Column25) {
  ScratchDir dir;
  TerminalSession session(InDir(dir));
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  EXPECT_EQ(session.TextAt(12, 25, 33), "FALTA EL FICHERO DE CONFIGURACION");
  EXPECT_EQ(session.TextAt(12, 1, 24), std::string(24, ' '));
  EXPECT_EQ(session.CursorRow(), 13);
}

TEST(StartupScreen, BusyCycleOnADirectoryNamedLikeTheControlFileEndsOnEsc) {
  ScratchDir dir;
  dir.MakeDir("KALDRA.CTL");
  TerminalSession session(InDir(dir));
  ASSERT_TRUE(session.WaitForText(1, 1, "OCUPADO", 10s)) << session.ScreenDump();
  const ScreenCell cell = session.CellAt(1, 1);
  EXPECT_EQ(cell.fg, 1);  // red in the terminal's order
  EXPECT_EQ(cell.bg, 4);  // blue
  EXPECT_TRUE(session.WaitUntil([](const TerminalSession& s) { return s.BellCount() >= 3; }, 10s));
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  EXPECT_EQ(session.TextAt(1, 1, 7), "OCUPADO");
  // The keyboard is given back as it was.
  EXPECT_NE(session.MasterTermios().c_lflag & ECHO, 0u);
}

}  // namespace
}  // namespace kaldra::testing
