// The two readings of a board that the tests of a shared folder run kaldra in: the default one,
// a DOS board read by columns (the set in examples/), and a Unix board (examples/unix/, with
// --unix); earlier files of the board that differ from anything the run writes, and the files
// clean runs write, to compare a folder's files with.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {

enum class Reading { kDefault, kUnix };

inline constexpr Reading kBothReadings[] = {Reading::kDefault, Reading::kUnix};

inline const char* ReadingName(Reading reading) {
  return reading == Reading::kUnix ? "Unix" : "Default";
}

// Names the cases of a test run in both readings.
inline std::string ReadingCaseName(const ::testing::TestParamInfo<Reading>& param) {
  return ReadingName(param.param);
}

// The arguments of a run in that reading: --unix in front of the switches for a Unix board.
inline std::vector<std::string> ArgsIn(Reading reading,
                                       std::vector<std::string> switches = {"-D", "-F"}) {
  if (reading == Reading::kUnix) switches.insert(switches.begin(), "--unix");
  return switches;
}

// The name of the echolist the board's KALDRA.CTL names.
inline const char* EcholistOf(Reading reading) {
  return reading == Reading::kUnix ? "fidonet.na" : "BACKBONE.NA";
}

// Copies the board's input files into `dir`.
inline void CopyBoard(Reading reading, const ScratchDir& dir) {
  const std::string set = reading == Reading::kUnix ? "/examples/unix" : "/examples";
  for (const auto& entry : std::filesystem::directory_iterator(KALDRA_SOURCE_DIR + set)) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), dir.PathOf(entry.path().filename().string()));
  }
}

inline std::string LinesIn(Reading reading, const std::vector<std::string>& lines) {
  return reading == Reading::kUnix ? UnixLines(lines) : DosLines(lines);
}

// A complete area file and title list of an earlier configuration of the board.
inline std::string EarlierAreaFile(Reading reading) {
  return LinesIn(reading,
                 {"MsgDivisionBegin Antes Normal . Areas de antes", "MsgArea 000001", "Tag VIEJA",
                  "Desc Area de antes", "ACS Normal", "Path /var/spool/ftn/vieja",
                  "Style Squish Echo", "End MsgArea", "MsgDivisionEnd"});
}
inline std::string EarlierTitleList(Reading reading) {
  return LinesIn(reading, {"VIEJA      Area de antes"});
}

inline void WriteEarlierFiles(Reading reading, const ScratchDir& dir) {
  dir.Write("MSGAREA.PRO", EarlierAreaFile(reading));
  dir.Write("TITULOS.NA", EarlierTitleList(reading));
}

// Every run of these tests goes without COMSPEC: on Linux kaldra then renames MSGAREA.DEF itself.
inline ProcessResult RunIn(Reading reading, const std::string& folder,
                           std::vector<std::string> switches = {"-D", "-F"}) {
  return RunKaldra({.args = ArgsIn(reading, std::move(switches)),
                    .cwd = folder,
                    .env = {{"COMSPEC", "\x01unset"}}});
}

// The files clean runs write: the first pass's area file (the description pass starts from it)
// and the area file and title list of a -D -F run.
struct CleanFiles {
  std::string first_pass;
  std::string area_file;
  std::string title_list;
};

inline CleanFiles CleanRunFiles(Reading reading) {
  CleanFiles files;
  {
    ScratchDir dir;
    CopyBoard(reading, dir);
    WriteEarlierFiles(reading, dir);
    const ProcessResult run = RunIn(reading, dir.Path(), {});
    EXPECT_EQ(run.ExitCode(), 0) << "a clean first pass\n" << run.out << run.err;
    files.first_pass = dir.Read("MSGAREA.PRO");
  }
  ScratchDir dir;
  CopyBoard(reading, dir);
  WriteEarlierFiles(reading, dir);
  const ProcessResult run = RunIn(reading, dir.Path());
  EXPECT_EQ(run.ExitCode(), 0) << "a clean -D -F run\n" << run.out << run.err;
  files.area_file = dir.Read("MSGAREA.PRO");
  files.title_list = dir.Read("TITULOS.NA");
  // Each of the files a test tells apart differs from the others.
  EXPECT_NE(files.first_pass, files.area_file);
  EXPECT_NE(files.first_pass, EarlierAreaFile(reading));
  EXPECT_NE(files.area_file, EarlierAreaFile(reading));
  EXPECT_NE(files.title_list, EarlierTitleList(reading));
  EXPECT_FALSE(files.title_list.empty());
  return files;
}

// The bytes of a file, or nothing when no file of that name is there (a link leading nowhere is
// there, and reads as empty).
inline std::optional<std::string> FileBytes(const ScratchDir& dir, const std::string& name) {
  if (!dir.Exists(name)) return std::nullopt;
  return dir.Read(name);
}

// The faults of a test's cases, one line each, reported together at the end: a case that
// fails does not hide the others, and a file that differs is named, not dumped.
class CaseFaults {
 public:
  void Add(const std::string& which, const std::string& fault) {
    lines_ += which + ": " + fault + "\n";
    ++count_;
  }
  void Report() const { EXPECT_EQ(count_, 0) << lines_; }

 private:
  std::string lines_;
  int count_ = 0;
};

}  // namespace kaldra::testing
