/*
 * Gives tests folders of their own, small helpers to fill and inspect them, CR LF text, and a
 * temporary change of the current directory. ScratchDir makes the folder in its constructor, and
 * its destructor asks the running test for its result before deleting anything. FolderForEveryone
 * builds on it with wider permissions and a copy of the binary.
 */
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "process.h"

namespace kaldra::testing {

ScratchDir::ScratchDir(const std::string& parent) {
  const std::filesystem::path folder =
      parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
  std::string pattern = (folder / "kaldra-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
  // holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // There is no current test outside a test body, and the folder is then removed. The result is
  // read at this moment, so a failure recorded after the object is gone does not keep the folder.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const bool failed = info != nullptr && info->result() != nullptr && info->result()->Failed();
  if (failed) {
    std::cerr << "Test data has been left in " << path_ << "\n";
    return;
  }
  std::error_code ignored;
  // Make read-only test folders removable again.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::Read(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDir::Exists(std::string_view name) const {
  // lstat looks at the link itself, so a link whose target is missing still counts as existing.
  struct stat info {};
  return ::lstat(PathOf(name).c_str(), &info) == 0;
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so sorting makes comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void ScratchDir::MakeDir(std::string_view name) const {
  std::filesystem::create_directories(PathOf(name));
}

FolderForEveryone::FolderForEveryone() {
  namespace fs = std::filesystem;
  const fs::perms everyone_enters = fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec;
  // mkdtemp makes the folder accessible to its owner alone, so it has to be opened up.
  fs::permissions(dir_.Path(), everyone_enters);
  fs::copy_file(KaldraBinary(), Kaldra());
  fs::permissions(Kaldra(), everyone_enters);
}

std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (const auto line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string DosLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// The current directory belongs to the whole process, so nested objects must go in reverse order
// to restore it properly.
ChangeDir::ChangeDir(const std::string& path)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(path);
}

ChangeDir::~ChangeDir() {
  // A destructor must not throw, so a previous folder that has vanished is passed over.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace kaldra::testing
