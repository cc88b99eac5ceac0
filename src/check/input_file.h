// The files a check reads: opened as the run opens them, held in memory, and walked line by
// line with the run's own line reader.
#pragma once

#include <string>
#include <string_view>

#include "check/report.h"
#include "textio/text_files.h"
#include "platform/file_system.h"
#include "textio/line_reader.h"

namespace kaldra {

// What the run does when opening or reading a file fails with `error_number`, in a few words.
std::string WhatAFailureDoes(int error_number);

// The lines of a loaded file as the run reads them, numbered from 1. Notes what every file
// shares: bare line feeds that join lines, NUL bytes that are dropped, and a Ctrl-Z that ends
// the file before its bytes do.
class LineWalk {
 public:
  LineWalk(std::string_view bytes, Report& report, FileId file);
  LineWalk(const LineWalk&) = delete;
  LineWalk& operator=(const LineWalk&) = delete;

  // The file holds no line at all (no byte, or a Ctrl-Z first): the run takes it as empty.
  bool HoldsNoLine() { return !reader_.LinesLeft(); }
  // Reads the next line; false at the end of the file.
  bool Next(std::string& line);
  // The number of the line read last.
  long Number() const { return number_; }

 private:
  void NoteLineFeeds(const std::string& line);
  void NoteEnd();

  std::string_view bytes_;
  Report* report_;
  FileId file_;
  MemoryByteSource source_;
  TextLineReader reader_;
  long number_ = 0;
  bool ended_ = false;
};

}  // namespace kaldra
