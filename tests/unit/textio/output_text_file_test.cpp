// Lines written through OutputTextFile: every byte of every piece in its place, whatever the
// pieces' lengths, and a block of lines written whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "platform/memory_file_system.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

// A piece of `length` bytes that differ from their neighbours, so a byte copied to the wrong
// place or left out shows.
std::string PieceOf(std::size_t length, char first) {
  std::string piece;
  for (std::size_t i = 0; i < length; ++i)
    piece.push_back(static_cast<char>(first + static_cast<char>(i % 23)));
  return piece;
}

TEST(OutputTextFile, PiecesOfEveryLengthAreWrittenWhole) {
  // Lengths around every step of the copy (1 to 3, 4 to 7, 8 to 15, 16 to 32, longer).
  for (const LineEnds ends : {LineEnds::kDos, LineEnds::kUnix}) {
    const std::string end = ends == LineEnds::kDos ? "\r\n" : "\n";
    MemoryFileSystem files;
    FileTable table(files);
    std::string expected;
    {
      OutputTextFile out(table);
      out.Create("OUT", ends);
      for (std::size_t length = 0; length <= 70; ++length) {
        const std::string a = PieceOf(length, 'A');
        const std::string b = PieceOf(70 - length, 'a');
        out.WriteJoinedLine({a, b, a});
        out.WriteLines(std::string_view(b), OutputTextFile::Pieces{a, "", b}, std::string_view(a));
        expected += a + b + a + end + b + end + a + b + end + a + end;
      }
      const std::string long_piece = PieceOf(5000, '0');
      out.WriteLines(std::string_view(long_piece), std::string_view(""));
      expected += long_piece + end + end;
      out.Close();
    }
    EXPECT_EQ(files.Contents("OUT"), expected);
  }
}

TEST(OutputTextFile, ABlockOfLinesGoesInWholeOrNotAtAll) {
  // The disk is full when a block needs the buffer written out first: the block does not go
  // in, and written again once there is room it is in the file exactly once.
  MemoryFileSystem files;
  FileTable table(files);
  OutputTextFile out(table);
  out.Create("OUT");
  const std::string filler(200000, 'x');  // the buffer fills up with the second block
  out.WriteLines(std::string_view("uno"), std::string_view(filler));
  files.SetFreeSpace(0);
  EXPECT_THROW(out.WriteLines(std::string_view(filler), std::string_view("dos")), StepFailure);
  files.SetFreeSpace(std::nullopt);
  out.WriteLines(std::string_view(filler), std::string_view("dos"));
  out.Close();
  EXPECT_EQ(files.Contents("OUT"), "uno\r\n" + filler + "\r\n" + filler + "\r\ndos\r\n");
}

}  // namespace
}  // namespace kaldra
