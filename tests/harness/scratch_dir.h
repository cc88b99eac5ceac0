// A temporary folder per test: removed when the test passed, kept (and named) when it failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaldra::testing {

class ScratchDir {
 public:
  // Made in `parent`, or without one in the system's temporary folder ($TMPDIR or /tmp).
  explicit ScratchDir(const std::string& parent = "");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes the bytes exactly as given.
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Every name in the folder, hidden ones included, in byte order.
  std::vector<std::string> Names() const;
  void MakeDir(std::string_view name) const;

 private:
  std::string path_;
};

// For tests that run kaldra as another user: a scratch folder under /tmp that every user can
// enter, holding a copy of the binary under test. The build tree itself may stand where only
// its owner can go, such as a clone under /root.
class FolderForEveryone {
 public:
  FolderForEveryone();
  const std::string& Path() const { return dir_.Path(); }
  // The copy of kaldra, executable by every user.
  std::string Kaldra() const { return dir_.PathOf("kaldra"); }

 private:
  ScratchDir dir_{"/tmp"};
};

// Joins lines with CR LF after each, as the program's DOS text files are written.
std::string DosLines(std::initializer_list<std::string_view> lines);
std::string DosLines(const std::vector<std::string>& lines);

// Makes the current directory the given one for the life of the object.
class ChangeDir {
 public:
  explicit ChangeDir(const std::string& path);
  ~ChangeDir();
  ChangeDir(const ChangeDir&) = delete;
  ChangeDir& operator=(const ChangeDir&) = delete;

 private:
  std::string previous_;
};

}  // namespace kaldra::testing
