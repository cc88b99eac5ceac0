#include "console/console.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "fake_console.h"

namespace kaldra::testing {
namespace {

struct Screen {
  RecordingOutput output;
  ScriptedKeyboard keyboard;
  Console console{output, keyboard};
  std::string Row(int row) const {
    std::string text = console.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST(Console, EightyCharacterLineFillsOneRowAndTheCursorGoesToTheNextRow) {
  Screen s;
  s.console.WriteLine(std::string(80, 'x'));
  EXPECT_EQ(s.Row(1), std::string(80, 'x'));
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.console.CursorRow(), 2);
  EXPECT_EQ(s.console.CursorCol(), 1);
}

TEST(Console, CursorStandsOnePastColumn80UntilTheNextCharacter) {
  Screen s;
  s.console.Write(std::string(80, 'x'));
  EXPECT_EQ(s.console.CursorRow(), 1);
  EXPECT_EQ(s.console.CursorCol(), 81);
  s.console.Write("");
  EXPECT_EQ(s.console.CursorRow(), 1);
  s.console.Write("y");
  EXPECT_EQ(s.Row(2), "y");
}

TEST(Console, TextLongerThanTheRestOfTheRowStartsOnTheNextRow) {
  Screen s;
  s.console.MoveCursor(5, 60);
  s.console.Write(std::string(30, 'a'));
  EXPECT_EQ(s.Row(5), "");
  EXPECT_EQ(s.Row(6), std::string(30, 'a'));
  // From column 1 a long text wraps character by character instead.
  s.console.MoveCursor(10, 1);
  s.console.Write(std::string(85, 'b'));
  EXPECT_EQ(s.Row(10), std::string(80, 'b'));
  EXPECT_EQ(s.Row(11), "bbbbb");
  // A text that exactly fits stays on the row.
  s.console.MoveCursor(12, 71);
  s.console.Write("0123456789");
  EXPECT_EQ(s.console.RowText(12).substr(70), "0123456789");
}

TEST(Console, LineEndOnRow24ScrollsTheWindowAndRow25StaysPut) {
  Screen s;
  s.console.MoveCursor(1, 1);
  s.console.Write("first");
  s.console.MoveCursor(2, 1);
  s.console.Write("second");
  s.console.MoveCursor(25, 1);
  s.console.Write("status");
  s.console.MoveCursor(24, 1);
  s.console.WriteLine("bottom");
  EXPECT_EQ(s.Row(1), "second");
  EXPECT_EQ(s.Row(23), "bottom");
  EXPECT_EQ(s.Row(24), "");
  EXPECT_EQ(s.Row(25), "status");
  EXPECT_EQ(s.console.CursorRow(), 24);
  // A line end on row 25 scrolls the window too and leaves the cursor on row 24.
  s.console.MoveCursor(25, 10);
  s.console.LineEnd();
  EXPECT_EQ(s.Row(22), "bottom");
  EXPECT_EQ(s.Row(25), "status");
  EXPECT_EQ(s.console.CursorRow(), 24);
}

TEST(Console, ClearPaintsTheCurrentBackgroundAndKeepsTheColour) {
  Screen s;
  s.console.SetColour(4, 1);
  s.console.Clear();
  for (const int row : {1, 13, 25}) {
    EXPECT_EQ(s.console.At(row, 1).attribute, 0x14);
    EXPECT_EQ(s.console.At(row, 80).attribute, 0x14);
  }
  EXPECT_EQ(s.console.CursorRow(), 1);
  s.console.SetColour(18);  // a foreground change keeps the background
  EXPECT_EQ(s.console.Background(), 1);
  s.console.Write("x");
  EXPECT_EQ(s.console.At(1, 1).attribute, 0x80 + 0x10 + 2);
}

TEST(Console, AttributeFormula) {
  EXPECT_EQ(Console::Attribute(18, 0), 0x82);
  EXPECT_EQ(Console::Attribute(14, 0), 0x0E);
  EXPECT_EQ(Console::Attribute(4, 1), 0x14);
  EXPECT_EQ(Console::Attribute(31, 15), 0x80 + 0x70 + 15);  // background 15 shows as 7
}

TEST(Console, OutOfRangePositionsAndColoursFailWith5) {
  Screen s;
  for (const auto& [row, col] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      s.console.MoveCursor(row, col);
      ADD_FAILURE() << row << "," << col;
    } catch (const StepFailure& failure) {
      EXPECT_EQ(failure.number, 5);
    }
  }
  EXPECT_THROW(s.console.SetColour(32), StepFailure);
  EXPECT_THROW(s.console.SetColour(7, 16), StepFailure);
  EXPECT_NO_THROW(s.console.MoveCursor(25, 80));
}

TEST(Console, ControlCodesActInsteadOfShowing) {
  Screen s;
  s.console.Write("a\tb");
  EXPECT_EQ(s.Row(1), "a       b");  // tab stop at column 9
  s.console.MoveCursor(2, 9);
  s.console.Write("\tc");  // at a tab stop: at least one blank
  EXPECT_EQ(s.console.RowText(2).substr(16, 1), "c");
  s.console.MoveCursor(3, 1);
  s.console.Write("x\ry\nz");
  EXPECT_EQ(s.Row(3), "x");
  EXPECT_EQ(s.Row(4), "y");
  EXPECT_EQ(s.Row(5), "z");
  s.console.Write("\x07");
  EXPECT_EQ(s.output.tones, 1);
  s.console.MoveCursor(6, 5);
  s.console.Write(
      "\x0b"
      "H");  // home
  EXPECT_EQ(s.console.RowText(1)[0], 'H');
  s.console.MoveCursor(7, 5);
  s.console.Write(
      "\x1c\x1c\x1d"
      "R\x1e"
      "U\x1f\x1f"
      "D");
  EXPECT_EQ(s.console.RowText(7).substr(5, 1), "R");
  EXPECT_EQ(s.console.RowText(6).substr(6, 1), "U");
  EXPECT_EQ(s.console.RowText(8).substr(7, 1), "D");
  // Everything else is a character of the code page, escape and 0x08 included.
  s.console.MoveCursor(9, 1);
  s.console.Write("\x1b[2J\x08\x7f\xa5");
  EXPECT_EQ(s.console.RowText(9).substr(0, 7), "\x1b[2J\x08\x7f\xa5");
  s.console.MoveCursor(10, 3);
  s.console.Write("\x0c");  // clears rows 1 to 24 only
  EXPECT_EQ(s.Row(9), "");
  EXPECT_EQ(s.console.CursorRow(), 1);
}

TEST(Console, NumbersHaveALeadingSignPlaceAndATrailingBlank) {
  EXPECT_EQ(Console::NumberText(62), " 62 ");
  EXPECT_EQ(Console::NumberText(0), " 0 ");
  EXPECT_EQ(Console::NumberText(-5), "-5 ");
}

}  // namespace
}  // namespace kaldra::testing
