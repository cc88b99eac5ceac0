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
#include <string>
#include <vector>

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

// A run in `dir` on a terminal, sent the signal once the first pass shows, and waited for.
struct Interrupted {
  bool ended = false;  // false: the first pass never showed, or the run never ended
  std::string screen;  // what the terminal showed when the first pass did not
  int status = 0;      // its exit status
  tcflag_t local_modes = 0;
};
Interrupted InterruptWhileGenerating(const ScratchDir& dir, int signal_number) {
  SessionOptions options;
  options.program = KaldraBinary();
  options.cwd = dir.Path();
  TerminalSession session(options);
  Interrupted run;
  if (!session.WaitForText(2, 4, "GENERANDO", 20s)) {
    run.screen = session.ScreenDump();
    return run;
  }
  ::kill(session.Pid(), signal_number);
  run.ended = session.WaitForExit(60s);
  if (run.ended) {
    run.status = session.ExitStatus();
    run.local_modes = session.MasterTermios().c_lflag;
  }
  return run;
}

TEST(Interruption, ASignalWhileWritingLeavesThePreviousFileAndRestoresTheTerminal) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    WriteBigConfiguration(dir);
    dir.Write("MSGAREA.PRO", "anterior\r\n");
    const Interrupted run = InterruptWhileGenerating(dir, signal_number);
    ASSERT_TRUE(run.ended) << run.screen;
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "the run ended before the signal";
    EXPECT_EQ(WTERMSIG(run.status), signal_number);
    EXPECT_EQ(run.local_modes & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
    // The new file was being written beside the old one, which stays whole; the new one goes.
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
    EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
  }
}

// A Unix board read by words: the names of the area file in place are read meanwhile, and a
// signal that comes while both are read still ends the run in order, by the signal, with every
// file as it was.
TEST(Interruption, ASignalWhileAUnixBoardIsReadEndsTheRunInOrder) {
  ScratchDir dir;
  dir.Write("kaldra.ctl", UnixLines({"Address 2:341/27", "BBS_Name Nodo", "Unix_Board Yes"}));
  std::string configuration;
  std::string previous;
  char line[128];
  for (int i = 0; i < 300000; ++i) {
    configuration.append(
        line, static_cast<std::size_t>(std::snprintf(
                  line, sizeof line, "EchoArea area.%07d /var/spool/ftn/a%07d -$ -$m500 2:341/1\n",
                  i, i)));
    previous.append(line, static_cast<std::size_t>(std::snprintf(
                              line, sizeof line,
                              "MsgArea %06d\nTag area.%07d\nPath /var/spool/ftn/a%07d\nEnd "
                              "MsgArea\n",
                              i % 1000000, i, i)));
  }
  dir.Write("squish.cfg", configuration);
  dir.Write("MSGAREA.PRO", previous);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    const Interrupted run = InterruptWhileGenerating(dir, signal_number);
    ASSERT_TRUE(run.ended) << run.screen;
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "the run ended before the signal";
    EXPECT_EQ(WTERMSIG(run.status), signal_number);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), previous);
    EXPECT_FALSE(std::filesystem::exists(dir.PathOf("MSGAREA.NUM")));
    EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kaldra::testing
