// The screen of the description pass in an 80x25 pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/failure.h"
#include "kaldra_session.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

// Runs kaldra with -D over a small set of board files and reads back the rows on which the pass
// lines, the error message and the cursor end up. WriteBoard lays down the inputs, a test may then
// alter the folder, and only afterwards is the session constructed, since constructing it starts
// the run. InDir decides COMSPEC, which is unset in two tests and a shell script in the third.
void WriteBoard(const ScratchDir& dir) {
  dir.Write("KALDRA.CTL", DosLines({"Address 9:999/1", "BBS_Name Nodo Ejemplo", "Blq_ID []"}));
  dir.Write("DIVISION.LST", DosLines({"MsgDivisionBegin Iberia Normal Ecos de la red iberica"}));
  dir.Write("SQUISH.CFG", DosLines({"%&", "EchoArea  AREA.ONE  D:\\MSG\\ONE  9:999/2"}));
  dir.Write("BACKBONE.NA", DosLines({"AREA.ONE            Charla general"}));
}

SessionOptions InDir(const ScratchDir& dir, std::vector<std::string> args, std::string comspec) {
  SessionOptions options = KaldraIn(dir, std::move(args));
  // The assignment replaces the whole list, so the NO_COLOR entry made by KaldraIn goes too; the
  // tests here compare text and positions, not colours.
  options.env = {{"COMSPEC", std::move(comspec)}};
  return options;
}

TEST(DescriptionPassScreen, ItsLinesStandOneBelowTheOtherUnderTheFirst) {
  ScratchDir dir;
  WriteBoard(dir);
  TerminalSession session(InDir(dir, {"-D", "-F"}, std::string(kUnsetValue)));
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  // Widths count screen cells, not bytes: 3 spaces, 9 letters with Ñ as one, a space, 13 letters
  // and a space make 27.
  EXPECT_EQ(session.TextAt(1, 1, 27), "   AÑADIENDO DESCRIPCIONES ");
  EXPECT_EQ(session.TextAt(2, 1, 32), "   GENERANDO FICHERO TITULOS.NA ");
  EXPECT_EQ(session.TextAt(3, 1, 27), "   ORDENANDO BASE DE DATOS ");
  EXPECT_EQ(session.RowText(4), std::string(80, ' '));
  EXPECT_EQ(session.CursorRow(), 4);
  EXPECT_EQ(session.CursorCol(), 1);
  EXPECT_TRUE(dir.Exists("MSGAREA.PRO"));
  EXPECT_FALSE(dir.Exists("MSGAREA.DEF"));
}

TEST(DescriptionPassScreen, AMissingListIsSaidAtRow12Column3) {
  ScratchDir dir;
  WriteBoard(dir);
  ::unlink(dir.PathOf("BACKBONE.NA").c_str());
  TerminalSession session(InDir(dir, {"-D", "-F"}, std::string(kUnsetValue)));
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), kExitInputStopped);
  EXPECT_EQ(session.TextAt(2, 1, 32), "   GENERANDO FICHERO TITULOS.NA ");
  // A blank row here means the run stopped before announcing the sorting, which takes this row in
  // the test above.
  EXPECT_EQ(session.RowText(3), std::string(80, ' '));
  EXPECT_EQ(session.TextAt(12, 1, 74),
            "  FICHEROS DE DESCRIPCIONES NO ENCONTRADO, SE USA DESCRIPCION POR DEFECTO ");
  EXPECT_EQ(session.CursorRow(), 13);
}

TEST(DescriptionPassScreen, WhatTheCommandProcessorPrintsFollowsThePassLines) {
  ScratchDir dir;
  WriteBoard(dir);
  // The echo runs only if mv succeeded, so its text on the screen also proves that MSGAREA.DEF was
  // there to rename.
  dir.Write("CMD.SH",
            "#!/bin/sh\nmv MSGAREA.DEF MSGAREA.PRO && echo '        1 archivo renombrado'\n");
  ::chmod(dir.PathOf("CMD.SH").c_str(), 0755);
  TerminalSession session(InDir(dir, {"-D"}, dir.PathOf("CMD.SH")));
  ASSERT_TRUE(session.WaitForExit(10s)) << session.ScreenDump();
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  // Without -F there is no TITULOS.NA line, so this one moves up from row 3 to row 2 and the
  // script's output takes row 3.
  EXPECT_EQ(session.TextAt(2, 1, 27), "   ORDENANDO BASE DE DATOS ");
  EXPECT_EQ(session.TextAt(3, 1, 29), "        1 archivo renombrado ") << session.ScreenDump();
  // The end of the run leaves the cursor below that line, where the shell goes on.
  EXPECT_EQ(session.CursorRow(), 4);
}

}  // namespace
}  // namespace kaldra::testing
