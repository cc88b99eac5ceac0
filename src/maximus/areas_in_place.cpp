/*
 * Turns the text of an area file into a list of its areas. Pieces of bytes go through PieceLines,
 * which joins lines split between them, and each line reaches Read, a machine of two states:
 * outside a block it follows the divisions, inside one it gathers a single area. End has to come
 * after the last piece, or a last line without a line end is lost; Areas() then moves the list out
 * of the reader.
 */
#include "maximus/areas_in_place.h"

#include <functional>

#include "base/text_rules.h"
#include "base/words.h"
#include "maximus/area_block.h"
#include "maximus/area_file_lines.h"
#include "textio/text_files.h"

namespace kaldra {
void AreasInPlaceReader::Read(std::string_view line) {
  ++number_;
  WordWalk walk(line);
  Word word;
  if (!walk.Next(word)) return;
  const std::string_view keyword = word.text;
  // The word after the keyword; empty when there is none.
  const auto next_word = [&walk, &word] {
    return walk.Next(word) ? word.text : std::string_view{};
  };
  if (!in_block_) {
    if (IsWordInCapitals(keyword, "MSGAREA")) {
      in_block_ = true;
      area_ = AreaInPlace{};
      // In division NET, "MsgArea 000012" gives "NET.000012"; outside every division it gives
      // ".000012", so the dot is there in both cases.
      area_.name.assign(division_).append(".").append(next_word());
      area_.line = number_;
    } else if (IsWordInCapitals(keyword, "MSGDIVISIONBEGIN")) {
      division_ = next_word();
    } else if (IsWordInCapitals(keyword, "MSGDIVISIONEND")) {
      division_.clear();
    }
    // Division lines are followed only out here: inside a block they change nothing, and a second
    // MsgArea line does not start a new area.
    return;
  }
  if (IsWordInCapitals(keyword, "END")) {
    in_block_ = false;
    areas_.push_back(std::move(area_));
  } else if (IsWordInCapitals(keyword, "TAG")) {
    // A Tag line with no word after it leaves the key as it was; of several with a tag, the last
    // one counts.
    if (const std::string_view tag = next_word(); !tag.empty()) {
      area_.tag_key = ToCapitals(tag);
    }
  } else if (IsDescLine(line)) {
    const std::string_view description = DescriptionOfDescLine(line);
    // std::hash promises equal values only within one run of the program, so this must not be
    // stored in a file.
    area_.desc_hash = description.empty() ? 0 : std::hash<std::string_view>{}(description);
  }
}

void AreasInPlaceReader::ReadPiece(std::string_view piece) {
  lines_.Read(piece, [this](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    Read(line);
  });
}

// The last line keeps a CR no LF follows.
void AreasInPlaceReader::End() {
  lines_.End([this](std::string_view line) { Read(line); });
}

AreasInPlace ReadAreasOfFile(FileSystem& files, const std::string& name) {
  AreasInPlaceReader reader;
  if (LoadFileInPieces(files, name, [&](std::string_view piece) {
        reader.ReadPiece(piece);
      }).state != FileState::kRead) {
    // Areas gathered before the read failed are dropped with the reader, so half a file never
    // passes for a whole one.
    return {};
  }
  reader.End();
  return std::move(reader).Areas();
}

AreasInPlace ReadAreasInPlace(std::string_view bytes) {
  AreasInPlaceReader reader;
  reader.ReadPiece(bytes);
  reader.End();
  return std::move(reader).Areas();
}

}  // namespace kaldra
