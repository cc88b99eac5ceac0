// Start-up screens of the real binary in an 80x25 pseudo-terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <chrono>

#include "base/failure.h"
#include "kaldra_session.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

// Checks what kaldra shows before it reaches any area: the help, the control file messages, and
// the busy prompt with its keys, signals and terminal modes. The state of KALDRA.CTL chooses the
// path: absent gives an error and an exit, a real file is read, and a directory of that name holds
// the run in a cycle of beeps until Esc or a signal. Tests that send a key or signal first wait
// for the prompt, so that it reaches a run already in the cycle.
TEST(StartupScreen, HelpOnAClearedScreen) {
  ScratchDir dir;
  TerminalSession session(KaldraIn(dir, {"?"}));
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  EXPECT_EQ(session.TextAt(1, 1, 24), "Conmutadores soportados.");
  // The 60 are screen cells; ñ and ó take one each, though the UTF-8 literal is 62 bytes long.
  EXPECT_EQ(session.TextAt(3, 1, 60),
            "-I  Añade al comienzo de la denominación el nombre del grupo");
  EXPECT_EQ(session.TextAt(7, 1, 54), "    por defecto pone el TAG del área como denominación");
  EXPECT_EQ(session.TextAt(11, 1, 29), "    Por defecto no lo genera.");
  EXPECT_EQ(session.CursorRow(), 12);
  EXPECT_EQ(session.CursorCol(), 1);
  EXPECT_EQ(session.CellAt(1, 1).fg, 7);
  EXPECT_EQ(session.CellAt(1, 1).bg, 0);
}

TEST(StartupScreen, MissingControlFileMessageAtRow12Column25) {
  ScratchDir dir;
  TerminalSession session(KaldraIn(dir));
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitInputStopped);
  EXPECT_EQ(session.TextAt(12, 25, 33), "FALTA EL FICHERO DE CONFIGURACION");
  // Nothing may stand to the left of the message, which fills columns 25 to 57.
  EXPECT_EQ(session.TextAt(12, 1, 24), std::string(24, ' '));
  EXPECT_EQ(session.CursorRow(), 13);
}

TEST(StartupScreen, BusyCycleOnADirectoryNamedLikeTheControlFileEndsOnEsc) {
  ScratchDir dir;
  // The name exists but cannot be read as a file, so the run takes the busy path and not the
  // missing-file one.
  dir.MakeDir("KALDRA.CTL");
  TerminalSession session(KaldraIn(dir));
  ASSERT_TRUE(session.WaitForText(1, 1, "OCUPADO", 10s)) << session.ScreenDump();
  const ScreenCell cell = session.CellAt(1, 1);
  // DOS numbers these two colours the other way round, blue 1 and red 4, so a number passed on
  // unconverted would show as blue on red.
  EXPECT_EQ(cell.fg, 1);  // red in the terminal's order
  EXPECT_EQ(cell.bg, 4);  // blue
  EXPECT_TRUE(session.WaitUntil([](const TerminalSession& s) { return s.BellCount() >= 3; }, 10s));
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitGaveUp);
  EXPECT_EQ(session.TextAt(1, 1, 7), "OCUPADO");
  // The keyboard is given back as it was.
  EXPECT_NE(session.MasterTermios().c_lflag & ECHO, 0u);
}

TEST(StartupScreen, ReadingTheControlFileShowsItsLineOnRow1) {
  ScratchDir dir;
  // SQ_Path names a file that is not there, so the run stops soon after reading the control file
  // and row 1 keeps its line.
  dir.Write("KALDRA.CTL", DosLines({"Address 2:341/5", "SQ_Path NOSUCH.CFG"}));
  TerminalSession session(KaldraIn(dir));
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitInputStopped);
  EXPECT_EQ(session.TextAt(1, 1, 25), "   LEYENDO CONFIGURACION ");
  // Column 4 holds the first letter, after three spaces, so the colour is taken from a visible
  // character.
  EXPECT_EQ(session.CellAt(1, 4).fg, 7);
}

TEST(StartupScreen, AnArrowKeyIsOneKeyAndNotEsc) {
  ScratchDir dir;
  dir.MakeDir("KALDRA.CTL");
  TerminalSession session(KaldraIn(dir));
  ASSERT_TRUE(session.WaitForText(1, 1, "OCUPADO", 10s));
  session.SendKeys("\x1b[A\x1bOP");  // up arrow, F1
  // Each cycle takes at most one key; two more cycles use both keys up and go on.
  ASSERT_TRUE(session.WaitUntil([](const TerminalSession& s) { return s.BellCount() >= 12; }, 20s));
  // Both keys begin with the Esc byte; had it been read on its own, the run would have given up by
  // now. The same byte with nothing behind it, sent next, does end it.
  EXPECT_FALSE(session.Exited());
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitGaveUp);
}

TEST(StartupScreen, WithOutputRedirectedTheMessagesArePlainLines) {
  ScratchDir dir;
  dir.MakeDir("KALDRA.CTL");
  SessionOptions options = KaldraIn(dir);
  options.stdout_file = dir.PathOf("salida.txt");
  TerminalSession session(options);
  // The keys still come from the terminal: the cycle waits for them.
  ASSERT_TRUE(session.WaitUntil(
      [&](const TerminalSession&) { return dir.Read("salida.txt").size() >= 8; }, 10s));
  // The wait above was for 8 bytes, the 7 letters of OCUPADO and a newline, so the prompt is
  // already out when Esc arrives.
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitGaveUp);
  const std::string out = dir.Read("salida.txt");
  EXPECT_EQ(out.substr(0, 8), "OCUPADO\n");
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  // The terminal supplied only the keys; none of the prompt may leak onto its screen.
  EXPECT_EQ(session.RowText(1).find("OCUPADO"), std::string::npos);
}

TEST(StartupScreen, SignalsRestoreTheKeyboardAndEndTheRunByTheSignal) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    dir.MakeDir("KALDRA.CTL");
    TerminalSession session(KaldraIn(dir));
    ASSERT_TRUE(session.WaitForText(1, 1, "OCUPADO", 10s));
    // Must be taken while the prompt waits, before the signal, because the modes are put back when
    // the run ends.
    const struct termios during = session.MasterTermios();
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u) << "keys are read one by one, unechoed";
    ::kill(session.Pid(), signal_number);
    ASSERT_TRUE(session.WaitForExit(10s));
    // The run has to die by the signal itself; restoring the keyboard and then calling exit, even
    // with a code made from the signal number, would fail here.
    EXPECT_TRUE(WIFSIGNALED(session.ExitStatus())) << signal_number;
    EXPECT_EQ(WTERMSIG(session.ExitStatus()), signal_number);
    // Both flags must be back; comparing with the full mask fails if just one is lost.
    EXPECT_EQ(session.MasterTermios().c_lflag & (ECHO | ICANON),
              static_cast<tcflag_t>(ECHO | ICANON));
  }
}

}  // namespace
}  // namespace kaldra::testing
