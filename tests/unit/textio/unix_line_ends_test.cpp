// Lines of a Unix board's files: read up to each LF with an optional CR before it, Ctrl-Z an
// ordinary byte; written with an LF alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "textio/line_reader.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

using L = std::vector<std::string>;

L UnixLinesOf(std::string_view bytes) {
  MemoryByteSource source(bytes);
  TextLineReader reader(source, LineEnds::kUnix);
  L lines;
  std::string line;
  while (reader.LinesLeft()) {
    reader.ReadTextLine(line);
    lines.push_back(line);
  }
  return lines;
}

TEST(UnixLineEnds, LinesEndAtLfWithAnOptionalCrBeforeIt) {
  const struct {
    std::string bytes;
    L lines;
  } cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},  // CR LF, as a DOS editor leaves it
      {"a\nb", {"a", "b"}},        // the last line needs no end
      {"a\rb\n", {"a\rb"}},        // a CR alone is an ordinary byte
      {"a\r\r\n", {"a\r"}},        // only the CR right before the LF belongs to the end
      {"\n\r\n\n", {"", "", ""}},  // empty lines
      {"a\x1a"
       "b\n\x1a\n",
       {"a\x1a"
        "b",
        "\x1a"}},                          // Ctrl-Z ends nothing
      {std::string("a\0b\n", 4), {"ab"}},  // NUL bytes are dropped, as everywhere
  };
  for (const auto& c : cases) EXPECT_EQ(UnixLinesOf(c.bytes), c.lines) << c.bytes;
}

TEST(UnixLineEnds, ALineEndSplitByTheReadersBuffersIsStillOneEnd) {
  // Lines whose CR or LF falls on the edge of the reader's first buffer (4 KiB) or of the later
  // ones (64 KiB), and a line longer than both.
  for (const std::size_t length : {4094u, 4095u, 4096u, 65535u, 65536u, 200000u}) {
    const std::string long_line(length, 'x');
    EXPECT_EQ(UnixLinesOf(long_line + "\r\nsiguiente\r\n"), (L{long_line, "siguiente"})) << length;
    EXPECT_EQ(UnixLinesOf("a\n" + long_line + "\r\nb"), (L{"a", long_line, "b"})) << length;
  }
}

TEST(UnixLineEnds, WrittenLinesEndWithLfAlone) {
  MemoryFileSystem files;
  FileTable table(files);
  {
    OutputTextFile out(table);
    out.Create("MSGAREA.PRO", LineEnds::kUnix);
    out.WriteLine("MsgArea 000001");
    out.WriteLine("");
    out.WriteLine("End MsgArea");
    out.Close();
  }
  EXPECT_EQ(files.Contents("MSGAREA.PRO"), "MsgArea 000001\n\nEnd MsgArea\n");
  {
    OutputTextFile out(table);
    out.CreateReplacing("MSGAREA.PRO", LineEnds::kUnix);
    out.WriteLine("Tag uno");
    out.Commit();
  }
  EXPECT_EQ(files.Contents("MSGAREA.PRO"), "Tag uno\n");
}

}  // namespace
}  // namespace kaldra
