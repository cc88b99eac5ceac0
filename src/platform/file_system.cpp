/*
 * Takes file names apart at their last slash, compares files by device and inode, and finds an
 * input file whose name is written in another case.
 */
#include "platform/file_system.h"

#include <algorithm>

#include "base/text_rules.h"

namespace kaldra {

bool SameFile(const FileFacts& a, const FileFacts& b) {
  // Facts of missing names have device and inode 0, so without the kind tests two missing files
  // would count as one.
  return a.kind != FileKind::kNone && b.kind != FileKind::kNone && a.device == b.device &&
         a.inode == b.inode;
}

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string BaseNameOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string FindInAnyCase(FileSystem& files, const std::string& name) {
  const FileFacts facts = files.Facts(name);
  if (facts.kind != FileKind::kNone || facts.symbolic_link) return name;
  const std::string folder = FolderOf(name);
  const std::string wanted = ToCapitals(BaseNameOf(name));
  std::vector<std::string> names = files.Names(folder);
  // Sorted so that the choice among several matches does not depend on the order in which Names
  // lists them.
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names) {
    if (ToCapitals(candidate) != wanted) continue;
    const std::size_t slash = name.find_last_of('/');
    // The folder stays as the caller wrote it, and a plain name stays plain instead of gaining
    // "./".
    return slash == std::string::npos ? candidate : name.substr(0, slash + 1) + candidate;
  }
  return name;
}

}  // namespace kaldra
