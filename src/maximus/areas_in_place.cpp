#include "maximus/areas_in_place.h"

#include "base/text_rules.h"
#include "maximus/area_block.h"
#include "maximus/area_file_lines.h"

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
    area_.desc = DescriptionOfDescLine(line);
  }
}

std::vector<AreaInPlace> ReadAreasInPlace(std::string_view bytes) {
  AreasInPlaceReader reader;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (line.ends_with('\r') && end < bytes.size()) line.remove_suffix(1);
    start = end + 1;
    reader.Read(line);
  }
  return std::move(reader).Areas();
}

}  // namespace kaldra
