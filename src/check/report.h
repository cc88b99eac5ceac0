// The findings of a check, one line each, and how bytes of the checked files are shown in them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldra {

// A file that findings are about, numbered in the order the check reads the files.
using FileId = int;

// How many characters of a file's text a finding quotes before it cuts the rest.
inline constexpr std::size_t kQuoteLimit = 60;

class Report {
 public:
  using Writer = std::function<void(std::string_view)>;

  // Adds a file under the name the run opens it by; its findings come after those of the files
  // added before it.
  FileId AddFile(std::string_view name);
  // A finding about line `line` (from 1) of the file, or about the whole file (line 0).
  void Add(FileId file, long line, std::string text);
  int Count() const { return static_cast<int>(findings_.size()); }
  // The file's name as findings show it.
  const std::string& FileName(FileId file) const { return files_[static_cast<std::size_t>(file)]; }
  // One line per finding, "FILE:LINE: text" or "FILE: text", by file and then by line.
  void WriteFindings(const Writer& write) const;

 private:
  struct Finding {
    FileId file;
    long line;
    std::string text;
  };
  std::vector<std::string> files_;
  std::vector<Finding> findings_;
};

// Bytes of a file as a finding shows them: code page 850 as UTF-8, control bytes escaped
// (\t, \n, \r, \xNN), and no more than `limit` characters, the rest replaced by "…".
std::string Shown(std::string_view bytes, std::size_t limit = kQuoteLimit);

// The same between double quotes.
std::string Quoted(std::string_view bytes, std::size_t limit = kQuoteLimit);

// The separators between two words (or at the start of a line) in plain words: "one blank",
// "3 blanks", "a tab", or the characters themselves.
std::string GapInWords(std::string_view gap);

// A separator character in plain words: "a blank", "a tab", "the control character \x01".
std::string SeparatorInWords(char separator);

// A count with its noun: "1 line", "3 lines".
std::string Counted(long count, std::string_view singular, std::string_view plural);

}  // namespace kaldra
