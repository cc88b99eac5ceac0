// The division list DIVISION.LST: the MsgDivisionBegin lines, in file order.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "textio/line_reader.h"

namespace kaldra {

class FileSteps;
class InputTextFile;

inline constexpr std::string_view kDivisionListName = "DIVISION.LST";

// Up to 50 lines, numbered from 1, each stored unchanged; slots past the last line read as
// the empty text.
class DivisionList {
 public:
  static constexpr int kCapacity = 50;
  // Line k of the list, or the empty text past the end (k from 1 up, any value).
  const std::string& Line(int k) const;
  void Store(int k, std::string line);

 private:
  std::array<std::string, kCapacity + 1> lines_{};
};

// Whether a line can open a division: it begins with MSGDIVISIONBEGIN, in any case.
bool IsDivisionEntry(std::string_view line);

// The division name of a DIVISION.LST line: its second word (SILT's prefix of the area's name);
// empty when it has none.
std::string_view DivisionNameOfEntry(std::string_view entry);

// Whether a line of the list that can open a division, from the first on, has this division
// name (its second word, compared exactly).
bool DivisionNamed(const DivisionList& list, std::string_view name);

// Reads DIVISION.LST from the current directory; a missing or empty file leaves the list empty.
void ReadDivisionList(FileSteps& steps, InputTextFile& file, DivisionList& list,
                      const std::string& name = std::string(kDivisionListName),
                      LineEnds ends = LineEnds::kDos);

}  // namespace kaldra
