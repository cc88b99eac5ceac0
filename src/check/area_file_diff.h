// What a run changes in MSGAREA.PRO: a unified diff of the file on disk and the file the run
// leaves, and one line that counts the areas added, removed, renamed and re-described.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maximus/areas_in_place.h"

namespace kaldra {

// One line of a unified diff: ' ' kept, '-' removed, '+' added.
struct DiffLine {
  char mark = ' ';
  std::string_view text;
};

// An edit script from `before` to `after`, every line of both in order: the lines found once in
// each stay in place, and between them the fewest lines are removed and added.
std::vector<DiffLine> LineDiff(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after);

// The lines of a text file without their ends (LF, with a CR before it), and whether they end
// in CR LF.
std::vector<std::string_view> LinesOf(std::string_view bytes, bool* crlf = nullptr);

// The areas a run adds, removes and renames (the division's name and the MsgArea name, by which
// Maximus keys an area), told apart by their tags (in capitals), and how many change their
// description.
struct AreaChanges {
  std::vector<std::string> added;
  std::vector<std::string> removed;
  std::vector<std::string> renamed;
  std::vector<std::pair<std::string, std::string>> renamed_names;  // each one's old and new name
  std::vector<long> removed_lines;  // each removed area's MsgArea line in the file before
  long described = 0;
};
AreaChanges ChangesOfAreas(const AreasInPlace& before, const AreasInPlace& after);

// "diff: 1 area added, 1 removed, 0 renamed, 1 description changed".
std::string AreaChangesInWords(const AreaChanges& changes);

// Writes the diff of MSGAREA.PRO as it is (`before`, none when there is no such file) and as the
// run leaves it (`after`), its lines shown escaped, in hunks with three lines of context, then
// the line "diff: ...".
void WriteAreaFileDiff(const std::optional<std::string>& before,
                       const std::optional<std::string>& after, const AreaChanges& changes,
                       const std::function<void(std::string_view)>& write);

}  // namespace kaldra
