// The two ways the screen is shown: a terminal drawn with escape sequences, or plain lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/plain_text_view.h"
#include "console/terminal_view.h"
#include "fake_console.h"
#include "terminal_bytes.h"

namespace kaldra::testing {
namespace {

std::string Progress(long count) {
  std::string digits = std::to_string(count);
  return "Area " + std::string(6 - digits.size(), ' ') + digits;
}

struct Terminal {
  std::string bytes;
  ScriptedKeyboard keyboard;
  TerminalView view;
  Console console{view, keyboard};
  explicit Terminal(TerminalView::Options options = {})
      : view([this](std::string_view b) { bytes += b; }, WithoutSleep(options)) {}
  static TerminalView::Options WithoutSleep(TerminalView::Options options) {
    options.really_sleep = false;
    return options;
  }
};

// What a terminal shows after these bytes: cursor moves, colours ignored, one cell per glyph.
std::vector<std::string> Replay(const std::string& bytes, int rows = 25, int cols = 80) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows),
                                  std::string(static_cast<std::size_t>(cols), '.'));
  int row = 1, col = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b) {
      const std::size_t end = bytes.find_first_of("Hm]", i);
      if (bytes[end] == 'H') std::sscanf(bytes.c_str() + i, "\x1b[%d;%dH", &row, &col);
      i = end + 1;
      continue;
    }
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (col <= cols)
      screen[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] =
          c < 0x80 ? bytes[i] : '*';
    ++col;
    i += length;
  }
  return screen;
}

// The bytes with the view's own sequences taken out: CSI ... H or m, and the Linux console's
// bell settings ESC [ 1x ; n ].
std::string WithoutSequences(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      const std::size_t end = bytes.find_first_of("Hm]", i + 2);
      if (end != std::string::npos && bytes.find_first_not_of("0123456789;", i + 2) == end) {
        i = end;
        continue;
      }
    }
    text.push_back(bytes[i]);
  }
  return text;
}

// Every cursor move the bytes hold, as row and column.
std::vector<std::pair<int, int>> CursorMoves(const std::string& bytes) {
  std::vector<std::pair<int, int>> moves;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    int row = 0, col = 0;
    char final = 0;
    if (std::sscanf(bytes.c_str() + at, "\x1b[%d;%d%c", &row, &col, &final) == 3 && final == 'H') {
      moves.emplace_back(row, col);
    }
  }
  return moves;
}

TEST(TerminalView, ColoursBecomeSgrSequences) {
  EXPECT_EQ(TerminalView::AttributeSequence(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(TerminalView::AttributeSequence(0x14), "\x1b[0;31;44m");    // red on blue
  EXPECT_EQ(TerminalView::AttributeSequence(0x82), "\x1b[0;5;32;40m");  // blinking green
  EXPECT_EQ(TerminalView::AttributeSequence(0x0E), "\x1b[0;93;40m");    // yellow
  EXPECT_EQ(TerminalView::AttributeSequence(0x68), "\x1b[0;90;43m");    // dark grey on brown
}

TEST(TerminalView, TextFromFilesNeverReachesTheTerminalAsControlCodes) {
  Terminal t;
  t.console.Clear();
  t.console.Write("\x1b]0;owned\x07\x1b[2J\x08\x7f\x9b\xa5");
  t.console.Sync();
  std::string text = WithoutSequences(t.bytes);
  // The BEL inside the text acts: it is the view's own tone, sent once.
  ASSERT_EQ(std::count(text.begin(), text.end(), '\a'), 1);
  text.erase(std::remove(text.begin(), text.end(), '\a'), text.end());
  for (const char c : text) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 0x7f) << static_cast<int>(c);
  }
  EXPECT_NE(text.find("←]0;owned"), std::string::npos);
  EXPECT_NE(text.find("←[2J◘⌂øÑ"), std::string::npos);
}

TEST(TerminalView, AHundredThousandProgressCountsWriteLittle) {
  Terminal t;
  t.console.Clear();
  for (long count = 1; count <= 100000; ++count) {
    t.console.MoveCursor(22, 60);
    t.console.WriteLine(Progress(count));
  }
  t.console.Finish();
  EXPECT_LT(t.bytes.size(), 64u * 1024u);
  // What the terminal shows at the end is the model's screen, the last count included.
  EXPECT_EQ(Replay(t.bytes)[21].substr(59, 11), "Area 100000");
}

TEST(TerminalView, AChangePutOffByTheIntervalIsDrawnByALaterStepEvenWhenTheScreenStaysQuiet) {
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  Terminal t({.clock = [&] { return now; }});
  t.console.Clear();  // drawn at once: nothing was drawn before
  now += std::chrono::milliseconds(1);
  t.console.Write("LEYENDO");  // too soon after the last refresh: put off
  EXPECT_EQ(WithoutSequences(t.bytes).find("LEYENDO"), std::string::npos);
  now += std::chrono::milliseconds(100);
  for (int step = 0; step < 100; ++step) t.console.Tick();  // long quiet work, step by step
  EXPECT_EQ(Replay(t.bytes)[0].substr(0, 7), "LEYENDO");
}

TEST(TerminalView, OnlyChangedCellsAreDrawnAgain) {
  Terminal t;
  t.console.Clear();
  t.console.Write("hola");
  t.console.Sync();
  t.bytes.clear();
  t.console.MoveCursor(1, 1);
  t.console.Write("hoja");
  t.console.Sync();
  EXPECT_EQ(WithoutSequences(t.bytes), "j");
}

TEST(TerminalView, NothingIsDrawnOutsideASmallerTerminal) {
  Terminal t({.rows = 10, .cols = 40});
  t.console.Clear();
  t.console.MoveCursor(20, 70);
  t.console.Write("fuera");
  t.console.Finish();
  ASSERT_FALSE(CursorMoves(t.bytes).empty());
  for (const auto& [row, col] : CursorMoves(t.bytes)) {
    EXPECT_LE(row, 10);
    EXPECT_LE(col, 40);
  }
  EXPECT_EQ(WithoutSequences(t.bytes).find("fuera"), std::string::npos);
}

TEST(TerminalView, LinuxConsoleBellIsSetTo800HzFor250ms) {
  Terminal t({.linux_console = true});
  t.console.Beep();
  EXPECT_EQ(t.bytes.rfind("\x1b[10;800]\x1b[11;250]", 0), 0u);
  EXPECT_EQ(t.bytes.back(), '\a');
}

TEST(TerminalView, WithoutColourTheSameScreenIsDrawnWithNoSgrSequence) {
  // Colour changes inside a row and between rows, a blinking prompt, the end of the run.
  const auto draw = [](Console& console) {
    console.Clear();
    console.SetColour(4, 1);  // red on blue
    console.Write("OCUPADO");
    console.SetColour(7, 0);
    console.Write(" a ");
    console.SetColour(14);  // yellow
    console.Write("b");
    console.MoveCursor(23, 4);
    console.SetColour(18);  // blinking green
    console.WriteLine("DISCO LLENO PONER OTRO Y REPETIR COPIA");
    console.Finish();
  };
  Terminal coloured;
  draw(coloured.console);
  Terminal plain({.colour = false});
  draw(plain.console);
  ASSERT_TRUE(HasSgr(coloured.bytes));
  EXPECT_FALSE(HasSgr(plain.bytes)) << plain.bytes;
  EXPECT_EQ(Replay(plain.bytes), Replay(coloured.bytes));
  EXPECT_EQ(CursorMoves(plain.bytes).back(), CursorMoves(coloured.bytes).back());
}

struct Plain {
  std::string out;
  ScriptedKeyboard keyboard;
  PlainTextView view{[this](std::string_view b) { out += b; }, false};
  Console console{view, keyboard};
};

TEST(PlainTextView, ProgressCountsAreCondensedToTheirLastValue) {
  Plain p;
  p.console.Clear();
  p.console.WriteLine("   LEYENDO CONFIGURACION");
  p.console.WriteLine("   GENERANDO MSGAREA PARA MAXIMUS 3.*");
  for (long count = 1; count <= 500; ++count) {
    p.console.MoveCursor(22, 60);
    p.console.WriteLine(Progress(count));
  }
  p.console.Clear();
  p.console.WriteLine(
      "   A\xA5"
      "ADIENDO DESCRIPCIONES");
  p.console.Finish();
  EXPECT_EQ(p.out,
            "   LEYENDO CONFIGURACION\n"
            "   GENERANDO MSGAREA PARA MAXIMUS 3.*\n"
            "Area    500\n"
            "   AÑADIENDO DESCRIPCIONES\n");
}

TEST(PlainTextView, PromptsShowBeforeTheWaitAndWipesAreDropped) {
  Plain p;
  p.keyboard.keys = {'x'};
  p.keyboard.on_wait = [&] { EXPECT_EQ(p.out, "CERRAR PALANCA DISCO Y PULSAR TECLA\n"); };
  p.console.MoveCursor(23, 2);
  p.console.WriteLine("CERRAR PALANCA DISCO Y PULSAR TECLA");
  p.console.WaitForKey();
  p.console.MoveCursor(23, 1);
  p.console.WriteLine(std::string(39, ' '));
  p.console.WriteLine("");  // an empty line is kept: the help has them
  p.console.Finish();
  EXPECT_EQ(p.out, "CERRAR PALANCA DISCO Y PULSAR TECLA\n\n");
}

TEST(PlainTextView, APromptOrANoteInTheMiddleOfTheCountComesAfterTheCountSoFar) {
  Plain p;
  p.keyboard.keys = {'x'};
  p.keyboard.on_wait = [&] { EXPECT_EQ(p.out, "Area    300\nDISCO LLENO\n"); };
  for (long count = 1; count <= 300; ++count) {
    p.console.MoveCursor(22, 60);
    p.console.WriteLine(Progress(count));
  }
  p.console.MoveCursor(23, 2);
  p.console.WriteLine("DISCO LLENO");
  p.console.WaitForKey();
  p.console.MoveCursor(23, 1);
  p.console.WriteLine(std::string(39, ' '));
  p.console.Note("MSGAREA.PRO");
  for (long count = 301; count <= 400; ++count) {
    p.console.MoveCursor(22, 60);
    p.console.WriteLine(Progress(count));
  }
  // A count not yet ended by its line end shows when the screen is brought up to date.
  p.console.MoveCursor(22, 60);
  p.console.Write(Progress(401));
  p.console.Beep();
  p.console.MoveCursor(23, 2);
  p.console.WriteLine("ERROR");
  p.console.Finish();
  EXPECT_EQ(p.out, "Area    300\nDISCO LLENO\n  (MSGAREA.PRO)\nArea    401\nERROR\n");
}

// A plain-text view told of every line, covered or not: what the console must come to.
class PlainTextViewOfEveryLine : public PlainTextView {
 public:
  using PlainTextView::PlainTextView;
  bool SeesCoveredLines() const override { return true; }
};

TEST(PlainTextView, LinesWrittenAtAPlaceComeOutAsIfTheOutputSawEveryOne) {
  // The console holds back the events of a line written at a place and drops them when the
  // next one covers it: the plain lines, the cells and the cursor must be those of an output
  // told of every line, after every step of every script.
  using Script = std::vector<std::function<void(Console&)>>;
  const auto at = [](int row, int col, std::string text) {
    return [=](Console& c) { c.WriteLineAt(row, col, text); };
  };
  const auto count = [&](int row, int col, long from, long to) {
    return [=](Console& c) {
      for (long n = from; n <= to; ++n) c.WriteLineAt(row, col, Progress(n));
    };
  };
  const std::vector<Script> scripts = {
      {count(22, 60, 1, 50)},
      {count(22, 60, 1, 5), at(20, 1, "X.CFG:3 AREA SIN TAG"), count(22, 60, 6, 9)},
      {count(22, 60, 1, 5), at(22, 60, "           "), count(22, 60, 6, 7)},  // a wipe
      {at(22, 60, "abcdef"), at(22, 60, "abc"), at(22, 60, "abcdefgh"), at(22, 61, "z")},
      {count(22, 60, 1, 3), [](Console& c) { c.WaitForKey(); }, count(22, 60, 4, 5),
       [](Console& c) { c.Note("MSGAREA.PRO"); }, count(22, 60, 6, 6), [](Console& c) { c.Beep(); },
       count(22, 60, 7, 8), [](Console& c) { c.SetColour(14); }, count(22, 60, 9, 9),
       [](Console& c) { c.Write("sigue"); }, [](Console& c) { c.LineEnd(); }, count(22, 60, 10, 11),
       [](Console& c) { c.Clear(); }, count(22, 60, 12, 13),
       [](Console& c) { c.MoveCursor(5, 5); }},
      {at(23, 1, "fila 23"), at(23, 1, "otra"), at(24, 1, "fila 24"), at(24, 1, "y 24"),
       at(25, 1, "fila 25"), at(25, 1, "y 25"), at(1, 75, "demasiado larga"), at(1, 75, "cabe!!"),
       at(2, 1, "con\ttab"), at(2, 1, "con\acampana"), at(3, 1, ""), at(3, 1, "tras vacia"),
       at(4, 1, std::string(80, 'x')), at(4, 1, "\xA5\xA4")},
  };
  for (std::size_t n = 0; n < scripts.size(); ++n) {
    std::string held_out;
    std::string every_out;
    ScriptedKeyboard held_keys;
    ScriptedKeyboard every_keys;
    held_keys.keys = {'x'};
    every_keys.keys = {'x'};
    PlainTextView held_view{[&](std::string_view b) { held_out += b; }, false};
    PlainTextViewOfEveryLine every_view{[&](std::string_view b) { every_out += b; }, false};
    Console held{held_view, held_keys};
    Console every{every_view, every_keys};
    for (std::size_t step = 0; step < scripts[n].size(); ++step) {
      scripts[n][step](held);
      scripts[n][step](every);
      for (int row = 1; row <= Console::kRows; ++row) {
        for (int col = 1; col <= Console::kCols; ++col) {
          ASSERT_EQ(held.At(row, col), every.At(row, col))
              << "script " << n << " step " << step << " at " << row << "," << col;
        }
      }
      ASSERT_EQ(held.CursorRow(), every.CursorRow()) << "script " << n << " step " << step;
      ASSERT_EQ(held.CursorCol(), every.CursorCol()) << "script " << n << " step " << step;
      EXPECT_EQ(held_out, every_out) << "script " << n << " step " << step;
    }
    held.Finish();
    every.Finish();
    EXPECT_EQ(held_out, every_out) << "script " << n;
  }
}

TEST(PlainTextView, LinesThatFollowEachOtherAreNeverMerged) {
  Plain p;
  p.console.MoveCursor(24, 1);
  p.console.WriteLine("uno");  // after row 24 every line starts at row 24, column 1
  p.console.WriteLine("dos");
  p.console.Write("tres \x1b[31m\t|");
  p.console.Finish();
  EXPECT_EQ(p.out, "uno\ndos\ntres ←[31m      |\n");
}

}  // namespace
}  // namespace kaldra::testing

namespace kaldra::testing {
namespace {

TEST(GlyphTable, SingleByteCharsetsGetTheirOwnCharactersOrAPlainSubstitute) {
  // A Latin-1 terminal: accented letters map, box drawings and PC symbols do not.
  const GlyphTable latin1([](std::string_view glyph) -> std::string {
    if (glyph == "Ñ") return "\xD1";
    if (glyph == "→") return "->";    // more than one cell
    if (glyph == "¢") return "\x9B";  // would be a C1 control (CSI)
    return {};
  });
  EXPECT_EQ(latin1[0xA5], "\xD1");
  EXPECT_EQ(latin1[0xC4], "?");  // ─
  EXPECT_EQ(latin1[0x1A], "?");
  EXPECT_EQ(latin1[0xBD], "?");
  EXPECT_EQ(latin1['A'], "A");
  EXPECT_EQ(latin1[0x00], " ");
  for (int byte = 0; byte < 256; ++byte) {
    const auto c = static_cast<unsigned char>(latin1[static_cast<std::uint8_t>(byte)][0]);
    EXPECT_TRUE(c >= 32 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << byte;
  }
}

TEST(GlyphTable, Utf8GlyphsCarryNoControlCodes) {
  const GlyphTable utf8;
  for (int byte = 0; byte < 256; ++byte) {
    for (const char c : utf8[static_cast<std::uint8_t>(byte)]) {
      EXPECT_GE(static_cast<unsigned char>(c), 32) << byte;
      EXPECT_NE(c, 0x7F) << byte;
    }
  }
  EXPECT_EQ(utf8[0xA5], "Ñ");
  EXPECT_EQ(utf8[0x1B], "←");
  EXPECT_EQ(utf8[0xB0], "░");
}

}  // namespace
}  // namespace kaldra::testing
