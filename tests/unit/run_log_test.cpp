// The run's log: the tosser's line layout, and lines appended to what the file holds.
#include "run_log.h"

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace kaldra::testing {
namespace {

// The fields of std::tm decide the expected texts: tm_mon counts from 0, so 11 prints as Dec and 0
// as Jan, while tm_mday counts from 1 and prints with two digits, 6 as 06.
TEST(RunLog, ALineIsTheMarkTheDayTheMonthTheTimeTheShortNameAndTheText) {
  std::tm when{};
  when.tm_mday = 6;
  when.tm_mon = 11;
  when.tm_hour = 4;
  when.tm_min = 30;
  when.tm_sec = 7;
  EXPECT_EQ(LogLine('+', when, "kaldra 1.0.0: a Unix board -D -F"),
            "+ 06 Dec 04:30:07 KLDR kaldra 1.0.0: a Unix board -D -F");
  when.tm_mon = 0;
  when.tm_mday = 31;
  // An empty text still leaves the blank that follows the short name.
  EXPECT_EQ(LogLine('!', when, ""), "! 31 Jan 04:30:07 KLDR ");
}

TEST(RunLog, EachRunAppendsABlankLineAndItsLinesWithTheBoardsLineEnds) {
  MemoryFileSystem files;
  files.Put("kaldra.log", "anterior\n");
  RunLog log;
  log.Add(kLogBegin, "uno");
  // CR and LF each turn into one blank, which is why two blanks stand between "dos" and "con"
  // below.
  log.Add(kLogDetail, "dos\r\ncon fin de linea");  // never two lines of the log
  EXPECT_EQ(log.AppendTo(files, "kaldra.log", LineEnds::kUnix), "");
  const std::string bytes = files.Contents("kaldra.log").value_or("");
  // "anterior" and its line end take nine bytes; the tenth is the blank line that sets this run
  // apart.
  ASSERT_EQ(bytes.substr(0, 10), "anterior\n\n");
  EXPECT_NE(bytes.find(" KLDR uno\n:"), std::string::npos) << bytes;
  EXPECT_TRUE(bytes.ends_with(" KLDR dos  con fin de linea\n")) << bytes;

  RunLog dos;
  dos.Add(kLogBegin, "tres");
  EXPECT_EQ(dos.AppendTo(files, "NUEVO.LOG", LineEnds::kDos), "");
  // A file that did not exist also begins with the blank line, here as CR LF.
  EXPECT_TRUE(files.Contents("NUEVO.LOG").value_or("").starts_with("\r\n+ ")) << bytes;
  EXPECT_TRUE(files.Contents("NUEVO.LOG").value_or("").ends_with(" KLDR tres\r\n"));
}

TEST(RunLog, ALogThatCannotBeWrittenGivesItsReasonAndNoFailure) {
  MemoryFileSystem files;
  files.MakeDirectory("LOGS");
  RunLog log;
  log.Add(kLogBegin, "uno");
  // The reason comes back as text, path first, so a caller has nothing to catch.
  EXPECT_EQ(log.AppendTo(files, "LOGS", LineEnds::kUnix), "LOGS: creating: Permission denied");
  EXPECT_EQ(log.AppendTo(files, "NODIR/kaldra.log", LineEnds::kUnix),
            "NODIR/kaldra.log: creating: No such file or directory");
}

}  // namespace
}  // namespace kaldra::testing
