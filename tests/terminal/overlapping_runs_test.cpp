// Two runs at once in a Unix board's folder, as overlapping cron jobs start them: the first in a
// pseudo-terminal, held at a prompt of its description pass, the second through pipes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "board_files.h"
#include "kaldra_session.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

TEST(OverlappingRuns, TheSecondRunWaitsThenEndsWithItsMessageAndTheFilesAreNotMixed) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  dir.Write("TITULOS.NA", "titulos anteriores\n");
  // The echolist is a folder: the first run's description pass waits in the busy cycle.
  std::filesystem::remove(dir.PathOf("fidonet.na"));
  dir.MakeDir("fidonet.na");
  TerminalSession first(KaldraIn(dir, {"--unix", "-D", "-F"}));
  ASSERT_TRUE(first.WaitUntil([](const TerminalSession& s) { return s.BellCount() >= 3; }, 10s))
      << first.ScreenDump();
  // Its first pass is done: its file and its new title list wait beside their names, where
  // nothing of the run stands yet.
  ASSERT_FALSE(dir.Exists("MSGAREA.PRO"));
  ASSERT_EQ(LeftoverNewFiles(dir.Path()).size(), 2u);
  const auto held = ListFolder(dir.Path());

  const ProcessResult second = RunKaldra({.args = {"--unix", "-D", "-F"}, .cwd = dir.Path()});
  EXPECT_EQ(second.ExitCode(), 1);
  EXPECT_NE(second.out.find("OTRA COPIA DE KALDRA TRABAJA EN ESTA CARPETA\n"), std::string::npos)
      << second.out;
  EXPECT_EQ(second.out.find("GENERANDO"), std::string::npos) << second.out;
  // Nothing of the first run's was touched, its new file included.
  EXPECT_EQ(ListFolder(dir.Path()), held);

  // With the echolist in place, a key lets the first run go on to its end.
  std::filesystem::remove(dir.PathOf("fidonet.na"));
  dir.Write("fidonet.na", UnixLines({"UNO Primera area"}));
  first.SendKeys("x");
  ASSERT_TRUE(first.WaitForExit(10s)) << first.ScreenDump();
  EXPECT_TRUE(WIFEXITED(first.ExitStatus()));
  EXPECT_EQ(WEXITSTATUS(first.ExitStatus()), 0);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), SmallUnixBoard::AreaFile(true));
  EXPECT_EQ(dir.Read("TITULOS.NA"), SmallUnixBoard::TitleList());
  EXPECT_EQ(LeftoverNewFiles(dir.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kaldra::testing
