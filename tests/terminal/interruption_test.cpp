// A run interrupted in the middle of writing MSGAREA.PRO: the terminal is given back, the file
// holds whole lines of what was written, and the exit status tells the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

std::string ReadRange(const std::string& path, std::size_t from, std::size_t length) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::string bytes(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

TEST(Interruption, ASignalWhileWritingClosesTheFileWithWholeLinesAndRestoresTheTerminal) {
  ScratchDir full;
  WriteBigConfiguration(full);
  ASSERT_EQ(RunKaldra({.cwd = full.Path(), .timeout_seconds = 120}).ExitCode(), 0);
  const auto full_size = std::filesystem::file_size(full.PathOf("MSGAREA.PRO"));

  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    WriteBigConfiguration(dir);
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

    const auto size = std::filesystem::file_size(dir.PathOf("MSGAREA.PRO"));
    EXPECT_LT(size, full_size) << "stopped early";
    ASSERT_GT(size, 2u);
    const std::size_t tail = size < 4096 ? size : 4096;
    // What was written is exactly the beginning of the full file, ending with a whole line.
    EXPECT_EQ(ReadRange(dir.PathOf("MSGAREA.PRO"), size - tail, tail),
              ReadRange(full.PathOf("MSGAREA.PRO"), size - tail, tail));
    EXPECT_EQ(ReadRange(dir.PathOf("MSGAREA.PRO"), size - 2, 2), "\r\n");
  }
}

}  // namespace
}  // namespace kaldra::testing
