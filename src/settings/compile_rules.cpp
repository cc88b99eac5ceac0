/*
 * Decides by plain rules around the board's compile: output lines are tested for complaint words,
 * a folder's names are narrowed to the nodes on line, and a command's origin is judged from file
 * facts. Nothing here touches the disk.
 */
#include "settings/compile_rules.h"

#include <algorithm>
#include <cstdio>

#include "base/text_rules.h"

namespace kaldra {
namespace {

std::string ModeInWords(unsigned mode) {
  // The mask leaves at most four octal digits, which fit with the closing null.
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode & 07777);
  return text;
}

}  // namespace

bool IsCompilerComplaint(std::string_view line) {
  for (const std::string_view form : {"Error", "Warning", "Unknown statement", "Fatal"}) {
    if (line.find(form) != std::string_view::npos) return true;
  }
  return false;
}

std::vector<std::string> NodesOnLine(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& name) {
    const std::string capitals = ToCapitals(name);
    // "ACTIVE" and ".BBS" make 10 characters, so active.bbs is dropped and active1.bbs, with 11,
    // stays.
    return !(capitals.size() > 10 && capitals.starts_with("ACTIVE") && capitals.ends_with(".BBS"));
  });
  std::sort(names.begin(), names.end());
  return names;
}

std::string WhyTheCommandIsRefused(const FileFacts& control_file, const FileFacts& folder,
                                   unsigned user) {
  if (control_file.kind != FileKind::kRegular) return "the control file is no plain file";
  if (control_file.owner != user && control_file.owner != 0) {
    return "the control file belongs to user " + std::to_string(control_file.owner) +
           ", not to this user or root";
  }
  // 022 holds the write bits of group and others: 0664 leaves 020 and is refused, 0644 leaves 0.
  if ((control_file.mode & 022) != 0) {
    return "other users may write the control file (mode " + ModeInWords(control_file.mode) + ")";
  }
  if ((folder.mode & 022) != 0) {
    return "other users may write the control file's folder (mode " + ModeInWords(folder.mode) +
           ")";
  }
  return {};
}

}  // namespace kaldra
