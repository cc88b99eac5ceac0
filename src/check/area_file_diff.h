// What a run changes in MSGAREA.PRO: a unified diff of the file on disk and the file the run
// leaves, and one line that counts the areas added, removed, renamed and re-described.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maximus/areas_in_place.h"
#include "platform/file_bytes.h"

namespace kaldra {

class FileSystem;

// One line of a unified diff: ' ' kept, '-' removed, '+' added.
struct DiffLine {
  char mark = ' ';
  std::string_view text;
};

// An edit script from `before` to `after`, every line of both in order: the lines found once in
// each stay in place, and between them the fewest lines are removed and added.
std::vector<DiffLine> LineDiff(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after);

// The lines of a file's bytes read back a piece at a time, each without its end (LF, with a CR
// before it); a last line with no LF after it keeps a CR it ends in. A line is valid until the
// next one is read.
class LinesBack {
 public:
  static constexpr std::size_t kPiece = 64 * 1024;
  // No bytes: a file that is not there reads as one with no line.
  explicit LinesBack(const FileBytes* bytes, std::size_t piece = kPiece);

  // The next line; false past the last.
  bool Next(std::string_view& line);
  // Whether the line read last ended in CR LF.
  bool EndedInCrLf() const { return crlf_; }

 private:
  bool NextPiece();

  const FileBytes* bytes_;
  std::vector<char> piece_;
  std::size_t read_ = 0;    // of the file, into pieces
  std::size_t length_ = 0;  // of the piece
  std::size_t start_ = 0;   // of the next line in the piece
  std::string joined_;      // a line cut between pieces
  bool crlf_ = false;
};

// What a diff of files compares their lines by. Two lines of equal hashes are compared by their
// bytes before the diff says they are equal.
using LineHash = std::uint64_t (*)(std::string_view line);
std::uint64_t HashOfLine(std::string_view line);

// The areas a run adds, removes and renames (the division's name and the MsgArea name, by which
// Maximus keys an area), told apart by their tags (in capitals), and how many change their
// description.
struct AreaChanges {
  std::vector<std::string> added;
  std::vector<std::string> removed;
  std::vector<std::string> renamed;
  std::vector<std::pair<std::string, std::string>> renamed_names;  // each one's old and new name
  std::vector<long> removed_lines;  // each removed area's MsgArea line in the file before
  // Each added and each renamed area's index in the file after.
  std::vector<std::size_t> added_at;
  std::vector<std::size_t> renamed_at;
  long described = 0;
};
AreaChanges ChangesOfAreas(const AreasInPlace& before, const AreasInPlace& after);

// "diff: 1 area added, 1 removed, 0 renamed, 1 description changed".
std::string AreaChangesInWords(const AreaChanges& changes);

// MSGAREA.PRO as it is, for a diff: read a piece at a time, into an unnamed temporary file past
// 1 MiB; none when it cannot be read, as when it is not there.
std::optional<FileBytes> AreaFileInPlace(FileSystem& files);

// Writes the diff of MSGAREA.PRO as it is (`before`, none when there is no such file) and as the
// run leaves it (`after`), its lines shown escaped, in hunks with three lines of context, then
// the line "diff: ...". It holds a hash of each line, not the lines: it reads back the lines it
// shows, and the lines it takes for equal, to compare their bytes.
void WriteAreaFileDiff(const std::optional<FileBytes>& before,
                       const std::optional<FileBytes>& after, const AreaChanges& changes,
                       const std::function<void(std::string_view)>& write,
                       LineHash hash = &HashOfLine);

}  // namespace kaldra
