#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Writes down every call the console makes to its output, with where the cursor stands at each
// change (a terminal draws what the screen holds then).
class CallLog : public ConsoleOutput {
 public:
  std::vector<std::string> calls;
  bool WantsCharacters() const override { return true; }
  void Changed(const Console& console) override {
    calls.push_back("changed " + std::to_string(console.CursorRow()) + "," +
                    std::to_string(console.CursorCol()));
  }
  void Put(int row, int col, std::string_view characters) override {
    calls.push_back("put " + std::to_string(row) + "," + std::to_string(col) + " " +
                    std::string(characters));
  }
  void LineEnded() override { calls.push_back("line end"); }
  void CursorPlaced(int row, int col) override {
    calls.push_back("placed " + std::to_string(row) + "," + std::to_string(col));
  }
  void Cleared() override { calls.push_back("cleared"); }
};

struct WriteCase {
  int row;
  int col;
  std::string text;
  bool line_end;
};

struct WriteOutcome {
  std::vector<std::string> rows;
  std::vector<ScreenCell> cells;
  std::vector<std::string> calls;
};

// Every row holds text in two colours; then `text` is written at row, col (and the line ended
// when asked) and a "y" after it, so that a cursor one past column 80 shows.
WriteOutcome Written(const WriteCase& c) {
  CallLog log;
  ScriptedKeyboard keyboard;
  Console console{log, keyboard};
  for (int row = 1; row <= Console::kRows; ++row) {
    console.MoveCursor(row, 1);
    console.Write("row " + std::to_string(row) + std::string(70, '.'));
  }
  console.SetColour(14, 1);
  log.calls.clear();
  console.MoveCursor(c.row, c.col);
  if (c.line_end) {
    console.WriteLine(c.text);
  } else {
    console.Write(c.text);
  }
  console.Write("y");
  WriteOutcome outcome;
  for (int row = 1; row <= Console::kRows; ++row) outcome.rows.push_back(console.RowText(row));
  for (int row = 1; row <= Console::kRows; ++row) {
    for (int col = 1; col <= Console::kCols; ++col) outcome.cells.push_back(console.At(row, col));
  }
  outcome.calls = log.calls;
  return outcome;
}

void Replace(std::string& text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
}

// A text of shown characters that fits the row takes a short way into the cells; a byte below
// 32 that is shown all the same (0x01) sends the same text the general way. Both must give the
// same screen and the same calls to the output, whatever the byte's place.
TEST(Console, ShownTextThatFitsTheRowComesOutAsThroughTheGeneralWay) {
  std::vector<WriteCase> cases = {
      {22, 60, "Area      1", true},  // the progress count
      {5, 70, "Area     12", false},  // reaches column 80: the cursor stands past it
      {5, 70, "Area     12", true},   // the same, then a line end
      {5, 71, "Area     12", false},  // one too long: starts on the next row
      {24, 71, "0123456789", true},   // column 80 of row 24, then the window scrolls
      {25, 61, "\xA5\x80\xFF \x9F~\x7F!abcdefghijkl", true},  // row 25, bytes of 128 and up
      {1, 1, std::string(80, 'w'), false},                    // a whole row
      {3, 1, std::string(85, 'w'), true},                     // longer than a row, from column 1
  };
  for (std::size_t size = 1; size <= 17; ++size) {
    cases.push_back({10, 64, std::string("Area \xA0 2020  9999~!").substr(0, size), false});
  }
  for (const WriteCase& c : cases) {
    for (std::size_t at = 0; at < c.text.size(); ++at) {
      WriteCase shown = c;
      shown.text[at] = 'X';
      WriteCase general = c;
      general.text[at] = '\x01';
      const WriteOutcome expected = Written(shown);
      WriteOutcome outcome = Written(general);
      for (std::string& row : outcome.rows) Replace(row, '\x01', 'X');
      for (ScreenCell& cell : outcome.cells) {
        if (cell.character == 0x01) cell.character = 'X';
      }
      for (std::string& call : outcome.calls) Replace(call, '\x01', 'X');
      const std::string where = c.text + " at " + std::to_string(c.row) + "," +
                                std::to_string(c.col) + ", byte " + std::to_string(at);
      EXPECT_EQ(outcome.rows, expected.rows) << where;
      EXPECT_TRUE(outcome.cells == expected.cells) << where;
      EXPECT_EQ(outcome.calls, expected.calls) << where;
    }
  }
}

// The same comparison cannot see a code that acts but is taken for a shown character, in a
// text that fits: a line feed at every place of texts of 1 to 17 characters must end the line.
TEST(Console, ALineFeedAnywhereInAShortTextEndsTheLine) {
  for (std::size_t size = 1; size <= 17; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      Screen s;
      std::string text(size, '#');
      text[at] = '\n';
      s.console.MoveCursor(10, 50);
      s.console.Write(text);
      const std::string where =
          std::to_string(size) + " characters, line feed " + std::to_string(at);
      EXPECT_EQ(s.console.RowText(10).substr(49, size),
                std::string(at, '#') + std::string(size - at, ' '))
          << where;
      EXPECT_EQ(s.Row(11), std::string(size - at - 1, '#')) << where;
      EXPECT_EQ(s.console.CursorRow(), 11) << where;
      EXPECT_EQ(s.console.CursorCol(), static_cast<int>(size - at)) << where;
    }
  }
}

}  // namespace
}  // namespace kaldra::testing
