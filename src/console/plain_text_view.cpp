/*
 * Characters gather in the current line until a line end, a cursor move, a clear or a sync
 * completes it. The completed line is then held back, not written, so that a later one at the same
 * place can supersede it. Whatever rules that out writes the held line first, which keeps the
 * output in order.
 */
#include "console/plain_text_view.h"

#include <chrono>
#include <thread>
#include <utility>

namespace kaldra {

void PlainTextView::Put(int row, int col, std::string_view characters) {
  Line& current = Current();
  if (!current_started_) {
    current_started_ = true;
    current.placed = placed_ && placed_row_ == row && placed_col_ == col;
    current.row = row;
    current.col = col;
  }
  placed_ = false;
  current.text.append(characters);
}

void PlainTextView::CursorPlaced(int row, int col) {
  if (current_started_) Complete();
  placed_ = true;
  placed_row_ = row;
  placed_col_ = col;
}

void PlainTextView::LineEnded() {
  // Set even when nothing was put, so a bare line end yields an empty line.
  current_started_ = true;
  Complete();
}

void PlainTextView::Cleared() {
  if (current_started_) Complete();
  EmitHeld();
}

void PlainTextView::Complete() {
  current_started_ = false;
  placed_ = false;
  const Line& current = Current();
  const std::string& text = current.text;
  // A dropped wipe leaves the held line replaceable.
  const bool wipe =
      !text.empty() && text.front() == ' ' && text.find_first_not_of(' ') == std::string::npos;
  if (!wipe) {
    const Line& held = Held();
    // With "10" held from row 5, column 1, a "20" placed there takes over unwritten; at row 6,
    // "10" goes out first.
    if (has_held_ &&
        !(current.placed && held.placed && current.row == held.row && current.col == held.col)) {
      EmitHeld();
    }
    current_ = 1 - current_;
    has_held_ = true;
  }
  Line& next = Current();
  next.text.clear();
  next.placed = false;
}

void PlainTextView::EmitHeld() {
  if (!has_held_) return;
  has_held_ = false;
  Emit(Held());
}

void PlainTextView::Emit(const Line& line) {
  std::string_view text = line.text;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out;
  for (const char c : text) out += glyphs_[static_cast<std::uint8_t>(c)];
  out.push_back('\n');
  writer_(out);
}

void PlainTextView::Sync(const Console&) {
  // A prompt shows before the program waits, even without its line end.
  if (current_started_ && !Current().text.empty()) Complete();
  // Once written, a count can't be replaced by the next.
  EmitHeld();
}

void PlainTextView::Noted(std::string_view text) {
  if (current_started_ && !Current().text.empty()) Complete();
  EmitHeld();
  Line note;
  note.text = "  (";
  note.text.append(text).append(")");
  Emit(note);
}

void PlainTextView::Tone() {
  if (really_sleep_) std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

void PlainTextView::Finish(const Console& console) { Sync(console); }

}  // namespace kaldra
