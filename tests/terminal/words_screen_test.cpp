// The screen of a first pass read by words in an 80x25 pseudo-terminal: a line it leaves out on
// row 20, its progress count on row 22, and at its end what it left out counted on row 25 and a
// renamed division on row 17.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "board_files.h"
#include "kaldra_session.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

void WriteBoard(const ScratchDir& dir, const std::vector<std::string>& config) {
  dir.Write("KALDRA.CTL", UnixLines({"Address 2:341/27", "BBS_Name Nodo Boreal",
                                     "Style Squish Echo", "Renum Days 90"}));
  dir.Write("DIVISION.LST", UnixLines({"MsgDivisionBegin Ecos Normal . Ecos de la red"}));
  dir.Write("SQUISH.CFG", UnixLines(config));
}

TEST(WordsScreen, ALineLeftOutShowsOnRow20WhileThePassGoesOn) {
  ScratchDir dir;
  // The included folder holds the pass at the busy cycle, with its screen as it stands.
  WriteBoard(dir, {"%& Ecos", "EchoArea uno /msg/uno -$", "EchoArea dos /msg/dos -$m -p2:341/1",
                   "Include carpeta"});
  dir.MakeDir("carpeta");
  TerminalSession session(KaldraIn(dir, {"--unix"}));
  ASSERT_TRUE(session.WaitUntil([](const TerminalSession& s) { return s.BellCount() >= 3; }, 10s))
      << session.ScreenDump();
  EXPECT_EQ(session.RowText(20),
            "SQUISH.CFG:3 OPCION SIN VALOR, NO SE USA: -$m" + std::string(35, ' '));
  EXPECT_EQ(session.TextAt(22, 60, 11), "Area      2");
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
}

TEST(WordsScreen, WhatThePassLeftOutIsCountedOnRow25) {
  ScratchDir dir;
  WriteBoard(dir, {"%& Ecos", "EchoArea paso passthrough -0 2:341/1", "EchoArea uno /msg/uno -$",
                   "EchoArea otro passthrough -0", "EchoArea", "EchoArea solo"});
  TerminalSession session(KaldraIn(dir, {"--unix"}));
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  const std::string summary = "AREAS DE PASO (-0) SIN BLOQUE: 2   LINEAS NO USADAS: 2";
  EXPECT_EQ(session.TextAt(25, 1, static_cast<int>(summary.size())), summary)
      << session.ScreenDump();
  // The lines shown during the pass were cleared with it.
  EXPECT_EQ(session.RowText(20), std::string(80, ' ')) << session.ScreenDump();
}

TEST(WordsScreen, ARenamedDivisionStaysOnRow17AfterThePass) {
  ScratchDir dir;
  WriteBoard(dir, {"%& Ecos", "EchoArea uno /msg/uno -$", "EchoArea dos /msg/dos -$"});
  ASSERT_EQ(RunKaldra({.args = {"--unix"}, .cwd = dir.Path()}).ExitCode(), 0);
  dir.Write("DIVISION.LST", UnixLines({"MsgDivisionBegin EcosRed Normal . Ecos de la red"}));
  TerminalSession session(KaldraIn(dir, {"--unix"}));
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  const std::string line = "DIVISION RENOMBRADA, SUS AREAS TOMAN NOMBRES NUEVOS: EcosRed";
  EXPECT_EQ(session.RowText(17), line + std::string(80 - line.size(), ' ')) << session.ScreenDump();
}

}  // namespace
}  // namespace kaldra::testing
