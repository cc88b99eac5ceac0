#include "console/plain_text_view.h"

#include <chrono>
#include <thread>
#include <utility>

namespace kaldra {

void PlainTextView::Put(int row, int col, std::string_view characters) {
  if (!current_started_) {
    current_started_ = true;
    current_.placed = placed_ && placed_row_ == row && placed_col_ == col;
    current_.row = row;
    current_.col = col;
  }
  placed_ = false;
  current_.text.append(characters);
}

void PlainTextView::CursorPlaced(int row, int col) {
  if (current_started_) Complete();
  placed_ = true;
  placed_row_ = row;
  placed_col_ = col;
}

void PlainTextView::LineEnded() {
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
  const bool wipe =
      !current_.text.empty() && current_.text.find_first_not_of(' ') == std::string::npos;
  if (!wipe) {
    if (has_held_ && !(current_.placed && held_.placed && current_.row == held_.row &&
                       current_.col == held_.col)) {
      EmitHeld();
    }
    // Swapped, not moved: both lines keep their storage for the next ones.
    held_.text.swap(current_.text);
    std::swap(held_.placed, current_.placed);
    std::swap(held_.row, current_.row);
    std::swap(held_.col, current_.col);
    has_held_ = true;
  }
  current_.text.clear();
  current_.placed = false;
}

void PlainTextView::EmitHeld() {
  if (!has_held_) return;
  has_held_ = false;
  Emit(held_);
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
  if (current_started_ && !current_.text.empty()) Complete();
  EmitHeld();
}

void PlainTextView::Noted(std::string_view text) {
  if (current_started_ && !current_.text.empty()) Complete();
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
