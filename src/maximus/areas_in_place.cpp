#include "maximus/areas_in_place.h"

#include <functional>

#include "base/text_rules.h"
#include "maximus/area_block.h"
#include "maximus/area_file_lines.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

// The word of the line that starts at or after `from`, and where the next search starts.
std::string_view WordFrom(std::string_view line, std::size_t& from) {
  std::size_t start = from;
  while (start < line.size() && IsSeparator(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsSeparator(line[end])) ++end;
  from = end;
  return line.substr(start, end - start);
}

}  // namespace

void AreasInPlaceReader::Read(std::string_view line) {
  ++number_;
  std::size_t next = 0;
  const std::string_view keyword = WordFrom(line, next);
  if (keyword.empty()) return;
  if (!in_block_) {
    if (IsWordInCapitals(keyword, "MSGAREA")) {
      in_block_ = true;
      area_ = AreaInPlace{};
      area_.name.assign(division_).append(".").append(WordFrom(line, next));
      area_.line = number_;
    } else if (IsWordInCapitals(keyword, "MSGDIVISIONBEGIN")) {
      division_ = WordFrom(line, next);
    } else if (IsWordInCapitals(keyword, "MSGDIVISIONEND")) {
      division_.clear();
    }
    return;
  }
  if (IsWordInCapitals(keyword, "END")) {
    in_block_ = false;
    areas_.push_back(std::move(area_));
  } else if (IsWordInCapitals(keyword, "TAG")) {
    if (const std::string_view tag = WordFrom(line, next); !tag.empty()) {
      area_.tag_key = ToCapitals(tag);
    }
  } else if (keyword.data() == line.data() && IsWordInCapitals(keyword, "DESC")) {
    const std::string_view description = DescriptionOfDescLine(line);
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
  LoadFileInPieces(files, name, [&](std::string_view piece) { reader.ReadPiece(piece); });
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
