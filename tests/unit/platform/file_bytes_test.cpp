// The bytes of a file in memory that move to an unnamed temporary file past a size: whatever
// the way they were put there, they read back the same, and a folder for temporary files that
// cannot be used keeps them in memory.
#include "platform/file_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kaldra::testing {
namespace {

// Open file descriptors of this process: one more for each file held in a temporary file.
long OpenFiles() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7) % 26);
  return bytes;
}

// TMPDIR set for one test, and put back after it.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const char* folder) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", folder, 1);
  }
  ~TemporaryFolder() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(FileBytes, ReadBackTheSameWhereverTheyAreHeld) {
  const std::string bytes = Pattern(10000);
  struct Case {
    const char* what;
    std::size_t spill_past;
    std::size_t piece;  // appended in pieces of this size; 0: given whole
    bool held_in_a_file;
  };
  for (const Case& test :
       {Case{"small, given whole", 20000, 0, false}, Case{"small, in pieces", 20000, 333, false},
        Case{"large, given whole", 4096, 0, true},
        Case{"large, grown past the size", 4096, 333, true},
        Case{"large, one piece past the size", 4096, 9000, true}}) {
    SCOPED_TRACE(test.what);
    const long before = OpenFiles();
    {
      FileBytes held;
      if (test.piece == 0) {
        held = FileBytes(std::string_view(bytes), test.spill_past);
      } else {
        for (std::size_t at = 0; at < bytes.size(); at += test.piece) {
          const std::size_t count = std::min(test.piece, bytes.size() - at);
          held.append(bytes.data() + at, count, test.spill_past);
        }
      }
      EXPECT_EQ(OpenFiles() - before, test.held_in_a_file ? 1 : 0);
      EXPECT_EQ(held.size(), bytes.size());
      EXPECT_EQ(held.All(), bytes);
      char piece[100];
      ASSERT_EQ(held.ReadAt(9950, piece, sizeof piece), 50u);
      EXPECT_EQ(std::string(piece, 50), bytes.substr(9950));
      EXPECT_EQ(held.ReadAt(10000, piece, sizeof piece), 0u);

      FileBytes moved = std::move(held);
      EXPECT_EQ(moved.All(), bytes);
      moved.append("fin", 3, test.spill_past);
      EXPECT_EQ(moved.All(), bytes + "fin");
      moved.clear();
      EXPECT_EQ(moved.size(), 0u);
      EXPECT_EQ(moved.All(), "");
      EXPECT_EQ(OpenFiles(), before);  // cleared: its temporary file is let go
    }
    EXPECT_EQ(OpenFiles(), before);
  }
}

TEST(FileBytes, StayInMemoryWhenNoTemporaryFileCanBeMade) {
  const TemporaryFolder nowhere("/nonexistent/folder/for/kaldra");
  const std::string bytes = Pattern(50000);
  const long before = OpenFiles();
  FileBytes held(std::string_view(bytes), 1024);
  for (int i = 0; i < 3; ++i) held.append("xyz", 3, 1024);
  EXPECT_EQ(OpenFiles(), before);
  EXPECT_EQ(held.All(), bytes + "xyzxyzxyz");
}

}  // namespace
}  // namespace kaldra::testing
