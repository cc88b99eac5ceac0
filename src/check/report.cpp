/*
 * Gathers findings from the checks, counts them by severity, and writes them sorted by file and
 * line; the free functions beside it turn raw bytes, separators and counts into readable text.
 * File names are escaped once, when added, and a FileId is the index of the name in that list. The
 * counts cover notes whose text was not kept, so they can exceed the number of findings held.
 */
#include "check/report.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/joined.h"
#include "console/cp850.h"

namespace kaldra {

std::string_view SeverityWord(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      break;
  }
  return "note";
}

FileId Report::AddFile(std::string_view name) {
  files_.push_back(Shown(name, std::string::npos));
  return static_cast<FileId>(files_.size()) - 1;
}

FileId Report::FileNamed(std::string_view name) {
  // The names are stored as shown, so the name must be escaped before it is compared.
  const std::string shown = Shown(name, std::string::npos);
  const auto found = std::find(files_.begin(), files_.end(), shown);
  if (found != files_.end()) return static_cast<FileId>(found - files_.begin());
  return AddFile(name);
}

void Report::Add(FileId file, long line, Severity severity, std::string text) {
  // Counted before the return below, so that a dropped note still shows in the counts.
  ++counts_[static_cast<std::size_t>(severity)];
  if (severity == Severity::kNote && !keep_notes_) return;
  findings_.push_back({file, line, severity, std::move(text)});
}

void Report::WriteFindings(const Writer& write, bool with_notes) const {
  // Pointers into `findings_` spare copying the texts; `write` must not add findings, as growth of
  // the vector would leave them dangling.
  std::vector<const Finding*> order;
  order.reserve(findings_.size());
  for (const Finding& finding : findings_) {
    if (with_notes || finding.severity != Severity::kNote) order.push_back(&finding);
  }
  std::stable_sort(order.begin(), order.end(), [](const Finding* a, const Finding* b) {
    return a->file != b->file ? a->file < b->file : a->line < b->line;
  });
  for (const Finding* finding : order) {
    std::string out = files_[static_cast<std::size_t>(finding->file)];
    if (finding->line > 0) out.append(":").append(std::to_string(finding->line));
    out.append(": ").append(SeverityWord(finding->severity)).append(": ");
    out.append(finding->text).append("\n");
    write(out);
  }
}

std::string Shown(std::string_view bytes, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t shown = 0;
  for (const char c : bytes) {
    // Tested before a byte is added: 60 bytes at a limit of 60 stay whole, a 61st becomes the
    // ellipsis. An escape such as \x1a counts as one.
    if (shown == limit) {
      out += "\xE2\x80\xA6";  // …
      break;
    }
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      out.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
    } else if (byte < 0x80) {
      out += c;
    } else {
      out += Cp850Glyph(byte);
    }
    ++shown;
  }
  return out;
}

std::string Quoted(std::string_view bytes, std::size_t limit) {
  return Joined({"\"", Shown(bytes, limit), "\""});
}

std::string Counted(long count, std::string_view singular, std::string_view plural) {
  return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string GapInWords(std::string_view gap) {
  // Must come first: all_of is true of an empty range and would give "0 blanks".
  if (gap.empty()) return "no separator";
  if (std::all_of(gap.begin(), gap.end(), [](char c) { return c == ' '; })) {
    return gap.size() == 1 ? "one blank" : std::to_string(gap.size()) + " blanks";
  }
  if (gap == "\t") return "a tab";
  return Quoted(gap);
}

std::string SeparatorInWords(char separator) {
  if (separator == ' ') return "a blank";
  if (separator == '\t') return "a tab";
  return "the control character " + Shown(std::string_view(&separator, 1));
}

}  // namespace kaldra
