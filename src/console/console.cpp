#include "console/console.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/bytes.h"
#include "base/failure.h"
#include "base/joined.h"
#include "base/text_rules.h"

namespace kaldra {
namespace {
// The codes that act instead of being shown: bit c is set for the codes 7, 9 to 13 and 28 to 31.
constexpr std::uint32_t kActingCodes = (1u << 7) | (0x1Fu << 9) | (0xFu << 28);
constexpr bool Acts(std::uint8_t c) { return c < 32 && ((kActingCodes >> c) & 1u) != 0; }
// Whether no character of the text is below 32, so that none of them acts.
bool IsShownRun(std::string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    if (text.size() >= 8 && text.size() <= 16) {
      // Most lines written at a place are this short (the progress line is 11 characters): two
      // loads of eight that may overlap, and no call. A byte below 32 borrows in the subtraction
      // and sets its top bit, as in FindByteBelow; here only whether there is one counts.
      constexpr std::uint64_t kEachByte = 0x0101010101010101u;
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, text.data(), sizeof head);
      std::memcpy(&tail, text.data() + text.size() - sizeof tail, sizeof tail);
      const std::uint64_t below =
          ((head - 32 * kEachByte) & ~head) | ((tail - 32 * kEachByte) & ~tail);
      return (below & (0x80 * kEachByte)) == 0;
    }
  }
  return FindByteBelow<32>(text, 0) == std::string_view::npos;
}
}  // namespace

Console::Console(ConsoleOutput& output, KeyboardInput& keyboard)
    : output_(&output),
      keyboard_(&keyboard),
      output_wants_changes_(output.WantsChanges()),
      output_wants_characters_(output.WantsCharacters()),
      output_wants_ticks_(output.WantsTicks()),
      lines_may_wait_(!output.SeesCoveredLines() && !output_wants_changes_ &&
                      !output_wants_ticks_) {}

std::uint8_t Console::Attribute(int foreground, int background) {
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink + 16 * (background % 8) + foreground % 16);
}

std::string Console::NumberText(long number) {
  return Joined({number < 0 ? "-" : " ", std::to_string(number < 0 ? -number : number), " "});
}

void Console::BlankRows(int first, int last) {
  const ScreenCell blank{' ', CurrentAttribute()};
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(Index(first, 1)),
            cells_.begin() + static_cast<std::ptrdiff_t>(Index(last, kCols) + 1), blank);
}

void Console::Clear() {
  BlankRows(1, kRows);
  row_ = 1;
  col_ = 1;
  Out().Cleared();
  Changed();
}

void Console::FailPlacingCursor() {
  throw StepFailure{error::kIllegalFunctionCall, "placing the cursor"};
}

void Console::SetColour(int foreground) { SetColour(foreground, background_); }

void Console::SetColour(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw StepFailure{error::kIllegalFunctionCall, "setting the colour"};
  }
  foreground_ = foreground;
  background_ = background;
  attribute_ = Attribute(foreground, background);
}

void Console::Scroll() {
  for (std::size_t i = 0; i < Index(kWindowRows - 1, kCols) + 1; ++i) cells_[i] = cells_[i + kCols];
  BlankRows(kWindowRows, kWindowRows);
}

void Console::LineEnd() {
  if (row_ >= kWindowRows) {
    Scroll();
    row_ = kWindowRows;
  } else {
    ++row_;
  }
  col_ = 1;
  Out().LineEnded();
  Changed();
}

void Console::PutCharacter(std::uint8_t c) {
  if (col_ > kCols) LineEnd();
  cells_[Index(row_, col_)] = ScreenCell{c, CurrentAttribute()};
  if (output_wants_characters_)
    Out().Put(row_, col_, std::string_view(reinterpret_cast<const char*>(&c), 1));
  ++col_;
}

std::size_t Console::PutRun(std::string_view text) {
  // Characters that are shown go into the row in one sweep, up to its end.
  if (col_ > kCols) LineEnd();
  const auto room = static_cast<std::size_t>(kCols - col_ + 1);
  const std::size_t limit = text.size() < room ? text.size() : room;
  const std::uint8_t attribute = CurrentAttribute();
  ScreenCell* cell = &cells_[Index(row_, col_)];
  std::size_t length = 0;
  for (; length < limit; ++length) {
    const auto c = static_cast<std::uint8_t>(text[length]);
    if (Acts(c)) break;
    cell[length] = ScreenCell{c, attribute};
  }
  if (output_wants_characters_) Out().Put(row_, col_, text.substr(0, length));
  col_ += static_cast<int>(length);
  return length;
}

void Console::WriteCharacter(std::uint8_t c) {
  switch (c) {
    case 7:
      Beep();
      break;
    case 9:
      do {
        PutCharacter(' ');
      } while ((col_ - 1) % 8 != 0 && col_ <= kCols);
      break;
    case 10:
    case 13:
      LineEnd();
      break;
    case 11:
      row_ = 1;
      col_ = 1;
      Out().CursorPlaced(row_, col_);
      break;
    case 12:
      BlankRows(1, kWindowRows);
      row_ = 1;
      col_ = 1;
      Out().Cleared();
      break;
    case 28:
      if (col_ < kCols) ++col_;
      Out().CursorPlaced(row_, col_);
      break;
    case 29:
      if (col_ > 1) --col_;
      Out().CursorPlaced(row_, col_);
      break;
    case 30:
      if (row_ > 1) --row_;
      Out().CursorPlaced(row_, col_);
      break;
    case 31:
      if (row_ < kWindowRows) ++row_;
      Out().CursorPlaced(row_, col_);
      break;
    default:
      PutCharacter(c);
  }
}

void Console::FillCells(int row, int col, std::string_view text) {
  // A text never lies in the cells: the loop need not read each byte again after every cell
  // it writes.
  const char* __restrict shown = text.data();
  ScreenCell* __restrict cell = &cells_[Index(row, col)];
  const std::uint8_t attribute = attribute_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    cell[i].character = static_cast<std::uint8_t>(shown[i]);
    cell[i].attribute = attribute;
  }
}

void Console::Write(std::string_view text) {
  const auto space_left = static_cast<std::size_t>(kCols - col_ + 1);
  if (text.size() <= space_left && !text.empty() && IsShownRun(text)) {
    // The common case, a few shown characters that fit the row: what WriteMixed does with
    // them, in one sweep without the per-character tests.
    FillCells(row_, col_, text);
    if (output_wants_characters_) Out().Put(row_, col_, text);
    col_ += static_cast<int>(text.size());
    Changed();
    return;
  }
  WriteMixed(text);
}

void Console::WriteMixed(std::string_view text) {
  const auto space_left = static_cast<std::size_t>(kCols - col_ + 1);
  if (text.size() > space_left && col_ != 1) LineEnd();
  while (!text.empty()) {
    const auto c = static_cast<std::uint8_t>(text.front());
    if (Acts(c)) {
      WriteCharacter(c);
      text.remove_prefix(1);
    } else {
      text.remove_prefix(PutRun(text));
    }
  }
  Changed();
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

void Console::WriteLineAt(int row, int col, std::string_view text) {
  // A line that fits its row (no wrap, no scroll, no control code) and is not blanks that wipe
  // a line may wait. The output keeps only the last of the lines written one over another at
  // a place; so a line written over the one it was last told of, or over the one waiting,
  // waits in its turn, and the output learns only of the last of them.
  const bool may_wait =
      lines_may_wait_ && row >= 1 && row < kWindowRows && col >= 1 && !text.empty() &&
      text.size() <= static_cast<std::size_t>(kCols - col + 1) && IsShownRun(text) &&
      (text.front() != ' ' || text.find_first_not_of(' ') != std::string_view::npos);
  if (!may_wait || row != last_line_row_ || col != last_line_col_) {
    MoveCursor(row, col);
    WriteLine(text);
    if (may_wait) {
      last_line_row_ = row;
      last_line_col_ = col;
    }
    return;
  }
  line_waits_ = true;
  waiting_size_ = text.size();
  CopyBytes(waiting_text_.data(), text);
  FillCells(row, col, text);
  row_ = row + 1;  // where WriteLine's line end leaves the cursor
  col_ = 1;
}

void Console::SendWaitingLine() {
  // The events MoveCursor and WriteLine give such a line on an output that wants no changes.
  line_waits_ = false;
  output_->CursorPlaced(last_line_row_, last_line_col_);
  if (output_wants_characters_) {
    output_->Put(last_line_row_, last_line_col_,
                 std::string_view(waiting_text_.data(), waiting_size_));
  }
  output_->LineEnded();
}

void Console::WriteNumber(long number) { Write(NumberText(number)); }

void Console::Beep() {
  Out().Sync(*this);
  Out().Tone();
}

int Console::WaitForKey() {
  Out().Sync(*this);
  return keyboard_->WaitForKey();
}

std::optional<int> Console::LookForKey() {
  Out().Sync(*this);
  return keyboard_->LookForKey();
}

void Console::DiscardTypedKeys() { keyboard_->DiscardTypedKeys(); }

void Console::Sync() { Out().Sync(*this); }

void Console::Finish() { Out().Finish(*this); }

std::string Console::RowText(int row) const {
  std::string text;
  for (int col = 1; col <= kCols; ++col) text.push_back(static_cast<char>(At(row, col).character));
  return text;
}

}  // namespace kaldra
