// The areas of an area file in place, read back by words: the name Maximus keys each one by,
// its tag, its description and its MsgArea line, for what a run changes in the file.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "textio/piece_lines.h"

namespace kaldra {

// An area of an area file: a MsgArea block up to its End line.
struct AreaInPlace {
  std::string tag_key;  // its Tag line's tag in capitals; empty: a block without one
  std::string name;     // the innermost division's name, a dot and the MsgArea name
  // A hash of its Desc line's description, trailing blanks dropped; 0: none, or an empty one.
  std::size_t desc_hash = 0;
  long line = 0;  // of its MsgArea line, from 1
};

// The areas of an area file, in file order. A block the file does not end is no area. A deque:
// a board of many areas fills it without a copy of them all as it grows.
using AreasInPlace = std::deque<AreaInPlace>;
AreasInPlace ReadAreasInPlace(std::string_view bytes);

class FileSystem;

// The areas of the file under the name, read a piece at a time (the file is never held whole);
// none when it cannot be read.
AreasInPlace ReadAreasOfFile(FileSystem& files, const std::string& name);

// The same, from the file's lines given one at a time, without their ends. Only equality of
// the descriptions is kept: a hash of each.
class AreasInPlaceReader {
 public:
  void Read(std::string_view line);
  // The lines of a piece of the file: a line it does not end waits for the next piece.
  void ReadPiece(std::string_view piece);
  // The end of the file: its last line, when no line end follows it.
  void End();
  AreasInPlace Areas() && { return std::move(areas_); }

 private:
  AreasInPlace areas_;
  bool in_block_ = false;
  AreaInPlace area_;
  std::string division_;
  long number_ = 0;
  PieceLines lines_;
};

}  // namespace kaldra
