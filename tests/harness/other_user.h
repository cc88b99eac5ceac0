// Another user of the machine, for the tests of a board folder that other users may write in:
// the tests run as root and act as nobody through setpriv, as a local user would, planting
// files and links and holding locks before or while root's run goes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Why the tests cannot act as another user here, or "" when they can.
inline std::string WhyNoOtherUser() {
  if (::geteuid() != 0) return "only root can act as another user (nobody)";
  if (!std::filesystem::exists(kSetpriv)) return "no setpriv to act as another user (nobody)";
  return "";
}

// The arguments of setpriv that run `command` as nobody, with no group of root's.
inline std::vector<std::string> AsNobody(const std::vector<std::string>& command) {
  std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

// Runs a shell script as nobody in `folder`.
inline ProcessResult ScriptAsNobody(const std::string& script, const std::string& folder) {
  return RunProcess(kSetpriv, {.args = AsNobody({"/bin/sh", "-c", script}), .cwd = folder});
}

// A path as one word of a shell script.
inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A scratch folder under /tmp that every user may enter, for the folders of the tests to stand
// in: the build tree may stand where only its owner can go.
class ReachableFolder {
 public:
  ReachableFolder() { ::chmod(dir_.Path().c_str(), 0755); }
  const std::string& Path() const { return dir_.Path(); }

 private:
  ScratchDir dir_{"/tmp"};
};

// A folder of that mode and owner (root, nobody) inside `parent`.
class FolderOf {
 public:
  FolderOf(const ReachableFolder& parent, mode_t mode, uid_t owner) : dir_(parent.Path()) {
    if (::chown(dir_.Path().c_str(), owner, owner) != 0 || ::chmod(dir_.Path().c_str(), mode) != 0)
      throw std::runtime_error("cannot give " + dir_.Path() + " its owner and mode");
  }
  const ScratchDir& Dir() const { return dir_; }
  const std::string& Path() const { return dir_.Path(); }

 private:
  ScratchDir dir_;
};

}  // namespace kaldra::testing
