// The 80 by 25 text screen of the program, with its keyboard and tone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/command_processor.h"
#include "platform/keyboard_input.h"

namespace kaldra {

class Console;

// Where the screen is shown: a real terminal, plain lines on a pipe, or nothing in tests.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // The screen changed; an output may bring itself up to date now or a little later.
  virtual void Changed(const Console&) {}
  // Whether Changed does anything: an output that follows the text events or shows the screen
  // only when synced says no, and is then spared a call at every change.
  virtual bool WantsChanges() const { return true; }
  // Brings the output fully up to date (before a key wait, a tone, the end of the run).
  virtual void Sync(const Console&) {}
  // Called between the steps of the run: a change still waiting may be shown now.
  virtual void Tick(const Console&) {}
  // Whether Tick does anything: an output that never shows late changes says no, and is then
  // spared a call between every two steps.
  virtual bool WantsTicks() const { return true; }
  // Whether the output must be told of a line that the next line written at the same place
  // covers before anything else is shown. An output of plain lines, which keeps only the last
  // of them anyway, says no, and is told only of the last line of such a run (a count).
  virtual bool SeesCoveredLines() const { return true; }
  // Sounds the 800 Hz, 250 ms tone and returns when it has ended.
  virtual void Tone() {}
  // The run is over: leave the screen showing what was drawn.
  virtual void Finish(const Console&) {}
  // Text events, for outputs that write plain lines instead of a screen. Put is called only
  // for outputs that want it.
  virtual bool WantsCharacters() const { return false; }
  // Words about what the screen shows (the file and the reason of a prompt), for an output of
  // plain lines; a screen shows only what the program draws on it.
  virtual void Noted(std::string_view /*text*/) {}
  // Characters shown from row, col on, all on that row.
  virtual void Put(int /*row*/, int /*col*/, std::string_view /*characters*/) {}
  virtual void LineEnded() {}
  virtual void CursorPlaced(int /*row*/, int /*col*/) {}
  virtual void Cleared() {}
};

struct ScreenCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const ScreenCell&) const = default;
};

// The screen model: cells of a code page 850 byte and an attribute, a cursor that may stand
// one past column 80, a text window of rows 1 to 24 that scrolls, and row 25 that never moves.
class Console final : public CommandConsole {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kWindowRows = 24;

  Console(ConsoleOutput& output, KeyboardInput& keyboard);

  // Every cell becomes a blank in the current colour; the cursor goes to row 1, column 1.
  void Clear();
  // Row 1 to 25, column 1 to 80; anything else fails with 5.
  void MoveCursor(int row, int col) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) FailPlacingCursor();
    row_ = row;
    col_ = col;
    Out().CursorPlaced(row, col);
    Changed();
  }
  // Foreground 0 to 31 (16 to 31 blink), background 0 to 15; out of range fails with 5.
  void SetColour(int foreground);
  void SetColour(int foreground, int background);
  // Writes text at the cursor; a text longer than the rest of the row starts on the next row
  // unless the cursor is in column 1. Control codes act instead of being shown.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {}) override;
  // MoveCursor(row, col), then WriteLine(text). The cells and the cursor change at once. On an
  // output that does not see covered lines, a line that fits its row on rows 1 to 23 and covers
  // the line written there just before waits until anything else happens on the screen, and a
  // later line at the same place takes its place: the output is told only of the last.
  void WriteLineAt(int row, int col, std::string_view text);
  // A number as one text: a blank or "-", the digits, one blank.
  void WriteNumber(long number);
  // The cursor goes to column 1 of the next row; on rows 24 and 25 the window scrolls.
  void LineEnd();
  void Beep();
  int WaitForKey();
  std::optional<int> LookForKey();
  void DiscardTypedKeys();
  // Words about what the screen shows, for the outputs that print them (code page 850 text).
  void Note(std::string_view text) { Out().Noted(text); }
  bool KeysAreInteractive() const { return keyboard_->IsInteractive(); }
  // Brings the shown screen up to date.
  void Sync() override;
  // Lets the shown screen catch up with changes that are waiting; cheap enough for every step.
  void Tick() {
    if (output_wants_ticks_) Out().Tick(*this);
  }
  // The run is over.
  void Finish();

  static std::string NumberText(long number);
  static std::uint8_t Attribute(int foreground, int background);

  const ScreenCell& At(int row, int col) const { return cells_[Index(row, col)]; }
  // The characters of a row as code page 850 bytes.
  std::string RowText(int row) const;
  int CursorRow() const { return row_; }
  // 81 after a character was written in column 80.
  int CursorCol() const { return col_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  std::uint8_t CurrentAttribute() const { return attribute_; }

 private:
  static std::size_t Index(int row, int col) {
    return static_cast<std::size_t>((row - 1) * kCols + (col - 1));
  }
  [[noreturn]] static void FailPlacingCursor();
  // Puts the characters of a text that fits the row into the cells from row, col on, in the
  // current colour; nothing else changes.
  void FillCells(int row, int col, std::string_view text);
  // Write for any text: control codes, a text longer than the rest of the row.
  void WriteMixed(std::string_view text);
  void PutCharacter(std::uint8_t c);
  // Puts the shown characters at the start of `text` that fit into the row; returns how many.
  std::size_t PutRun(std::string_view text);
  void WriteCharacter(std::uint8_t c);
  void BlankRows(int first, int last);
  void Scroll();
  // Tells the output that the screen changed, unless it ignores changes.
  void Changed() {
    if (output_wants_changes_) Out().Changed(*this);
  }

  // The output, told first of the line whose events wait, if any.
  ConsoleOutput& Out() {
    if (line_waits_) SendWaitingLine();
    last_line_row_ = 0;  // the output is told of something else
    return *output_;
  }
  void SendWaitingLine();

  ConsoleOutput* output_;
  KeyboardInput* keyboard_;
  bool output_wants_changes_;
  bool output_wants_characters_;
  bool output_wants_ticks_;
  std::array<ScreenCell, kRows * kCols> cells_{};
  int row_ = 1;
  int col_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = 0x07;  // Attribute(foreground_, background_), kept with them
  // Where WriteLineAt wrote the last thing the output was told of (row 0: something else), and
  // the line written over it there whose events the output has not been told yet.
  bool lines_may_wait_;
  int last_line_row_ = 0;
  int last_line_col_ = 0;
  bool line_waits_ = false;
  std::size_t waiting_size_ = 0;
  std::array<char, kCols> waiting_text_{};
};

}  // namespace kaldra
