/*
 * Joins key, gap and text in a string reserved at its full length.
 */
#include "descriptions/title_list.h"

namespace kaldra {

std::string TitleLine(std::string_view key, std::string_view text) {
  std::string line;
  line.reserve(key.size() + 5 + text.size());
  line.append(key);
  line.append(5, ' ');
  line.append(text);
  return line;
}

}  // namespace kaldra
