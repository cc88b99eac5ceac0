// The lines of a file read a piece at a time: each line, without the byte that ends it, is
// handed over once whole, a line cut between two pieces joined first; what follows the last
// line end waits for the next piece, or for the end of the file.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace kaldra {

class PieceLines {
 public:
  // Lines end at any of these bytes: "\n", or "\r\n" for a CR or an LF alike.
  explicit PieceLines(std::string_view line_ends = "\n") : ends_(line_ends) {}

  // Hands `take` each line the piece ends.
  template <class Take>
  void Read(std::string_view piece, const Take& take) {
    const char* const data = piece.data();
    const std::size_t size = piece.size();
    const bool one_end = ends_.size() == 1;
    for (std::size_t start = 0; start < size;) {
      // One end byte is sought with memchr itself: the lines of an area file are short, and
      // string_view::find's checks around it cost as much as the search on each.
      std::size_t end = std::string_view::npos;
      if (one_end) {
        const void* const found = std::memchr(data + start, ends_[0], size - start);
        if (found != nullptr)
          end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
      } else {
        end = piece.find_first_of(ends_, start);
      }
      if (end == std::string_view::npos) {
        unended_.append(data + start, size - start);
        return;
      }
      const std::string_view line(data + start, end - start);
      if (unended_.empty()) {
        take(line);
      } else {
        unended_.append(line);
        take(std::string_view(unended_));
        unended_.clear();
      }
      start = end + 1;
    }
  }

  // The end of the file: hands `take` its last line, when no line end follows it.
  template <class Take>
  void End(const Take& take) {
    if (!unended_.empty()) take(std::string_view(unended_));
    unended_.clear();
  }

 private:
  std::string_view ends_;
  std::string unended_;  // the start of a line the pieces so far do not end
};

}  // namespace kaldra
