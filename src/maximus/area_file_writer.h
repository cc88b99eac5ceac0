// Writing Maximus' MSGAREA.PRO: the blocks of the areas, the NETMAIL block and the division
// lines, each in one file step; and what an area file in place holds.
#pragma once

#include <string>
#include <string_view>

#include "maximus/area_block.h"
#include "textio/piece_lines.h"

namespace kaldra {

class FileSteps;
class OutputTextFile;

// Writes the lines of a division marker: "MsgDivisionEnd" when it closes the division before,
// then the division list's entry unchanged.
void WriteDivisionLines(FileSteps& steps, OutputTextFile& out, std::string_view entry,
                        bool closes_division);

// Writes the "MsgDivisionEnd" that closes the last division open.
void WriteDivisionEnd(FileSteps& steps, OutputTextFile& out);

// Writes the twelve lines of the echo area block (thirteen with both limits), its Desc line
// made from the group prefix and the block's description.
void WriteAreaBlock(FileSteps& steps, OutputTextFile& out, const AreaBlock& block,
                    std::string_view group_prefix);

// Writes the seven lines of the NETMAIL block of a NetArea line.
void WriteNetMailBlock(FileSteps& steps, OutputTextFile& out, const NetMailRecord& netmail);

// Whether an area file holds an echo area: a MsgArea line of another name than NETMAIL, its
// lines ending at a CR or an LF.
bool HoldsEchoAreas(std::string_view bytes);
// The same, for a file read a piece at a time.
class EchoAreaFinder {
 public:
  void ReadPiece(std::string_view piece);
  // The end of the file; whether it holds an echo area.
  bool End();

 private:
  bool found_ = false;
  PieceLines lines_{"\r\n"};
};

}  // namespace kaldra
