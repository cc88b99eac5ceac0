// NO_COLOR on a real terminal: the same screen, in the terminal's own colours.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "kaldra_session.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_bytes.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

struct Screen {
  std::vector<std::string> rows;
  std::vector<ScreenCell> cells;  // row by row
  int cursor_row = 0;
  int cursor_col = 0;
  std::string raw;
};

// Runs kaldra with NO_COLOR set to `no_color` (kUnsetValue: not set) until its prompt at
// (row, col) reads `prompt` and has beeped three times, and takes the screen; the end of the
// session ends the run.
Screen PromptScreen(const std::string& no_color, int row, int col, const std::string& prompt,
                    bool disk_full) {
  ScratchDir dir;
  dir.Write("KALDRA.CTL", DosLines({"Address 9:999/1", "BBS_Name Nodo Ejemplo"}));
  dir.Write("SQUISH.CFG", DosLines({"EchoArea  A  D:\\MSG\\A  -$m500"}));
  if (disk_full) {
    std::filesystem::create_symlink("/dev/full", dir.PathOf("MSGAREA.PRO"));
  } else {
    dir.MakeDir("MSGAREA.PRO");  // busy: the prompt cycles until Esc
  }
  SessionOptions options = KaldraIn(dir);
  options.env.emplace_back("NO_COLOR", no_color);
  TerminalSession session(options);
  EXPECT_TRUE(session.WaitForText(row, col, prompt, 10s)) << session.ScreenDump();
  EXPECT_TRUE(session.WaitUntil([](const TerminalSession& s) { return s.BellCount() >= 3; }, 10s));
  Screen screen;
  for (int r = 1; r <= session.Rows(); ++r) {
    screen.rows.push_back(session.RowText(r));
    for (int c = 1; c <= session.Cols(); ++c) screen.cells.push_back(session.CellAt(r, c));
  }
  screen.cursor_row = session.CursorRow();
  screen.cursor_col = session.CursorCol();
  screen.raw = session.RawOutput();
  return screen;
}

bool InTheTerminalsOwnColours(const ScreenCell& cell) {
  return cell.fg_default && cell.bg_default && !cell.blink && !cell.bold && !cell.reverse &&
         !cell.underline;
}

TEST(NoColour, PromptsKeepTheirTextAndPlaceInTheTerminalsOwnColours) {
  const struct {
    const char* name;
    int row, col;
    const char* prompt;
    bool disk_full;
  } prompts[] = {
      {"busy, red on blue", 1, 1, "OCUPADO", false},
      {"disk full, blinking green", 23, 4, "DISCO LLENO PONER OTRO Y REPETIR COPIA", true},
  };
  for (const auto& p : prompts) {
    const Screen coloured =
        PromptScreen(std::string(kUnsetValue), p.row, p.col, p.prompt, p.disk_full);
    ASSERT_TRUE(HasSgr(coloured.raw)) << p.name;
    const auto& prompt_cell =
        coloured.cells[static_cast<std::size_t>((p.row - 1) * 80 + p.col - 1)];
    ASSERT_FALSE(InTheTerminalsOwnColours(prompt_cell)) << p.name;
    // Any value but the empty one turns the colours off, "0" too.
    for (const std::string value : {"1", "0"}) {
      const Screen plain = PromptScreen(value, p.row, p.col, p.prompt, p.disk_full);
      EXPECT_EQ(plain.rows, coloured.rows) << p.name << ", NO_COLOR=" << value;
      EXPECT_EQ(plain.cursor_row, coloured.cursor_row) << p.name;
      EXPECT_EQ(plain.cursor_col, coloured.cursor_col) << p.name;
      EXPECT_FALSE(HasSgr(plain.raw)) << p.name << ", NO_COLOR=" << value;
      for (std::size_t i = 0; i < plain.cells.size(); ++i) {
        ASSERT_TRUE(InTheTerminalsOwnColours(plain.cells[i]))
            << p.name << ", NO_COLOR=" << value << ", row " << i / 80 + 1 << " column "
            << i % 80 + 1;
      }
    }
  }
}

TEST(NoColour, AnEmptyValueKeepsTheColours) {
  const Screen screen = PromptScreen("", 1, 1, "OCUPADO", false);
  EXPECT_TRUE(HasSgr(screen.raw));
  EXPECT_EQ(screen.cells[0].fg, 1);  // red
  EXPECT_EQ(screen.cells[0].bg, 4);  // blue
}

}  // namespace
}  // namespace kaldra::testing
