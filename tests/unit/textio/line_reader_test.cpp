#include "textio/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

}  // namespace
}  // namespace kaldra
