// The files a check reads: opened as the run opens them, held in memory, and walked line by
// line with the run's own line reader.
#pragma once

#include <string>
#include <string_view>

#include "check/report.h"
#include "platform/file_system.h"
#include "textio/line_reader.h"
#include "textio/text_files.h"

namespace kaldra {

// What the run does when opening, reading or writing a file fails with `error_number`, in a few
// words: "it cannot be read (Path not found, 76): the run shows OCUPADO and tries again until
// Esc is pressed". `action` is "read", "written", "created", "deleted" or the like.
std::string WhatAFailureDoes(int error_number, std::string_view action = "read");

// How a failure weighs: one the run skips and goes on after is a warning, one that stops or
// holds up the run an error.
Severity SeverityOfFailure(int error_number);

// The lines of a loaded file as the run reads them with the board's line ends, numbered from
// 1. Notes what every file shares: read by the DOS rules, bare line feeds that join lines and
// a Ctrl-Z that ends the file before its bytes do; read as a Unix file, carriage returns that
// end no line; NUL bytes that are dropped.
class LineWalk {
 public:
  LineWalk(std::string_view bytes, Report& report, FileId file, LineEnds ends = LineEnds::kDos);
  LineWalk(const LineWalk&) = delete;
  LineWalk& operator=(const LineWalk&) = delete;

  // The file holds no line at all (no byte, or by the DOS rules a Ctrl-Z first): the run takes
  // it as empty.
  bool HoldsNoLine() { return !reader_.LinesLeft(); }
  // Reads the next line; false at the end of the file.
  bool Next(std::string& line);
  // The number of the line read last.
  long Number() const { return number_; }

 private:
  void NoteLineFeeds(const std::string& line);
  void NoteCarriageReturns(const std::string& line);
  void NoteEnd();

  std::string_view bytes_;
  Report* report_;
  FileId file_;
  LineEnds ends_;
  MemoryByteSource source_;
  TextLineReader reader_;
  long number_ = 0;
  long stray_returns_ = 0;
  long first_stray_return_ = 0;
  bool ended_ = false;
};

}  // namespace kaldra
