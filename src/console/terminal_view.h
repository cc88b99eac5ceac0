// Shows the screen model on a real terminal with escape sequences and UTF-8 glyphs.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/glyph_table.h"

namespace kaldra {

// Draws only the cells that changed since the last refresh, and refreshes at a bounded rate,
// so a run of a hundred thousand progress counts writes little to the terminal. The terminal
// receives nothing but this view's own sequences and the glyphs of the cells.
class TerminalView : public ConsoleOutput {
 public:
  struct Options {
    int rows = Console::kRows;  // size of the terminal; cells outside it are never drawn
    int cols = Console::kCols;
    bool linux_console = false;  // set the bell to 800 Hz and 250 ms first
    // false (NO_COLOR): no colour or blink sequence at all; every cell keeps the terminal's
    // own colours, and the text and the cursor go where they go in colour.
    bool colour = true;
    bool really_sleep = true;  // the tone lasts 250 ms
    // Where the time comes from; tests hand in a clock of their own.
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
  };
  using Writer = std::function<void(std::string_view)>;

  TerminalView(Writer writer, Options options, GlyphTable glyphs = GlyphTable());

  void Changed(const Console& console) override;
  void Sync(const Console& console) override;
  void Tick(const Console& console) override;
  void Tone() override;
  void Finish(const Console& console) override;

  // The escape sequence that selects an attribute: blink, 16 foregrounds, 8 backgrounds.
  static std::string AttributeSequence(std::uint8_t attribute);

 private:
  void Refresh(const Console& console);
  // Refreshes when a change waits and the interval since the last refresh has passed.
  void RefreshIfDue(const Console& console);
  // Whether the cells from..to-1 of the row are already shown in the terminal's current colour.
  bool GapIsPlain(const Console& console, int row, int from, int to) const;

  Writer writer_;
  Options options_;
  GlyphTable glyphs_;
  std::array<ScreenCell, Console::kRows * Console::kCols> shown_{};
  bool shown_known_ = false;
  int terminal_row_ = -1;  // where the terminal's cursor stands; -1 when not known
  int terminal_col_ = -1;
  int terminal_attribute_ = -1;
  bool dirty_ = false;
  int changes_unchecked_ = 0;
  int ticks_unchecked_ = 0;
  std::chrono::steady_clock::time_point last_refresh_{};
  bool started_ = false;
};

}  // namespace kaldra
