#include "console/terminal_view.h"

#include <thread>

namespace kaldra {
namespace {

constexpr auto kRefreshInterval = std::chrono::milliseconds(40);
// Up to this many unchanged cells are sent again rather than jumped over.
constexpr int kLongestCheapGap = 6;
constexpr int kChangesPerClockReading = 32;
constexpr int kTicksPerClockReading = 64;
// PC colour numbers 0 to 7 in the terminal's ANSI order.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendCursorMove(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

}  // namespace

TerminalView::TerminalView(Writer writer, Options options, GlyphTable glyphs)
    : writer_(std::move(writer)), options_(options), glyphs_(std::move(glyphs)) {}

std::string TerminalView::AttributeSequence(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string out = "\x1b[0;";
  if (attribute & 0x80) out += "5;";
  out +=
      std::to_string(foreground < 8 ? 30 + kAnsiOfPc[foreground] : 90 + kAnsiOfPc[foreground - 8]);
  out += ';';
  out += std::to_string(40 + kAnsiOfPc[background]);
  out += 'm';
  return out;
}

void TerminalView::Changed(const Console& console) {
  dirty_ = true;
  // In a burst of changes the clock is read only now and then; the first change after a
  // refresh always reads it, so a lone change is drawn as soon as the interval allows.
  if (++changes_unchecked_ < kChangesPerClockReading && changes_unchecked_ != 1) return;
  changes_unchecked_ = 1;
  RefreshIfDue(console);
}

void TerminalView::Tick(const Console& console) {
  // A change put off by the interval is drawn by a later step, however quiet the screen.
  if (!dirty_ || ++ticks_unchecked_ < kTicksPerClockReading) return;
  ticks_unchecked_ = 0;
  RefreshIfDue(console);
}

void TerminalView::RefreshIfDue(const Console& console) {
  if (options_.clock() - last_refresh_ >= kRefreshInterval) Refresh(console);
}

void TerminalView::Sync(const Console& console) {
  if (dirty_ || !shown_known_) Refresh(console);
}

bool TerminalView::GapIsPlain(const Console& console, int row, int from, int to) const {
  if (!options_.colour) return true;
  for (int col = from; col < to; ++col) {
    if (console.At(row, col).attribute != terminal_attribute_) return false;
  }
  return true;
}

void TerminalView::Refresh(const Console& console) {
  std::string out;
  if (!started_) {
    started_ = true;
    if (options_.linux_console) out += "\x1b[10;800]\x1b[11;250]";
  }
  const int rows = options_.rows < Console::kRows ? options_.rows : Console::kRows;
  const int cols = options_.cols < Console::kCols ? options_.cols : Console::kCols;
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const ScreenCell& cell = console.At(row, col);
      ScreenCell& shown = shown_[static_cast<std::size_t>((row - 1) * Console::kCols + col - 1)];
      if (shown_known_ && shown == cell) continue;
      if (terminal_row_ == row && terminal_col_ < col && col - terminal_col_ <= kLongestCheapGap &&
          GapIsPlain(console, row, terminal_col_, col)) {
        // Re-sending a few unchanged cells is shorter than a cursor move.
        for (int gap = terminal_col_; gap < col; ++gap)
          out += glyphs_[console.At(row, gap).character];
      } else if (terminal_row_ != row || terminal_col_ != col) {
        AppendCursorMove(out, row, col);
      }
      if (options_.colour && terminal_attribute_ != cell.attribute) {
        out += AttributeSequence(cell.attribute);
        terminal_attribute_ = cell.attribute;
      }
      out += glyphs_[cell.character];
      shown = cell;
      terminal_row_ = row;
      terminal_col_ = col + 1;
      // After the last column terminals differ in where the cursor stands: move it explicitly.
      if (col == cols) terminal_row_ = -1;
    }
  }
  shown_known_ = true;
  int row = console.CursorRow();
  int col = console.CursorCol() > Console::kCols ? Console::kCols : console.CursorCol();
  if (row > rows) row = rows;
  if (col > cols) col = cols;
  if (row >= 1 && col >= 1 && (terminal_row_ != row || terminal_col_ != col)) {
    AppendCursorMove(out, row, col);
    terminal_row_ = row;
    terminal_col_ = col;
  }
  dirty_ = false;
  changes_unchecked_ = 0;
  last_refresh_ = options_.clock();
  if (!out.empty()) writer_(out);
}

void TerminalView::Tone() {
  writer_("\a");
  if (options_.really_sleep) std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

void TerminalView::Finish(const Console& console) {
  Refresh(console);
  // Leave the drawing as it is; only the colour, and the Linux console's bell, go back to
  // what the shell had.
  if (options_.colour) writer_("\x1b[0m");
  if (options_.linux_console) writer_("\x1b[10]\x1b[11]");
}

}  // namespace kaldra
