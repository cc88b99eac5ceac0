// The lines of a file read a piece at a time: each line, without the byte that ends it, is
// handed over once whole, a line cut between two pieces joined first; what follows the last
// line end waits for the next piece, or for the end of the file.
#pragma once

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
    for (std::size_t start = 0; start < piece.size();) {
      const std::size_t end =
          ends_.size() == 1 ? piece.find(ends_[0], start) : piece.find_first_of(ends_, start);
      if (end == std::string_view::npos) {
        unended_.append(piece.substr(start));
        return;
      }
      std::string_view line = piece.substr(start, end - start);
      if (!unended_.empty()) {
        unended_.append(line);
        line = unended_;
      }
      take(line);
      unended_.clear();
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
