// The findings of a check, one line each, and how bytes of the checked files are shown in them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldra {

// A file that findings are about, numbered in the order the check reads the files.
using FileId = int;

// How much a finding weighs. An error: the run will stop, fail, or write something broken. A
// warning: the run will write something the line probably did not mean. A note: worth
// knowing, nothing is wrong.
enum class Severity { kError, kWarning, kNote };
inline constexpr std::size_t kSeverities = 3;

// The word a finding line shows for its severity: "error", "warning", "note".
std::string_view SeverityWord(Severity severity);

// How many characters of a file's text a finding quotes before it cuts the rest.
inline constexpr std::size_t kQuoteLimit = 60;

class Report {
 public:
  using Writer = std::function<void(std::string_view)>;

  // Adds a file under the name the run opens it by; its findings come after those of the files
  // added before it.
  FileId AddFile(std::string_view name);
  // The file added under this name, added now when there is none.
  FileId FileNamed(std::string_view name);
  // A finding about line `line` (from 1) of the file, or about the whole file (line 0).
  void Add(FileId file, long line, Severity severity, std::string text);
  // The findings kept.
  int Count() const { return static_cast<int>(findings_.size()); }
  // Whether the notes keep their text; when not, they are only counted, and WriteFindings
  // shows none of them.
  void KeepNotes(bool keep) { keep_notes_ = keep; }
  int Count(Severity severity) const { return counts_[static_cast<std::size_t>(severity)]; }
  // The file's name as findings show it.
  const std::string& FileName(FileId file) const { return files_[static_cast<std::size_t>(file)]; }
  // One line per finding, "FILE:LINE: severity: text" or "FILE: severity: text", by file and
  // then by line; the notes only `with_notes`.
  void WriteFindings(const Writer& write, bool with_notes) const;

 private:
  struct Finding {
    FileId file;
    long line;
    Severity severity;
    std::string text;
  };
  std::vector<std::string> files_;
  std::vector<Finding> findings_;
  std::array<int, kSeverities> counts_{};
  bool keep_notes_ = true;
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
