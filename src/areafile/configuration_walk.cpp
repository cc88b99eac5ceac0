/*
 * Resolves the file an Include line names and decides whether to follow it, given the files being
 * read at that moment; a refusal is returned as the verdict, and nothing is opened here.
 */
#include "areafile/configuration_walk.h"

#include <algorithm>

namespace kaldra {

std::string IncludeName(const std::string& configuration, const std::string& file) {
  if (file.starts_with('/')) return file;
  const std::string folder = FolderOf(configuration);
  return folder == "." ? file : folder + "/" + file;
}

IncludeDecision DecideInclude(FileSystem& files, const BoardMode& mode,
                              const std::string& configuration, const std::string& file,
                              const std::vector<FileFacts>& open_files) {
  IncludeDecision decision;
  if (file.empty()) {
    decision.verdict = IncludeVerdict::kNoFile;
    return decision;
  }
  decision.name = InputNameOf(files, mode, IncludeName(configuration, file));
  decision.facts = files.Facts(decision.name);
  // Tested before the depth, so a file already being read counts as a loop at any level.
  if (std::any_of(open_files.begin(), open_files.end(),
                  [&](const FileFacts& open) { return SameFile(open, decision.facts); })) {
    decision.verdict = IncludeVerdict::kLoop;
  } else if (open_files.size() > kDeepestInclude) {
    // The configuration itself is one of the open files: with nine open, eight Includes are nested
    // already.
    decision.verdict = IncludeVerdict::kTooDeep;
  }
  return decision;
}

}  // namespace kaldra
