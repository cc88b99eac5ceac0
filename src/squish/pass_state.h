// The state of the first pass, and the division state that carries over into the second.
#pragma once

#include <string>
#include <vector>

namespace kaldra {

struct PassState {
  float AreaCounter = 0;      // last area number of the current numbering run
  float AreaLevelOffset = 0;  // level offset for the next EchoArea line only
  float DivisionLevel = 0;    // level of the current division; 0 before the first
  int DivisionsUsed = 0;      // DivisionList entries taken so far
  bool DivisionOpen = false;  // a division line has been written
  std::string GroupPrefix;    // written between "Desc " and the tag
  int NameBound = 0;          // characters in front of the latest division's privilege name
  // Read by words with -D: the lines of the file of the numbers used (MSGAREA.NUM), which the
  // description pass puts in place after its area file.
  std::vector<std::string> NumbersLines;
};

}  // namespace kaldra
