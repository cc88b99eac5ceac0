// The description list in memory: the lines of the echolist, sorted by bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/line_reader.h"

namespace kaldra {

class Console;
class FileSteps;
class InputTextFile;

// Up to 2000 stored lines, numbered from 1. An entry number above the count reads as the
// empty text.
class DescriptionTable {
 public:
  static constexpr int kCapacity = 2000;

  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Entry(int k) const {
    static const std::string kEmpty;
    return (k >= 1 && k <= Count()) ? entries_[static_cast<std::size_t>(k - 1)] : kEmpty;
  }
  // Stores a line as the next entry; false (nothing stored) when the table is full.
  bool Add(std::string line) {
    if (Count() >= kCapacity) return false;
    entries_.push_back(std::move(line));
    return true;
  }
  void Clear() { entries_.clear(); }
  const std::vector<std::string>& Entries() const { return entries_; }
  // Sorts the entries ascending by unsigned bytes.
  void Sort();

 private:
  std::vector<std::string> entries_;
};

// The shortest line of the list that is stored; shorter ones cannot hold a tag and a text.
inline constexpr std::size_t kShortestStoredLine = 22;

// Whether the table stores a line of the list (while it has room).
inline bool IsStoredListLine(std::string_view line) { return line.size() >= kShortestStoredLine; }

// Opens the echolist `name` and hands every line of it to `store`. A list that is missing or
// holds no byte ends the program with its message at row 12, column 3.
void LoadEcholist(Console& console, FileSteps& steps, InputTextFile& file, const std::string& name,
                  LineEnds ends, const std::function<void(const std::string&)>& store);

// Reads the description list `name` into the table. A list that is missing or holds no byte
// ends the program with its message at row 12, column 3; every line after the 2000th stored one
// is read and dropped.
void LoadDescriptionTable(Console& console, FileSteps& steps, InputTextFile& file,
                          const std::string& name, DescriptionTable& table);

// Shows the progress line, then sorts the entries ascending by unsigned bytes.
void SortDescriptionTable(Console& console, DescriptionTable& table);

}  // namespace kaldra
