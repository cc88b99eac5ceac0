// The stored lines of one echo area block and the state of the first pass.
#pragma once

#include <string>

namespace kaldra {

// The lines of one echo area block, each a complete output line without its end. Not cleared
// between areas: a line whose source an EchoArea line lacks keeps the previous area's text.
struct AreaBlock {
  std::string MsgAreaLine;
  std::string TagLine;
  std::string AcsLine;
  std::string EnterLine;
  std::string UploadLine;
  std::string ReplyLine;
  std::string PathLine;
  std::string StyleLine;
  std::string OriginLine;
  std::string RenumLine;
};

// State of the first pass; GroupPrefix and NameBound carry over into the description pass.
struct PassState {
  float AreaCounter = 0;      // last area number of the current numbering run
  float AreaLevelOffset = 0;  // level offset for the next EchoArea line only
  float DivisionLevel = 0;    // level of the current division; 0 before the first
  int DivisionsUsed = 0;      // DivisionList entries taken so far
  bool DivisionOpen = false;  // a division line has been written
  std::string GroupPrefix;    // written between "Desc " and the tag
  int NameBound = 0;          // characters in front of the latest division's privilege name
};

}  // namespace kaldra
