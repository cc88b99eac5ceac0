#include "check/area_file_diff.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "areafile/area_file.h"
#include "base/joined.h"
#include "base/text_rules.h"
#include "base/words.h"
#include "check/report.h"
#include "descriptions/echolist_words.h"
#include "maximus/area_file_lines.h"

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

}  // namespace

std::vector<std::string_view> LinesOf(std::string_view bytes, bool* crlf) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  if (crlf != nullptr) *crlf = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (line.ends_with('\r') && end < bytes.size()) {
      line.remove_suffix(1);
      if (crlf != nullptr && lines.empty()) *crlf = true;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

namespace {

using Lines = std::vector<std::string_view>;

// A shortest edit script for a[a0, a1) and b[b0, b1), by Myers' search, appended to `out`.
void ShortestDiff(const Lines& a, std::size_t a0, std::size_t a1, const Lines& b, std::size_t b0,
                  std::size_t b1, std::vector<DiffLine>& out) {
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
    for (long i = 0; i < n; ++i) out.push_back({'-', line_a(i)});
    for (long j = 0; j < m; ++j) out.push_back({'+', line_b(j)});
    return;
  }
  // Back from the end, one difference at a time, through the furthest points of each step.
  std::vector<DiffLine> backwards;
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
      backwards.push_back({' ', line_a(--x)});
      --y;
    }
    if (down) {
      backwards.push_back({'+', line_b(--y)});
    } else {
      backwards.push_back({'-', line_a(--x)});
    }
  }
  while (x > 0 && y > 0) {
    backwards.push_back({' ', line_a(--x)});
    --y;
  }
  out.insert(out.end(), backwards.rbegin(), backwards.rend());
}

// The edit script for a[a0, a1) and b[b0, b1): the lines that stand once in each and in the same
// order (in an area file its Tag lines) are kept, and what lies between them is searched on its
// own, so that an area is never matched with the lines of another.
void Diff(const Lines& a, std::size_t a0, std::size_t a1, const Lines& b, std::size_t b0,
          std::size_t b1, std::vector<DiffLine>& out) {
  while (a0 < a1 && b0 < b1 && a[a0] == b[b0]) {
    out.push_back({' ', a[a0++]});
    ++b0;
  }
  std::size_t tail = 0;
  while (a1 - tail > a0 && b1 - tail > b0 && a[a1 - 1 - tail] == b[b1 - 1 - tail]) ++tail;
  a1 -= tail;
  b1 -= tail;

  struct Seen {
    int in_a = 0;
    int in_b = 0;
    std::size_t a_index = 0;
    std::size_t b_index = 0;
  };
  std::unordered_map<std::string_view, Seen> seen;
  for (std::size_t i = a0; i < a1; ++i) {
    Seen& line = seen[a[i]];
    ++line.in_a;
    line.a_index = i;
  }
  for (std::size_t j = b0; j < b1; ++j) {
    const auto found = seen.find(b[j]);
    if (found == seen.end()) continue;
    ++found->second.in_b;
    found->second.b_index = j;
  }
  std::vector<std::pair<std::size_t, std::size_t>> unique;
  for (std::size_t i = a0; i < a1; ++i) {
    const Seen& line = seen[a[i]];
    if (line.in_a == 1 && line.in_b == 1) unique.emplace_back(i, line.b_index);
  }
  // The longest run of them in the same order in both (patience sorting).
  std::vector<std::size_t> piles;  // the last pair of each pile, by index into `unique`
  std::vector<long> previous(unique.size(), -1);
  for (std::size_t u = 0; u < unique.size(); ++u) {
    const auto pile = std::lower_bound(
        piles.begin(), piles.end(), unique[u].second,
        [&](std::size_t top, std::size_t value) { return unique[top].second < value; });
    if (pile != piles.begin()) previous[u] = static_cast<long>(*(pile - 1));
    if (pile == piles.end()) {
      piles.push_back(u);
    } else {
      *pile = u;
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> anchors;
  for (long u = piles.empty() ? -1 : static_cast<long>(piles.back()); u >= 0;
       u = previous[static_cast<std::size_t>(u)]) {
    anchors.push_back(unique[static_cast<std::size_t>(u)]);
  }
  std::reverse(anchors.begin(), anchors.end());

  if (anchors.empty()) {
    ShortestDiff(a, a0, a1, b, b0, b1, out);
  } else {
    for (const auto& [i, j] : anchors) {
      Diff(a, a0, i, b, b0, j, out);
      out.push_back({' ', a[i]});
      a0 = i + 1;
      b0 = j + 1;
    }
    Diff(a, a0, a1, b, b0, b1, out);
  }
  for (std::size_t i = a1; i < a1 + tail; ++i) out.push_back({' ', a[i]});
}

}  // namespace

std::vector<DiffLine> LineDiff(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after) {
  std::vector<DiffLine> script;
  script.reserve(std::max(before.size(), after.size()));
  Diff(before, 0, before.size(), after, 0, after.size(), script);
  // A run of removed or added lines moves down past the kept lines that repeat its first line,
  // as diff does: an added block then ends in its own "End MsgArea", not the one before it.
  for (std::size_t i = 0; i < script.size();) {
    if (script[i].mark == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < script.size() && script[end].mark == script[i].mark) ++end;
    while (end < script.size() && script[end].mark == ' ' && script[end].text == script[i].text) {
      std::swap(script[i].mark, script[end].mark);
      ++i;
      ++end;
    }
    i = end;
  }
  return script;
}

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
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return after[renamed[a]].tag_key < after[renamed[b]].tag_key;
  });
  std::vector<std::pair<std::string, std::string>> names;
  names.reserve(order.size());
  for (const std::size_t k : order) {
    changes.renamed.push_back(after[renamed[k]].tag_key);
    names.push_back(std::move(changes.renamed_names[k]));
  }
  changes.renamed_names = std::move(names);
  for (const std::size_t j : added) changes.added.push_back(after[j].tag_key);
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

void WriteAreaFileDiff(const std::optional<std::string>& before,
                       const std::optional<std::string>& after, const AreaChanges& changes,
                       const std::function<void(std::string_view)>& write) {
  const std::string name(kAreaFileName);
  if (before == after) {
    write("diff: " + name +
          (before ? " stays as it is" : " is not there, and the run writes none") + "\n");
    return;
  }
  bool crlf_before = false;
  bool crlf_after = false;
  const std::string none;
  const std::string& old_bytes = before ? *before : none;
  const std::string& new_bytes = after ? *after : none;
  const std::vector<std::string_view> old_lines = LinesOf(old_bytes, &crlf_before);
  const std::vector<std::string_view> new_lines = LinesOf(new_bytes, &crlf_after);
  const std::vector<DiffLine> script = LineDiff(old_lines, new_lines);
  const std::string ends =
      std::string("their ends change from ") + (crlf_before ? "CR LF to LF" : "LF to CR LF");
  const bool ends_change =
      before && after && !old_lines.empty() && !new_lines.empty() && crlf_before != crlf_after;
  if (before && after && std::all_of(script.begin(), script.end(), [](const DiffLine& line) {
        return line.mark == ' ';
      })) {
    write("diff: " + name + " keeps its lines" + (ends_change ? "; " + ends : std::string()) +
          "\n");
    return;
  }
  write(before ? "--- " + name + "\t(on disk)\n" : std::string("--- /dev/null\n"));
  write(after ? "+++ " + name + "\t(after the run)\n" : std::string("+++ /dev/null\n"));
  // The hunks: runs of changes with their context, joined where the context would overlap.
  std::size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && script[i].mark == ' ') ++i;
    if (i == script.size()) break;
    std::size_t start = i >= kContext ? i - kContext : 0;
    std::size_t end = i;
    for (;;) {
      while (end < script.size() && script[end].mark != ' ') ++end;
      std::size_t kept = end;
      while (kept < script.size() && script[kept].mark == ' ' && kept - end < 2 * kContext) {
        ++kept;
      }
      if (kept < script.size() && script[kept].mark != ' ' && kept - end <= 2 * kContext) {
        end = kept;
        continue;
      }
      end = std::min(script.size(), end + kContext);
      break;
    }
    std::size_t old_start = 0, new_start = 0;
    for (std::size_t k = 0; k < start; ++k) {
      if (script[k].mark != '+') ++old_start;
      if (script[k].mark != '-') ++new_start;
    }
    std::size_t old_length = 0, new_length = 0;
    for (std::size_t k = start; k < end; ++k) {
      if (script[k].mark != '+') ++old_length;
      if (script[k].mark != '-') ++new_length;
    }
    std::string hunk = "@@ -";
    hunk.append(Range(old_start, old_length)).append(" +").append(Range(new_start, new_length));
    hunk.append(" @@\n");
    write(hunk);
    for (std::size_t k = start; k < end; ++k) {
      std::string line(1, script[k].mark);
      line.append(Shown(script[k].text, std::string::npos)).append("\n");
      write(line);
    }
    i = end;
  }
  write(AreaChangesInWords(changes) + (ends_change ? "; the lines' " + ends.substr(6) : "") + "\n");
}

}  // namespace kaldra
