#include "textio/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace kaldra {
namespace {

// Every line the reader gives for the bytes, read while lines are left.
std::vector<std::string> Lines(std::string_view bytes) {
  MemoryByteSource source(bytes);
  TextLineReader reader(source);
  std::vector<std::string> lines;
  std::string line;
  while (reader.LinesLeft()) {
    reader.ReadTextLine(line);
    lines.push_back(line);
  }
  return lines;
}

using L = std::vector<std::string>;

TEST(TextLineReader, SplitsByTheDosRules) {
  const struct {
    std::string bytes;
    L lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},                      // CR alone ends a line
      {"a\r\nb", {"a", "b"}},                      // the last line needs no end
      {"a\nb\nc\r\n", {"a\nb\nc"}},                // bare LF is an ordinary character
      {"a\n\rb\r\n", {"a\n\rb"}},                  // and so is a CR right after it
      {"\r\n\r\n", {"", ""}},                      // empty lines
      {"\r\n\nx\r\n", {"", "\nx"}},                // an LF after the line end starts the next line
      {std::string("a\0b\r\n\0", 7), {"ab", ""}},  // NUL bytes are dropped
      {"a\r\n\x1a"
       "b\r\n",
       {"a"}},  // Ctrl-Z ends the file
      {"ab\x1a"
       "cd",
       {"ab"}},  // the line in progress ends at Ctrl-Z
      {"\x1a"
       "abc",
       {}},  // nothing before Ctrl-Z: no line at all
      {"a\r\r\n", {"a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(TextLineReader, LfOnlyFileReadsAsOneLine) {
  EXPECT_EQ(Lines("EchoArea A x\nEchoArea B y\n"), L{"EchoArea A x\nEchoArea B y\n"});
}

TEST(TextLineReader, ReadsLinesFarLongerThanItsBufferWhole) {
  const std::string long_line(200000, 'x');
  EXPECT_EQ(Lines(long_line + "\r\nend\r\n"), (L{long_line, "end"}));
  const std::string over_limit(40000, 'y');
  EXPECT_EQ(Lines(over_limit), L{over_limit});
}

// Zero bytes without end, as /dev/zero gives them.
class EndlessSource : public ByteSource {
 public:
  std::size_t ReadSome(char* buffer, std::size_t capacity) override {
    std::fill(buffer, buffer + capacity, 'z');
    return capacity;
  }
};

TEST(TextLineReader, ALineThatNeverEndsFailsAsOutOfMemory) {
  EndlessSource source;
  TextLineReader reader(source);
  std::string line;
  try {
    reader.ReadTextLine(line);
    FAIL() << "no failure";
  } catch (const StepFailure& failure) {
    EXPECT_EQ(failure.number, 7);
  }
}

TEST(TextLineReader, ReadingPastTheEndFailsWith62) {
  MemoryByteSource source("a\r\n\x1a");
  TextLineReader reader(source);
  std::string line;
  reader.ReadTextLine(line);
  EXPECT_FALSE(reader.LinesLeft());
  try {
    reader.ReadTextLine(line);
    FAIL() << "no failure";
  } catch (const StepFailure& failure) {
    EXPECT_EQ(failure.number, 62);
  }
}

// A source that fails once in the middle of the data, as a flaky device does.
class FailingOnceSource : public ByteSource {
 public:
  explicit FailingOnceSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t ReadSome(char* buffer, std::size_t capacity) override {
    if (calls_++ == 1) throw StepFailure{75, "reading"};
    const std::size_t count = std::min<std::size_t>({capacity, 3, bytes_.size() - position_});
    bytes_.copy(buffer, count, position_);
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  int calls_ = 0;
};

TEST(TextLineReader, ARetriedReadGivesTheWholeLine) {
  FailingOnceSource source("abcdef\r\nxy\r\n");
  TextLineReader reader(source);
  std::string line;
  EXPECT_THROW(reader.ReadTextLine(line), StepFailure);
  reader.ReadTextLine(line);
  EXPECT_EQ(line, "abcdef");
  reader.ReadTextLine(line);
  EXPECT_EQ(line, "xy");
}

// The bytes in pieces of at most `piece` bytes a read, failing (once each) at the reads whose
// numbers are given, as a slow or flaky device does.
class PiecesSource : public ByteSource {
 public:
  PiecesSource(std::string_view bytes, std::size_t piece, std::vector<int> failing = {})
      : bytes_(bytes), piece_(piece), failing_(std::move(failing)) {}
  std::size_t ReadSome(char* buffer, std::size_t capacity) override {
    if (std::find(failing_.begin(), failing_.end(), calls_++) != failing_.end())
      throw StepFailure{75, "reading"};
    const std::size_t count = std::min({capacity, piece_, bytes_.size() - position_});
    bytes_.copy(buffer, count, position_);
    position_ += count;
    return count;
  }

 private:
  std::string_view bytes_;
  std::size_t piece_;
  std::vector<int> failing_;
  std::size_t position_ = 0;
  int calls_ = 0;
};

// Every line read with ReadLineView, each retried until it reads, and whether the reader took
// the bytes for a file with LF line ends only.
struct ViewedLines {
  L lines;
  bool line_feeds_only = false;
};
ViewedLines ViewLines(ByteSource& source, LineEnds ends) {
  TextLineReader reader(source, ends);
  ViewedLines viewed;
  std::string line = "left by an earlier read";
  for (;;) {
    try {
      if (!reader.LinesLeft()) break;
      const std::string before = line;
      const std::string_view view = reader.ReadLineView(line);
      // A view of the reader's bytes leaves the string as it was.
      if (view.data() != line.data()) {
        EXPECT_EQ(line, before);
      }
      viewed.lines.emplace_back(view);
    } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): retried
    }
  }
  viewed.line_feeds_only = reader.ReadLineFeedsOnly();
  return viewed;
}

// Awkward bytes at every place of a text longer than the reader's first buffer.
std::string AwkwardText() {
  std::string text;
  for (int k = 0; k < 900; ++k) {
    text += "linea " + std::string(static_cast<std::size_t>(k % 23), 'x');
    switch (k % 11) {
      case 0:
        text += "\r\n";
        break;
      case 1:
        text += "\r";
        break;
      case 2:
        text += "\n";
        break;
      case 3:
        text += std::string("a\0b\r\n", 6);
        break;
      case 4:
        text += "\n\r\n";
        break;  // an LF before the CR: the CR is an ordinary byte
      case 5:
        text += "\r\r\n";
        break;
      case 6:
        text += "\n\n\r\n";
        break;
      case 7:
        text += std::string("\0\r\n", 3);
        break;
      default:
        text += "\r\n";
        break;
    }
  }
  return text;
}

TEST(TextLineReader, AViewReadGivesTheLinesOfTheStringReadHoweverTheBytesCome) {
  const std::string awkward = AwkwardText();
  const std::string texts[] = {
      "",
      "a\r\nb\r\nc",
      "a\r\nb\r\n\x1a"
      "after the end\r\n",
      "a\nb\nc\r\n",
      "a\nb\nc\n",  // LF line ends only
      "\r\n\r\n\r\n",
      "uno\r\ndos\r",  // the byte after the last CR never comes
      awkward,
      awkward + "\x1a" + awkward,
  };
  for (const LineEnds ends : {LineEnds::kDos, LineEnds::kUnix}) {
    for (const std::string& text : texts) {
      MemoryByteSource whole(text);
      TextLineReader reader(whole, ends);
      L expected;
      std::string line;
      while (reader.LinesLeft()) {
        reader.ReadTextLine(line);
        expected.push_back(line);
      }
      for (const std::size_t piece : {1UL, 2UL, 3UL, 7UL, 100UL, 4095UL, 4097UL, 1UL << 20}) {
        SCOPED_TRACE(::testing::Message() << "Unix " << (ends == LineEnds::kUnix) << ", pieces of "
                                          << piece << ", " << text.size() << " bytes");
        PiecesSource source(text, piece);
        const ViewedLines viewed = ViewLines(source, ends);
        EXPECT_EQ(viewed.lines, expected);
        EXPECT_EQ(viewed.line_feeds_only, reader.ReadLineFeedsOnly());
        // A read that fails, wherever it falls, is retried from where the reader stood.
        PiecesSource flaky(text, piece, {1, 2, 5, 9, 14, 40, 41, 300});
        EXPECT_EQ(ViewLines(flaky, ends).lines, expected);
      }
    }
  }
}

// A file copied as a pass copies it: the lines it only copies taken as they stand, the others
// (here, the lines that start with T, and any the reader will not hand over as they stand) read
// one by one and written with their line end. The bytes and the string the reads leave behind
// must be those of reading every line one by one, however the bytes come.
struct CopiedFile {
  std::string bytes;
  L lines_read;  // the lines read one by one, and what the string held after each read
  L strings_left;
  int takes = 0;  // the times lines were taken as they stand
};
CopiedFile CopyFile(ByteSource& source, LineEnds ends, bool as_they_stand) {
  TextLineReader reader(source, ends);
  CopiedFile copied;
  std::string line = "left by an earlier read";
  const std::string_view end = ends == LineEnds::kDos ? "\r\n" : "\n";
  const auto one_by_one = [](std::string_view text) { return text.starts_with('T'); };
  // Where the first line that starts with T may stand in bytes: at the start, or after an LF (by
  // the DOS rules also one in the middle of a line, which then goes one by one for nothing).
  struct {
    std::size_t FirstIn(std::string_view bytes) const {
      if (bytes.starts_with('T')) return 0;
      const std::size_t found = bytes.find("\nT");
      return found == std::string_view::npos ? bytes.size() : found + 1;
    }
  } const first_t_line{};
  while (reader.LinesLeft()) {
    if (as_they_stand) {
      const std::string_view lines = reader.TakeLinesAsTheyStand(first_t_line);
      if (!lines.empty()) {
        copied.bytes += lines;
        ++copied.takes;
        continue;
      }
    }
    const std::string_view read = reader.ReadLineView(line);
    copied.bytes.append(read).append(end);
    if (one_by_one(read)) {
      copied.lines_read.emplace_back(read);
      copied.strings_left.push_back(line);
    }
  }
  return copied;
}

TEST(TextLineReader, LinesTakenAsTheyStandAreCopiedAsLinesReadOneByOne) {
  std::string tagged = AwkwardText();
  for (std::size_t at = tagged.find("linea"); at != std::string::npos;
       at = tagged.find("linea", at + 7)) {
    if (at % 3 == 0) tagged[at] = 'T';
  }
  const std::string texts[] = {
      "",
      "a\r\nb\r\nc",
      "a\r\nT\r\nb\r\n\x1a"
      "after the end\r\n",
      "a\nb\nc\r\nd\r\ne\r\n",
      "a\nTb\nc\n",
      "\r\n\r\nT\r\n\r\n",
      "uno\r\ndos\r",
      "a\r\r\nb\r\n\nc\r\n",
      "x\rT\ny\r\nT\nz\r\rw\n\n",  // CRs inside lines and before their LF
      "a\nTb\r\nc\r\nTd\r\ne\r\n",
      tagged,
      tagged + "\x1a" + tagged,
  };
  // Each line end that stops the lines taken by the DOS rules, at every place among runs of
  // lines that are taken, near and far from where the run starts.
  std::vector<std::string> odd_ends(std::begin(texts), std::end(texts));
  for (const std::string_view odd : {"\n\r\n", "x\n\r\n", "\r\r\n", "a\rb\r\n", "\r\n\r\n\n\r\n"}) {
    for (std::size_t place = 0; place < 40; ++place) {
      std::string text = "uno\r\n" + std::string(place, 'x') + "\r\n";
      text.append(odd).append("dos\r\n").append(place % 9, '\n').append("tres\r\ncuatro\r\n");
      odd_ends.push_back(text + text);
    }
  }
  for (const LineEnds ends : {LineEnds::kDos, LineEnds::kUnix}) {
    for (const std::string& text : odd_ends) {
      for (const std::size_t piece : {1UL, 2UL, 3UL, 7UL, 100UL, 4095UL, 4097UL, 1UL << 20}) {
        SCOPED_TRACE(::testing::Message() << "Unix " << (ends == LineEnds::kUnix) << ", pieces of "
                                          << piece << ", " << text.size() << " bytes");
        PiecesSource one_by_one(text, piece);
        const CopiedFile expected = CopyFile(one_by_one, ends, false);
        PiecesSource as_they_stand(text, piece);
        const CopiedFile copied = CopyFile(as_they_stand, ends, true);
        EXPECT_EQ(copied.bytes, expected.bytes);
        EXPECT_EQ(copied.lines_read, expected.lines_read);
        EXPECT_EQ(copied.strings_left, expected.strings_left);
        if (text.size() > 1000 && piece >= 100) {
          EXPECT_GT(copied.takes, 100);
        }
      }
    }
  }
}

// The lines of the texts read one after another into one string, as a pass reads its files:
// a test of lines left that fails counts as holding, and a read that fails is given up, the
// string then standing for the line read (what the error facility does with a failure it
// skips). Read by views or by copies.
L LinesGivingUp(const std::vector<std::string>& texts, std::size_t piece,
                const std::vector<int>& failing, LineEnds ends, bool by_views) {
  L got;
  std::string line = "left by an earlier read";
  for (const std::string& text : texts) {
    PiecesSource source(text, piece, failing);
    TextLineReader reader(source, ends);
    for (;;) {
      bool left = true;
      try {
        left = reader.LinesLeft();
      } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): skipped, as if it held
      }
      if (!left) break;
      try {
        if (by_views) {
          got.emplace_back(reader.ReadLineView(line));
          continue;
        }
        reader.ReadTextLine(line);
      } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): skipped, `line` stands
      }
      got.push_back(line);
    }
  }
  return got;
}

TEST(TextLineReader, AViewReadThatFailsAndIsSkippedLeavesTheStringAsAReadIntoItWould) {
  // Lines that end where the first buffer does, a file ended by Ctrl-Z or by its last byte,
  // and a second file read after each into the same string.
  std::string at_buffer_end = "primera\r\n";
  while (at_buffer_end.size() < 4096 - 20) at_buffer_end += "una linea corriente\r\n";
  at_buffer_end += std::string(4096 - at_buffer_end.size() - 2, 'z') + "\r\n";
  at_buffer_end += "despues\r\nfinal\r\n";
  const std::string awkward = AwkwardText();
  const std::vector<std::string> files[] = {
      {at_buffer_end, "otro\r\nfichero\r\n"},
      {"uno\r\ndos\r\ntres\r\n\x1a"
       "after the end\r\n",
       "cuatro\r\ncinco\r\n"},
      {"uno\ndos\ntres\n", "cuatro\ncinco\n"},
      {awkward, awkward},
  };
  for (const LineEnds ends : {LineEnds::kDos, LineEnds::kUnix}) {
    for (const auto& texts : files) {
      for (const std::size_t piece : {3UL, 4097UL, 1UL << 20}) {
        for (int first = 0; first < 6; ++first) {
          // Two failures in a row: the test of lines left, then the read.
          const std::vector<int> failing = {first, first + 1};
          SCOPED_TRACE(::testing::Message()
                       << "Unix " << (ends == LineEnds::kUnix) << ", pieces of " << piece
                       << ", failing at reads " << first << " and " << first + 1 << ", "
                       << texts[0].size() << " bytes");
          EXPECT_EQ(LinesGivingUp(texts, piece, failing, ends, true),
                    LinesGivingUp(texts, piece, failing, ends, false));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kaldra
