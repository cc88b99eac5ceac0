// Real failures of real files, and the error numbers they become.
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/failure.h"
#include "failure_number.h"
#include "scratch_dir.h"
#include "textio/text_files.h"

namespace kaldra::testing {
namespace {

TEST(PosixFileSystem, OpeningForReadingFailsWithTheNumberOfItsCause) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.PathOf("FIFO").c_str(), 0666), 0);
  dir.MakeDir("DIR");
  dir.Write("FILE", "x");
  const struct {
    std::string name;
    int number;
  } cases[] = {
      {dir.PathOf("NOSUCH.CFG"), 53},
      {dir.PathOf("NODIR/SQUISH.CFG"), 76},
      {dir.PathOf("FILE/SQUISH.CFG"), 76},  // a file where a directory should be
      {dir.PathOf("DIR"), 75},              // a directory where a file should be
      {dir.PathOf("FIFO"), 200},            // a pipe could keep the run waiting for ever
      {"/dev/zero", 200},                   // a device could give bytes for ever
      {dir.PathOf("FILE"), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureNumber([&] {
                platform::PosixFileSystem files;
                files.Close(files.OpenForReading(c.name), c.name);
              }),
              c.number)
        << c.name;
  }
}

TEST(PosixFileSystem, CreatingFailsWithTheNumberOfItsCause) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.PathOf("FIFO").c_str(), 0666), 0);
  dir.MakeDir("DIR");
  const struct {
    std::string name;
    int number;
  } cases[] = {
      {dir.PathOf("NODIR/MSGAREA.PRO"), 76},
      {dir.PathOf("DIR"), 75},
      {"/sys/MSGAREA.PRO", 75},  // refused even to root
      {dir.PathOf("FIFO"), 75},  // a pipe without a reader, or with one: never waited on
      {dir.PathOf("MSGAREA.PRO"), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureNumber([&] {
                platform::PosixFileSystem files;
                files.Close(files.CreateForWriting(c.name), c.name);
              }),
              c.number)
        << c.name;
  }
}

TEST(PosixFileSystem, AFullDeviceIsDiskFullAndNothingIsWrittenTwice) {
  platform::PosixFileSystem files;
  FileTable table(files);
  OutputTextFile out(table);
  out.Create("/dev/full");
  out.WriteLine("a line");
  EXPECT_EQ(FailureNumber([&] { out.Close(); }), 61);
  EXPECT_TRUE(out.IsOpen());  // a failed close keeps the file, so the retry goes on with it
  out.Abandon();
  EXPECT_FALSE(out.IsOpen());
}

TEST(PosixFileSystem, DeletingAMissingFileIsFileNotFound) {
  ScratchDir dir;
  EXPECT_EQ(FailureNumber([&] { platform::PosixFileSystem().Delete(dir.PathOf("MSGAREA.PRO")); }),
            53);
  dir.MakeDir("MSGAREA.PRO");  // a directory cannot be deleted as a file
  EXPECT_EQ(FailureNumber([&] { platform::PosixFileSystem().Delete(dir.PathOf("MSGAREA.PRO")); }),
            53);
}

TEST(PosixFileSystem, RenameNeverReplacesAnExistingTarget) {
  ScratchDir dir;
  dir.Write("MSGAREA.DEF", "new");
  dir.Write("MSGAREA.PRO", "old");
  EXPECT_FALSE(platform::PosixFileSystem().RenameWithoutReplacing(dir.PathOf("MSGAREA.DEF"),
                                                                  dir.PathOf("MSGAREA.PRO")));
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "old");
  EXPECT_EQ(dir.Read("MSGAREA.DEF"), "new");
  ::unlink(dir.PathOf("MSGAREA.PRO").c_str());
  EXPECT_TRUE(platform::PosixFileSystem().RenameWithoutReplacing(dir.PathOf("MSGAREA.DEF"),
                                                                 dir.PathOf("MSGAREA.PRO")));
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "new");
  EXPECT_FALSE(dir.Exists("MSGAREA.DEF"));
}

TEST(TextFiles, LinesEndWithCrLfAndBytesPassUnchanged) {
  ScratchDir dir;
  platform::PosixFileSystem files;
  FileTable table(files);
  OutputTextFile out(table);
  out.Create(dir.PathOf("OUT"));
  out.WriteLine(
      "Desc \xA5"
      "and\ttab");
  out.WriteLine("");
  out.WriteLine(std::string(40000, 'x'));  // never wrapped
  table.CloseAll();
  EXPECT_EQ(dir.Read("OUT"),
            "Desc \xA5"
            "and\ttab\r\n\r\n" +
                std::string(40000, 'x') + "\r\n");
}

TEST(TextFiles, BigOutputKeepsItsOrder) {
  ScratchDir dir;
  platform::PosixFileSystem files;
  FileTable table(files);
  OutputTextFile out(table);
  out.Create(dir.PathOf("OUT"));
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    const std::string line = "line " + std::to_string(i);
    out.WriteLine(line);
    expected += line + "\r\n";
  }
  out.Close();
  EXPECT_EQ(dir.Read("OUT"), expected);
}

}  // namespace
}  // namespace kaldra::testing
