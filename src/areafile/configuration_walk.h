// One walk of the Squish configuration: its lines in the order the first pass reads them, with
// the files its Include lines name (read by words) read in their place, each line with the
// name and number that place it. The first pass and the check both walk it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "settings/board_mode.h"
#include "textio/line_reader.h"

namespace kaldra {

// The deepest Include the first pass follows.
inline constexpr std::size_t kDeepestInclude = 8;

// The name of a file that an Include line of the configuration names: relative to the
// configuration's folder unless it starts with a slash.
std::string IncludeName(const std::string& configuration, const std::string& file);

// What the first pass does with an Include line, given the files being read (the configuration
// first): follow the file, or leave the line out for want of a name, for a loop (the same file,
// whatever the name) or for a ninth level.
enum class IncludeVerdict { kFollow, kNoFile, kLoop, kTooDeep };
struct IncludeDecision {
  IncludeVerdict verdict = IncludeVerdict::kFollow;
  std::string name;  // the file's name as it is opened, in the case the folder holds
  FileFacts facts;
};
IncludeDecision DecideInclude(FileSystem& files, const BoardMode& mode,
                              const std::string& configuration, const std::string& file,
                              const std::vector<FileFacts>& open_files);

// The walk over the lines of one file at a time. `Lines` reads one file:
// `bool Next(std::string& buffer, std::string_view& line)` gives its next line, a view of
// `buffer` or of bytes that last until its next read (false at its end), and `void Done()`
// lets an included file go once its lines end; the configuration's own is the caller's.
template <class Lines>
class ConfigurationWalk {
 public:
  ConfigurationWalk(FileSystem& files, const BoardMode& mode, std::string configuration,
                    std::string shown_name, Lines lines)
      : files_(files), mode_(mode), configuration_(std::move(configuration)) {
    sources_.push_back({std::move(lines), std::move(shown_name), files_.Facts(configuration_), 0});
  }

  // The next line: of the file read last, or of the one that included it once that one ends.
  // False once the configuration ends. The view lasts until the next call.
  bool Next(std::string_view& line) {
    while (!sources_.empty()) {
      Source& source = sources_.back();
      if (source.lines.Next(line_, last_)) {
        ++source.number;
        line = last_;
        return true;
      }
      if (sources_.size() > 1) source.lines.Done();
      sources_.pop_back();
    }
    return false;
  }

  // Where the line read last stands: the name of its file as the screen shows it (the
  // configuration's base name, an included file's name as it was opened), its number from 1.
  const std::string& Name() const { return sources_.back().name; }
  long Number() const { return sources_.back().number; }
  // The reader of the file the line read last comes from.
  Lines& Current() { return sources_.back().lines; }

  // What to do with an Include line that names `file`.
  IncludeDecision Decide(const std::string& file) const {
    std::vector<FileFacts> open_files;
    open_files.reserve(sources_.size());
    for (const Source& open : sources_) open_files.push_back(open.facts);
    return DecideInclude(files_, mode_, configuration_, file, open_files);
  }

  // Reads the lines of an included file next, until they end. The Include line is kept in the
  // walk's own buffer first: a first read of the new file that fails and is skipped takes the
  // line before it, that one, again.
  void Follow(Lines lines, const IncludeDecision& decision) {
    KeepLine(last_, line_);
    last_ = line_;
    sources_.push_back({std::move(lines), decision.name, decision.facts, 0});
  }

 private:
  struct Source {
    Lines lines;
    std::string name;
    FileFacts facts;  // which file it is, to find a loop of Include lines
    long number = 0;
  };

  FileSystem& files_;
  const BoardMode& mode_;
  const std::string configuration_;
  std::vector<Source> sources_;
  std::string line_;  // a line that had to be copied, or one kept past the next read
  std::string_view last_;
};

}  // namespace kaldra
