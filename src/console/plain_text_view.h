// Shows the screen as plain lines when standard output is not a terminal (a pipe, a file, cron).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/glyph_table.h"

namespace kaldra {

// Every message becomes one line in the order written, without escape sequences and in UTF-8.
// A line written where the previous one was placed (a progress count) replaces it until
// something else is shown, so counts come out condensed to their last value. Lines of blanks
// that wipe a prompt are dropped, and trailing blanks are cut.
class PlainTextView : public ConsoleOutput {
 public:
  using Writer = std::function<void(std::string_view)>;
  explicit PlainTextView(Writer writer, bool really_sleep = true, GlyphTable glyphs = GlyphTable())
      : writer_(std::move(writer)), really_sleep_(really_sleep), glyphs_(std::move(glyphs)) {}

  void Sync(const Console&) override;
  void Tone() override;
  void Finish(const Console&) override;
  bool WantsCharacters() const override { return true; }
  bool WantsTicks() const override { return false; }
  bool WantsChanges() const override { return false; }
  bool SeesCoveredLines() const override { return false; }
  void Put(int row, int col, std::string_view characters) override;
  void LineEnded() override;
  void CursorPlaced(int row, int col) override;
  void Cleared() override;
  // A line of its own, indented, after what is shown so far.
  void Noted(std::string_view text) override;

 private:
  struct Line {
    std::string text;  // code page 850
    bool placed = false;
    int row = 0;
    int col = 0;
  };
  void Complete();
  void EmitHeld();
  void Emit(const Line& line);
  Line& Current() { return lines_[current_]; }
  Line& Held() { return lines_[1 - current_]; }

  Writer writer_;
  bool really_sleep_;
  GlyphTable glyphs_;
  // The line being written and the one held; a completed line becomes the held one by a change
  // of index, and both keep their storage for the lines after them.
  std::array<Line, 2> lines_;
  std::size_t current_ = 0;
  bool current_started_ = false;
  bool has_held_ = false;
  bool placed_ = false;
  int placed_row_ = 0;
  int placed_col_ = 0;
};

}  // namespace kaldra
