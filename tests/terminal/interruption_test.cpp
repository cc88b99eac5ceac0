// A run interrupted in the middle of writing MSGAREA.PRO: the terminal is given back, the old
// file stays as it was, and the exit status tells the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

void WriteBigConfiguration(const ScratchDir& dir) {
  dir.Write("KALDRA.CTL", DosLines({"Address 2:341/5", "BBS_Name Nodo"}));
  std::ofstream out(dir.PathOf("SQUISH.CFG"), std::ios::binary);
  char line[96];
  for (int i = 0; i < 1000000; ++i) {
    const int length = std::snprintf(
        line, sizeof line, "EchoArea  AREA.%07d  D:\\MSG\\A%07d  -$m500 2:341/1\r\n", i, i);
    out.write(line, length);
  }
}

TEST(Interruption, ASignalWhileWritingLeavesThePreviousFileAndRestoresTheTerminal) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    WriteBigConfiguration(dir);
    dir.Write("MSGAREA.PRO", "anterior\r\n");
    SessionOptions options;
    options.program = KaldraBinary();
    options.cwd = dir.Path();
    TerminalSession session(options);
    ASSERT_TRUE(session.WaitForText(2, 4, "GENERANDO", 20s)) << session.ScreenDump();
    ::kill(session.Pid(), signal_number);
    ASSERT_TRUE(session.WaitForExit(60s));
    ASSERT_TRUE(WIFSIGNALED(session.ExitStatus())) << "the run ended before the signal";
    EXPECT_EQ(WTERMSIG(session.ExitStatus()), signal_number);
    EXPECT_EQ(session.MasterTermios().c_lflag & (ECHO | ICANON),
              static_cast<tcflag_t>(ECHO | ICANON));
    // The new file was being written beside the old one, which stays whole; the new one goes.
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
    EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kaldra::testing
