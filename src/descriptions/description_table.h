// The description list in memory: the lines of the echolist, sorted by bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
    slots_.clear();
    return true;
  }
  void Clear() {
    entries_.clear();
    slots_.clear();
  }
  const std::vector<std::string>& Entries() const { return entries_; }
  // Sorts the entries ascending by unsigned bytes, and indexes them by the one Tag line key each
  // can match.
  void Sort();

  // Whether the table is sorted and indexed: no entry was added since the last Sort.
  bool Indexed() const { return !slots_.empty(); }
  // The number of the entry that begins with `key`, a key of the shape a Tag line gives (any
  // byte, then bytes above blank, then one separator that ends it); when several do, the one
  // that sorts first. Only for an indexed table.
  std::optional<int> EntryWithKey(std::string_view key) const;

 private:
  // The index slot where the search for `key` starts.
  std::size_t FirstSlot(std::string_view key) const;

  std::vector<std::string> entries_;
  // An entry begins with a key of that shape exactly when the key is the entry up to its first
  // separator after the first byte, separator included: each entry can match one key only. The
  // slots hold entry numbers (0 for none) by the hash of that key, searched on from slot to slot;
  // of several entries with the same key only the first in sorted order is held. Empty until the
  // table is sorted.
  std::vector<std::uint16_t> slots_;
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
