// Screens of the first pass of the real binary in an 80x25 pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include "base/failure.h"
#include "kaldra_session.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

// Drives the first pass into a stop or a prompt and checks what the screen shows at that moment.
// WriteSettings gives the files common to the tests, and each test adds its own SQUISH.CFG. Two
// tests end the run with an area line that breaks off after its path; the other two put something
// unwritable at MSGAREA.PRO before the session starts, so that the run waits for a key.
void WriteSettings(const ScratchDir& dir) {
  dir.Write("KALDRA.CTL",
            DosLines({"Address 9:999/1", "BBS_Name Nodo Ejemplo", "Style Squish Echo"}));
  dir.Write("DIVISION.LST",
            DosLines({"MsgDivisionBegin ecos Normal", "MsgDivisionBegin local Worthy"}));
}

TEST(FirstPassScreen, APathWithoutAnEndShowsItsLinesFromRow18Column5) {
  ScratchDir dir;
  WriteSettings(dir);
  // The line ends right after the path, and that stops the run; the areas that are accepted in
  // these tests have -$m500 behind it.
  dir.Write("SQUISH.CFG", DosLines({"%&", "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS"}));
  TerminalSession session(KaldraIn(dir));
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitInputStopped);
  EXPECT_EQ(session.TextAt(2, 1, 40), "   GENERANDO MSGAREA PARA MAXIMUS 3.*   ");
  // The four leading spaces put the first letter in column 5, while the second line of the message
  // starts in column 1 of the next row.
  EXPECT_EQ(session.TextAt(18, 1, 48), "    FALLO ALGO EN EL PATH DE D:\\MSG\\PRUEBAS 34  ");
  EXPECT_EQ(session.TextAt(19, 1, 38), "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS 33  ");
  EXPECT_EQ(session.CursorRow(), 20);
  EXPECT_EQ(session.CursorCol(), 1);
}

TEST(FirstPassScreen, TheProgressCountStartsAgainAfterTheSecondDivisionLine) {
  ScratchDir dir;
  WriteSettings(dir);
  // The area without a path end stops the run with the count of the area before it shown.
  dir.Write("SQUISH.CFG",
            DosLines({"%&", "EchoArea  A  D:\\MSG\\A  -$m500", "EchoArea  B  D:\\MSG\\B  -$m500",
                      "EchoArea  C  D:\\MSG\\C  -$m500", "%&", "EchoArea  D  D:\\MSG\\D  -$m500",
                      "EchoArea  E  D:\\MSG\\E  -$m500", "EchoArea  F  D:\\MSG\\F"}));
  TerminalSession session(KaldraIn(dir));
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  // D and E count as 1 and 2 after the second %& line; a count carried on from A, B and C would
  // read 5 here.
  EXPECT_EQ(session.TextAt(22, 55, 20), "     Area      2    ");
  EXPECT_EQ(session.TextAt(18, 5, 24), "FALLO ALGO EN EL PATH DE");
}

TEST(FirstPassScreen, AFullDeviceShowsTheDiskFullPromptAtRow23AndRetriesOnAKey) {
  ScratchDir dir;
  WriteSettings(dir);
  dir.Write("SQUISH.CFG", DosLines({"%&", "EchoArea  A  D:\\MSG\\A  -$m500"}));
  // Opening /dev/full succeeds but writing to it fails with "no space left", so the prompt appears
  // without a disk having to be filled.
  std::filesystem::create_symlink("/dev/full", dir.PathOf("MSGAREA.PRO"));
  TerminalSession session(KaldraIn(dir));
  // Builds a condition for WaitUntil. The lambda copies count because it outlives this call, and
  // it tests for at least that many since beeps may arrive between two looks.
  const auto beeps = [](int count) {
    return [count](const TerminalSession& s) { return s.BellCount() >= count; };
  };
  ASSERT_TRUE(session.WaitForText(23, 4, "DISCO LLENO PONER OTRO Y REPETIR COPIA", 10s))
      << session.ScreenDump();
  const ScreenCell cell = session.CellAt(23, 4);
  EXPECT_EQ(cell.fg, 2);  // green
  EXPECT_TRUE(cell.blink);
  ASSERT_TRUE(session.WaitUntil(beeps(3), 10s));
  EXPECT_EQ(session.TextAt(22, 60, 11), "Area      1");  // the pass had got this far
  session.SendKeys("x");
  // The write is tried again, fails again, and the prompt asks again.
  ASSERT_TRUE(session.WaitUntil(beeps(6), 10s)) << session.ScreenDump();
  // The device stays full, so this run cannot finish by itself; the end of the session ends it.
  EXPECT_FALSE(session.Exited());
  EXPECT_EQ(session.TextAt(23, 4, 38), "DISCO LLENO PONER OTRO Y REPETIR COPIA");
}

TEST(FirstPassScreen, ADirectoryNamedMsgAreaProShowsOcupadoUntilEsc) {
  ScratchDir dir;
  WriteSettings(dir);
  dir.Write("SQUISH.CFG", DosLines({"EchoArea  A  D:\\MSG\\A  -$m500"}));
  // A directory cannot be opened for writing even by root, which a read-only file would not
  // guarantee.
  dir.MakeDir("MSGAREA.PRO");
  TerminalSession session(KaldraIn(dir));
  ASSERT_TRUE(session.WaitForText(1, 1, "OCUPADO", 10s)) << session.ScreenDump();
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitGaveUp);
  EXPECT_EQ(session.TextAt(1, 1, 7), "OCUPADO");
  EXPECT_TRUE(std::filesystem::is_directory(dir.PathOf("MSGAREA.PRO")));
}

}  // namespace
}  // namespace kaldra::testing
