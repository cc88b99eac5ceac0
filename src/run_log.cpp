/*
 * Gathers a run's lines in memory, each stamped with the local time at which it was added, and
 * appends them to a file in a single write. Add stores the entries, LogLine lays one out, and
 * AppendTo joins them and hands a StepFailure back to its caller as words.
 */
#include "run_log.h"

#include <cstdio>

#include "base/failure.h"
#include "textio/text_files.h"

namespace kaldra {

std::string LogLine(char mark, const std::tm& when, std::string_view text) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char head[32];
  // The remainder keeps the month index inside the table whatever tm_mon holds; with fields in
  // range the head takes 18 characters of the 32.
  std::snprintf(head, sizeof head, "%c %02d %s %02d:%02d:%02d ", mark, when.tm_mday,
                kMonths[static_cast<unsigned>(when.tm_mon) % 12], when.tm_hour, when.tm_min,
                when.tm_sec);
  std::string line(head);
  line.append(kLogName).append(" ").append(text);
  return line;
}

void RunLog::Add(char mark, std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  ::localtime_r(&now, &when);
  // A line of the log is one line: a line end inside the text would start a false one.
  std::string one_line(text);
  for (char& c : one_line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  lines_.push_back({mark, when, std::move(one_line)});
}

std::string RunLog::AppendTo(FileSystem& files, const std::string& name, LineEnds ends) const {
  const std::string end = ends == LineEnds::kUnix ? "\n" : "\r\n";
  std::string bytes = end;
  for (const Entry& entry : lines_) bytes += LogLine(entry.mark, entry.when, entry.text) + end;
  FileHandle file = -1;
  try {
    RequireTrustedName(files, name, NameUse::kReplaced);
    file = files.OpenForAppending(name);
    std::size_t written = 0;
    files.Write(file, bytes.data(), bytes.size(), written, name);
    // The handle is given up before Close, so that a Close that throws is not followed by a second
    // one in the handler below.
    const FileHandle closing = file;
    file = -1;
    files.Close(closing, name);
  } catch (const StepFailure& failure) {
    if (file >= 0) {
      try {
        files.Close(file, name);
      } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): the first failure counts
      }
    }
    return FailureInWords(failure);
  }
  return {};
}

}  // namespace kaldra
