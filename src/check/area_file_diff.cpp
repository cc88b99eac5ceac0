#include "check/area_file_diff.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "areafile/area_file.h"
#include "base/joined.h"
#include "base/text_rules.h"
#include "check/check.h"
#include "check/report.h"
#include "platform/file_system.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

// Lines of context around each change.
constexpr std::size_t kContext = 3;
// Beyond this many differences between two kept lines, the lines between them are shown as
// removed and added whole: still a diff that turns one file into the other, found without a
// search that grows with the square of the differences.
constexpr long kLongestSearch = 1000;

std::string Range(std::size_t start, std::size_t length) {
  // As diff -u writes it: an empty range names the line before it, a range of one no length.
  const std::size_t first = length == 0 ? start : start + 1;
  if (length == 1) return std::to_string(first);
  return Joined({std::to_string(first), ",", std::to_string(length)});
}

// The lines of a file by a key each, equal for equal lines; the script is found on the keys
// alone.
using Keys = std::vector<std::uint64_t>;
// The number of a line in its file: a file the diff reads is below 4 GiB.
using Index = std::uint32_t;
constexpr Index kNoIndex = UINT32_MAX;
// An edit script as the mark of each of its lines, ' ', '-' or '+': a kept line stands for a
// line of each file, a removed one for a line of the file before, an added one of the file
// after.
using Marks = std::vector<char>;

// How many lines a[a0, a1) and b[b0, b1) start with in common and, of the rest, end with.
struct CommonEnds {
  std::size_t head = 0;
  std::size_t tail = 0;
};
CommonEnds CommonEndsOf(const Keys& a, std::size_t a0, std::size_t a1, const Keys& b,
                        std::size_t b0, std::size_t b1) {
  CommonEnds ends;
  while (a0 + ends.head < a1 && b0 + ends.head < b1 && a[a0 + ends.head] == b[b0 + ends.head]) {
    ++ends.head;
  }
  a0 += ends.head;
  b0 += ends.head;
  while (a1 - ends.tail > a0 && b1 - ends.tail > b0 &&
         a[a1 - 1 - ends.tail] == b[b1 - 1 - ends.tail]) {
    ++ends.tail;
  }
  return ends;
}

// A shortest edit script for a[a0, a1) and b[b0, b1), by Myers' search, appended to `out`.
void ShortestDiff(const Keys& a, std::size_t a0, std::size_t a1, const Keys& b, std::size_t b0,
                  std::size_t b1, Marks& out) {
  const auto n = static_cast<long>(a1 - a0);
  const auto m = static_cast<long>(b1 - b0);
  const auto line_a = [&](long i) { return a[a0 + static_cast<std::size_t>(i)]; };
  const auto line_b = [&](long j) { return b[b0 + static_cast<std::size_t>(j)]; };
  const long most = std::min(n + m, kLongestSearch);
  // The furthest x on each diagonal k (from -most to most), and after each step d the values
  // of the diagonals -d to d, for the way back.
  std::vector<long> furthest(static_cast<std::size_t>(2 * most + 3), 0);
  const auto at = [&](long k) -> long& { return furthest[static_cast<std::size_t>(k + most + 1)]; };
  std::vector<std::vector<long>> trace;
  long found = -1;
  for (long d = 0; d <= most && found < 0; ++d) {
    trace.emplace_back(furthest.begin() + (most + 1 - d), furthest.begin() + (most + 2 + d));
    for (long k = -d; k <= d; k += 2) {
      long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      long y = x - k;
      while (x < n && y < m && line_a(x) == line_b(y)) ++x, ++y;
      at(k) = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) {
    out.insert(out.end(), static_cast<std::size_t>(n), '-');
    out.insert(out.end(), static_cast<std::size_t>(m), '+');
    return;
  }
  // Back from the end, one difference at a time, through the furthest points of each step.
  Marks backwards;
  long x = n;
  long y = m;
  for (long d = found; d > 0; --d) {
    const std::vector<long>& v = trace[static_cast<std::size_t>(d)];  // diagonals -d to d
    const auto before = [&](long k) { return v[static_cast<std::size_t>(k + d)]; };
    const long k = x - y;
    const bool down = k == -d || (k != d && before(k - 1) < before(k + 1));
    const long previous_k = down ? k + 1 : k - 1;
    const long previous_x = before(previous_k);
    const long previous_y = previous_x - previous_k;
    while (x > previous_x + (down ? 0 : 1) && y > previous_y + (down ? 1 : 0)) {
      backwards.push_back(' ');
      --x;
      --y;
    }
    if (down) {
      backwards.push_back('+');
      --y;
    } else {
      backwards.push_back('-');
      --x;
    }
  }
  backwards.insert(backwards.end(), static_cast<std::size_t>(std::min(x, y)), ' ');
  out.insert(out.end(), backwards.rbegin(), backwards.rend());
}

// The lines that stand once in a[a0, a1) and once in b[b0, b1), paired, and of them the longest
// run in the same order in both (patience sorting), in file order.
std::vector<std::pair<Index, Index>> Anchors(const Keys& a, std::size_t a0, std::size_t a1,
                                             const Keys& b, std::size_t b0, std::size_t b1) {
  std::vector<std::pair<Index, Index>> unique;
  {
    // The lines of each range by their keys: a key's lines stand together.
    const auto by_key = [](const Keys& keys) {
      return [&keys](Index x, Index y) { return keys[x] < keys[y]; };
    };
    std::vector<Index> in_a(a1 - a0);
    std::vector<Index> in_b(b1 - b0);
    std::iota(in_a.begin(), in_a.end(), static_cast<Index>(a0));
    std::iota(in_b.begin(), in_b.end(), static_cast<Index>(b0));
    std::sort(in_a.begin(), in_a.end(), by_key(a));
    std::sort(in_b.begin(), in_b.end(), by_key(b));
    for (std::size_t x = 0, y = 0; x < in_a.size();) {
      const std::uint64_t key = a[in_a[x]];
      std::size_t x_end = x + 1;
      while (x_end < in_a.size() && a[in_a[x_end]] == key) ++x_end;
      while (y < in_b.size() && b[in_b[y]] < key) ++y;
      std::size_t y_end = y;
      while (y_end < in_b.size() && b[in_b[y_end]] == key) ++y_end;
      if (x_end - x == 1 && y_end - y == 1) unique.emplace_back(in_a[x], in_b[y]);
      x = x_end;
      y = y_end;
    }
  }
  std::sort(unique.begin(), unique.end());
  std::vector<Index> piles;  // the last pair of each pile, by index into `unique`
  std::vector<Index> previous(unique.size(), kNoIndex);
  for (std::size_t u = 0; u < unique.size(); ++u) {
    const auto pile =
        std::lower_bound(piles.begin(), piles.end(), unique[u].second,
                         [&](Index top, Index value) { return unique[top].second < value; });
    if (pile != piles.begin()) previous[u] = *(pile - 1);
    if (pile == piles.end()) {
      piles.push_back(static_cast<Index>(u));
    } else {
      *pile = static_cast<Index>(u);
    }
  }
  std::vector<std::pair<Index, Index>> anchors;
  for (Index u = piles.empty() ? kNoIndex : piles.back(); u != kNoIndex; u = previous[u]) {
    anchors.push_back(unique[u]);
  }
  std::reverse(anchors.begin(), anchors.end());
  return anchors;
}

// The edit script for a[a0, a1) and b[b0, b1): the lines that stand once in each and in the same
// order (in an area file its Tag lines) are kept, and what lies between them is searched on its
// own, so that an area is never matched with the lines of another.
void Diff(const Keys& a, std::size_t a0, std::size_t a1, const Keys& b, std::size_t b0,
          std::size_t b1, Marks& out) {
  const CommonEnds ends = CommonEndsOf(a, a0, a1, b, b0, b1);
  out.insert(out.end(), ends.head, ' ');
  a0 += ends.head;
  b0 += ends.head;
  a1 -= ends.tail;
  b1 -= ends.tail;
  const std::vector<std::pair<Index, Index>> anchors = Anchors(a, a0, a1, b, b0, b1);
  if (anchors.empty()) {
    ShortestDiff(a, a0, a1, b, b0, b1, out);
  } else {
    for (const auto& [i, j] : anchors) {
      Diff(a, a0, i, b, b0, j, out);
      out.push_back(' ');
      a0 = i + 1;
      b0 = j + 1;
    }
    Diff(a, a0, a1, b, b0, b1, out);
  }
  out.insert(out.end(), ends.tail, ' ');
}

// Two lines of one file that the script takes for equal without keeping them side by side.
struct SameLines {
  bool after = false;  // of the file after, else before
  Index earlier = 0;
  Index later = 0;
};

// The edit script from a to b. Where it moves a run of removed or added lines past a kept line,
// it takes the run's first line and that line for equal and adds them to `moved`.
Marks EditMarks(const Keys& a, const Keys& b, std::vector<SameLines>& moved) {
  Marks marks;
  marks.reserve(a.size() + b.size());
  Diff(a, 0, a.size(), b, 0, b.size(), marks);
  // A run of removed or added lines moves down past the kept lines that repeat its first line,
  // as diff does: an added block then ends in its own "End MsgArea", not the one before it.
  std::size_t line_a = 0;  // the lines of each file before the mark at `i`
  std::size_t line_b = 0;
  for (std::size_t i = 0; i < marks.size();) {
    if (marks[i] == ' ') {
      ++i, ++line_a, ++line_b;
      continue;
    }
    const char mark = marks[i];
    std::size_t end = i;
    while (end < marks.size() && marks[end] == mark) ++end;
    // The run's lines are first to first + length - 1 of its file, and the kept line after it
    // is line first + length there.
    const bool after = mark == '+';
    const Keys& keys = after ? b : a;
    const std::size_t length = end - i;
    std::size_t first = after ? line_b : line_a;
    while (end < marks.size() && marks[end] == ' ' && keys[first + length] == keys[first]) {
      moved.push_back({after, static_cast<Index>(first), static_cast<Index>(first + length)});
      std::swap(marks[i], marks[end]);
      ++i, ++end, ++first, ++line_a, ++line_b;
    }
    (after ? line_b : line_a) += length;
    i = end;
  }
  return marks;
}

}  // namespace

std::vector<DiffLine> LineDiff(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after) {
  // Each distinct line by a number of its own: keys equal only for equal lines.
  std::unordered_map<std::string_view, std::uint64_t> numbers;
  const auto keys_of = [&](const std::vector<std::string_view>& lines) {
    Keys keys;
    keys.reserve(lines.size());
    for (const std::string_view line : lines) {
      keys.push_back(numbers.try_emplace(line, numbers.size()).first->second);
    }
    return keys;
  };
  const Keys a = keys_of(before);
  const Keys b = keys_of(after);
  std::vector<SameLines> moved;
  const Marks marks = EditMarks(a, b, moved);
  std::vector<DiffLine> script;
  script.reserve(marks.size());
  std::size_t i = 0;
  std::size_t j = 0;
  for (const char mark : marks) {
    script.push_back({mark, mark == '+' ? after[j] : before[i]});
    if (mark != '+') ++i;
    if (mark != '-') ++j;
  }
  return script;
}

LinesBack::LinesBack(const FileBytes* bytes, std::size_t piece)
    : bytes_(bytes), piece_(bytes == nullptr ? 0 : std::min(piece, bytes->size())) {}

bool LinesBack::NextPiece() {
  if (bytes_ == nullptr || piece_.empty()) return false;
  length_ = bytes_->ReadAt(read_, piece_.data(), piece_.size());
  read_ += length_;
  start_ = 0;
  return length_ > 0;
}

bool LinesBack::Next(std::string_view& line) {
  joined_.clear();
  bool cut = false;  // the line started in an earlier piece
  for (;;) {
    if (start_ == length_ && !NextPiece()) {
      if (!cut) return false;
      line = joined_;  // the last line, with no LF after it
      crlf_ = false;
      return true;
    }
    const char* begin = piece_.data() + start_;
    const std::size_t left = length_ - start_;
    const auto* end = static_cast<const char*>(std::memchr(begin, '\n', left));
    if (end == nullptr) {
      joined_.append(begin, left);
      start_ = length_;
      cut = true;
      continue;
    }
    const auto count = static_cast<std::size_t>(end - begin);
    start_ += count + 1;
    if (cut) {
      joined_.append(begin, count);
      line = joined_;
    } else {
      line = std::string_view(begin, count);
    }
    crlf_ = line.ends_with('\r');
    if (crlf_) line.remove_suffix(1);
    return true;
  }
}

std::uint64_t HashOfLine(std::string_view line) { return std::hash<std::string_view>{}(line); }

namespace {

const FileBytes* BytesOf(const std::optional<FileBytes>& file) { return file ? &*file : nullptr; }

// Whether two files, either perhaps missing, hold the same bytes, compared a piece at a time.
bool SameBytes(const std::optional<FileBytes>& before, const std::optional<FileBytes>& after) {
  if (!before || !after) return !before && !after;
  if (before->size() != after->size()) return false;
  std::vector<char> old_piece(std::min(LinesBack::kPiece, before->size()));
  std::vector<char> new_piece(old_piece.size());
  for (std::size_t at = 0; at < before->size();) {
    const std::size_t count = before->ReadAt(at, old_piece.data(), old_piece.size());
    if (count == 0 || after->ReadAt(at, new_piece.data(), count) != count ||
        std::memcmp(old_piece.data(), new_piece.data(), count) != 0) {
      return false;
    }
    at += count;
  }
  return true;
}

// The key of each line of a file, and whether its first line ends in CR LF.
struct KeyedLines {
  Keys keys;
  bool crlf = false;
};

// How many lines a file holds: one for each LF, and a last one with none after it.
std::size_t LinesIn(const FileBytes* bytes) {
  if (bytes == nullptr) return 0;
  std::vector<char> piece(std::min(LinesBack::kPiece, bytes->size()));
  std::size_t lines = 0;
  char last = '\n';
  for (std::size_t at = 0; at < bytes->size();) {
    const std::size_t count = bytes->ReadAt(at, piece.data(), piece.size());
    if (count == 0) break;
    lines += static_cast<std::size_t>(std::count(piece.data(), piece.data() + count, '\n'));
    last = piece[count - 1];
    at += count;
  }
  return last == '\n' ? lines : lines + 1;
}

KeyedLines HashedLines(const FileBytes* bytes, LineHash hash) {
  KeyedLines lines;
  lines.keys.reserve(LinesIn(bytes));
  LinesBack back(bytes);
  for (std::string_view line; back.Next(line);) {
    if (lines.keys.empty()) lines.crlf = back.EndedInCrLf();
    lines.keys.push_back(hash(line));
  }
  return lines;
}

// Keys equal only for equal lines, in place of the hashes: a number for each distinct line of
// the two files, which holds each of them in memory.
void NumberTheLines(const FileBytes* before, const FileBytes* after, Keys& a, Keys& b) {
  std::unordered_map<std::string, std::uint64_t> numbers;
  const auto number = [&](const FileBytes* bytes, Keys& keys) {
    keys.clear();
    LinesBack back(bytes);
    for (std::string_view line; back.Next(line);) {
      keys.push_back(numbers.try_emplace(std::string(line), numbers.size()).first->second);
    }
  };
  number(before, a);
  number(after, b);
}

// Whether the script found on the hashes is the one the lines' bytes give: it is when every two
// lines it compared with equal hashes are equal, which it reads back to see. The lines that
// neither range of common lines at the ends holds are compared among themselves, a line with
// the one of the same hash before it (held only until the last line of its hash); the lines of
// those ranges only with the line each is kept beside, and with the one a run of the script
// moved past them takes it for (`moved`).
bool HashesTellTheLinesApart(const FileBytes* before, const FileBytes* after, const Keys& a,
                             const Keys& b, const Marks& marks,
                             const std::vector<SameLines>& moved) {
  const CommonEnds ends = CommonEndsOf(a, 0, a.size(), b, 0, b.size());
  const auto middle = [&](bool in_after, std::size_t line) {
    const std::size_t size = in_after ? b.size() : a.size();
    return line >= ends.head && line < size - ends.tail;
  };
  // The lines between the common ends as the walk below meets them (each as its index, those of
  // the file after past those before), put in the order of their hashes: the last of a hash
  // is the last line that needs one before it held.
  std::vector<bool> last_of_hash(a.size() + b.size(), false);
  {
    std::vector<Index> order;
    std::size_t i = 0;
    std::size_t j = 0;
    for (const char mark : marks) {
      if (mark != '+' && middle(false, i)) order.push_back(static_cast<Index>(i));
      if (mark != '-' && middle(true, j)) order.push_back(static_cast<Index>(a.size() + j));
      if (mark != '+') ++i;
      if (mark != '-') ++j;
    }
    const auto key = [&](Index line) { return line < a.size() ? a[line] : b[line - a.size()]; };
    std::stable_sort(order.begin(), order.end(), [&](Index x, Index y) { return key(x) < key(y); });
    for (std::size_t k = 0; k < order.size(); ++k) {
      last_of_hash[order[k]] = k + 1 == order.size() || key(order[k + 1]) != key(order[k]);
    }
  }
  std::unordered_map<std::uint64_t, std::string> held;  // the line before of each hash
  // The lines `moved` takes for equal, by the earlier and by the later line of each pair.
  std::vector<std::size_t> by_earlier(moved.size());
  std::iota(by_earlier.begin(), by_earlier.end(), std::size_t{0});
  std::vector<std::size_t> by_later = by_earlier;
  std::sort(by_earlier.begin(), by_earlier.end(), [&](std::size_t x, std::size_t y) {
    return std::pair(moved[x].after, moved[x].earlier) <
           std::pair(moved[y].after, moved[y].earlier);
  });
  std::sort(by_later.begin(), by_later.end(), [&](std::size_t x, std::size_t y) {
    return std::pair(moved[x].after, moved[x].later) < std::pair(moved[y].after, moved[y].later);
  });
  std::vector<std::string> earlier_lines(moved.size());
  std::size_t next_earlier[2] = {0, 0};  // in by_earlier, for each file
  std::size_t next_later[2] = {0, 0};
  next_earlier[1] = next_later[1] = static_cast<std::size_t>(
      std::count_if(moved.begin(), moved.end(), [](const SameLines& same) { return !same.after; }));

  const auto agrees = [&](bool in_after, std::size_t line, std::string_view text) {
    const std::size_t side = in_after ? 1 : 0;
    for (std::size_t& k = next_earlier[side];
         k < moved.size() && moved[by_earlier[k]].after == in_after &&
         moved[by_earlier[k]].earlier == line;
         ++k) {
      earlier_lines[by_earlier[k]] = text;
    }
    for (std::size_t& k = next_later[side];
         k < moved.size() && moved[by_later[k]].after == in_after &&
         moved[by_later[k]].later == line;
         ++k) {
      if (earlier_lines[by_later[k]] != text) return false;
      std::string().swap(earlier_lines[by_later[k]]);
    }
    if (!middle(in_after, line)) return true;
    const std::uint64_t key = in_after ? b[line] : a[line];
    const bool last = last_of_hash[in_after ? a.size() + line : line];
    const auto found = held.find(key);
    if (found == held.end()) {
      if (!last) held.emplace(key, text);
      return true;
    }
    if (found->second != text) return false;
    if (last) held.erase(found);
    return true;
  };
  LinesBack old_lines(before);
  LinesBack new_lines(after);
  std::string_view old_line;
  std::string_view new_line;
  std::size_t i = 0;
  std::size_t j = 0;
  for (const char mark : marks) {
    if (mark != '+' && (!old_lines.Next(old_line) || !agrees(false, i++, old_line))) return false;
    if (mark != '-' && (!new_lines.Next(new_line) || !agrees(true, j++, new_line))) return false;
    if (mark == ' ' && old_line != new_line) return false;
  }
  return true;
}

// The hunks of the script: runs of changes with their context, joined where the context would
// overlap, each line read back from its file.
void WriteHunks(const FileBytes* before, const FileBytes* after, const Marks& marks,
                const std::function<void(std::string_view)>& write) {
  LinesBack old_lines(before);
  LinesBack new_lines(after);
  std::string_view old_line;
  std::string_view new_line;
  std::size_t walked = 0;     // the marks whose lines have been read
  std::size_t old_count = 0;  // the lines of each file before mark `walked`
  std::size_t new_count = 0;
  const auto walk = [&](std::size_t k) {
    const char mark = marks[k];
    if (mark != '+') old_lines.Next(old_line), ++old_count;
    if (mark != '-') new_lines.Next(new_line), ++new_count;
    ++walked;
  };
  std::size_t i = 0;
  while (i < marks.size()) {
    while (i < marks.size() && marks[i] == ' ') ++i;
    if (i == marks.size()) break;
    const std::size_t start = i >= kContext ? i - kContext : 0;
    std::size_t end = i;
    for (;;) {
      while (end < marks.size() && marks[end] != ' ') ++end;
      std::size_t kept = end;
      while (kept < marks.size() && marks[kept] == ' ' && kept - end < 2 * kContext) ++kept;
      if (kept < marks.size() && marks[kept] != ' ' && kept - end <= 2 * kContext) {
        end = kept;
        continue;
      }
      end = std::min(marks.size(), end + kContext);
      break;
    }
    while (walked < start) walk(walked);
    std::size_t old_length = 0;
    std::size_t new_length = 0;
    for (std::size_t k = start; k < end; ++k) {
      if (marks[k] != '+') ++old_length;
      if (marks[k] != '-') ++new_length;
    }
    std::string hunk = "@@ -";
    hunk.append(Range(old_count, old_length)).append(" +").append(Range(new_count, new_length));
    hunk.append(" @@\n");
    write(hunk);
    while (walked < end) {
      const char mark = marks[walked];
      walk(walked);
      std::string line(1, mark);
      line.append(Shown(mark == '+' ? new_line : old_line, std::string::npos)).append("\n");
      write(line);
    }
    i = end;
  }
}

}  // namespace

AreaChanges ChangesOfAreas(const AreasInPlace& before, const AreasInPlace& after) {
  // Each tag's areas before and after are matched in file order: the areas of a tag before
  // are chained in file order, and each area after takes the next of its tag's chain.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> next_of_tag(before.size(), kNone);
  std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> chains;  // first, last
  chains.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto [chain, first] = chains.try_emplace(before[i].tag_key, i, i);
    if (!first) {
      next_of_tag[chain->second.second] = i;
      chain->second.second = i;
    }
  }
  std::vector<bool> matched(before.size(), false);
  // The changes with their tags' places, put in tag order at the end: an area's place is its
  // index in the file after (added and renamed) or before (removed).
  std::vector<std::size_t> added, renamed, removed;
  AreaChanges changes;
  for (std::size_t j = 0; j < after.size(); ++j) {
    const AreaInPlace& now = after[j];
    const auto chain = chains.find(now.tag_key);
    if (chain == chains.end() || chain->second.first == kNone) {
      added.push_back(j);
      continue;
    }
    const std::size_t i = chain->second.first;
    chain->second.first = next_of_tag[i];
    matched[i] = true;
    const AreaInPlace& was = before[i];
    if (was.name != now.name) {
      renamed.push_back(j);
      changes.renamed_names.emplace_back(was.name, now.name);
    }
    if (was.desc_hash != now.desc_hash) ++changes.described;
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!matched[i]) removed.push_back(i);
  }
  const auto by_tag = [](const AreasInPlace& areas) {
    return [&areas](std::size_t a, std::size_t b) { return areas[a].tag_key < areas[b].tag_key; };
  };
  std::stable_sort(added.begin(), added.end(), by_tag(after));
  std::stable_sort(removed.begin(), removed.end(), by_tag(before));
  // The renamed areas and their names, put in tag order together.
  std::vector<std::size_t> order(renamed.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return after[renamed[a]].tag_key < after[renamed[b]].tag_key;
  });
  std::vector<std::pair<std::string, std::string>> names;
  names.reserve(order.size());
  for (const std::size_t k : order) {
    changes.renamed.push_back(after[renamed[k]].tag_key);
    changes.renamed_at.push_back(renamed[k]);
    names.push_back(std::move(changes.renamed_names[k]));
  }
  changes.renamed_names = std::move(names);
  for (const std::size_t j : added) changes.added.push_back(after[j].tag_key);
  changes.added_at = std::move(added);
  for (const std::size_t i : removed) {
    changes.removed.push_back(before[i].tag_key);
    changes.removed_lines.push_back(before[i].line);
  }
  return changes;
}

std::string AreaChangesInWords(const AreaChanges& changes) {
  return "diff: " + Counted(static_cast<long>(changes.added.size()), "area", "areas") + " added, " +
         std::to_string(changes.removed.size()) + " removed, " +
         std::to_string(changes.renamed.size()) + " renamed, " +
         Counted(changes.described, "description", "descriptions") + " changed";
}

std::optional<FileBytes> AreaFileInPlace(FileSystem& files) {
  FileBytes bytes;
  const LoadedFile file =
      LoadFileInPieces(files, std::string(kAreaFileName), [&](std::string_view piece) {
        bytes.append(piece.data(), piece.size(), kLargestCopyInMemory);
      });
  if (file.state != FileState::kRead) return std::nullopt;
  return bytes;
}

void WriteAreaFileDiff(const std::optional<FileBytes>& before,
                       const std::optional<FileBytes>& after, const AreaChanges& changes,
                       const std::function<void(std::string_view)>& write, LineHash hash) {
  const std::string name(kAreaFileName);
  if (SameBytes(before, after)) {
    write("diff: " + name +
          (before ? " stays as it is" : " is not there, and the run writes none") + "\n");
    return;
  }
  const FileBytes* old_bytes = BytesOf(before);
  const FileBytes* new_bytes = BytesOf(after);
  if (std::max(before ? before->size() : 0, after ? after->size() : 0) >= kNoIndex) {
    write("diff: " + name + " is too large to compare\n");
    return;
  }
  KeyedLines old_lines = HashedLines(old_bytes, hash);
  KeyedLines new_lines = HashedLines(new_bytes, hash);
  std::vector<SameLines> moved;
  Marks marks = EditMarks(old_lines.keys, new_lines.keys, moved);
  if (!HashesTellTheLinesApart(old_bytes, new_bytes, old_lines.keys, new_lines.keys, marks,
                               moved)) {
    // Two different lines share a hash: the script is found again on keys of their bytes.
    NumberTheLines(old_bytes, new_bytes, old_lines.keys, new_lines.keys);
    moved.clear();
    marks = EditMarks(old_lines.keys, new_lines.keys, moved);
  }
  const std::string ends =
      std::string("their ends change from ") + (old_lines.crlf ? "CR LF to LF" : "LF to CR LF");
  const bool ends_change = before && after && !old_lines.keys.empty() && !new_lines.keys.empty() &&
                           old_lines.crlf != new_lines.crlf;
  if (before && after &&
      std::all_of(marks.begin(), marks.end(), [](char mark) { return mark == ' '; })) {
    write("diff: " + name + " keeps its lines" + (ends_change ? "; " + ends : std::string()) +
          "\n");
    return;
  }
  write(before ? "--- " + name + "\t(on disk)\n" : std::string("--- /dev/null\n"));
  write(after ? "+++ " + name + "\t(after the run)\n" : std::string("+++ /dev/null\n"));
  WriteHunks(old_bytes, new_bytes, marks, write);
  write(AreaChangesInWords(changes) + (ends_change ? "; the lines' " + ends.substr(6) : "") + "\n");
}

}  // namespace kaldra
