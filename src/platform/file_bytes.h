// The bytes of a file that MemoryFileSystem holds: in memory, or, once the file grows past a
// size asked for, in an unnamed temporary file that goes with the process however it ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kaldra {

class FileBytes {
 public:
  FileBytes() = default;
  // The bytes, in a temporary file at once when there are more than `spill_past`.
  FileBytes(std::string bytes, std::size_t spill_past);
  FileBytes(std::string_view bytes, std::size_t spill_past);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  std::size_t size() const { return size_; }
  void clear();
  // Past `spill_past` bytes in all the file moves to a temporary file; where none can be made
  // or written, it stays in memory. Throws std::bad_alloc when neither can hold the bytes.
  void append(const char* data, std::size_t count, std::size_t spill_past);
  // Up to `capacity` bytes from `position`; fewer at the end.
  std::size_t ReadAt(std::size_t position, char* buffer, std::size_t capacity) const;
  std::string All() const;

 private:
  void Spill();
  void BackIntoMemory();
  void Close();

  std::string memory_;
  int file_ = -1;  // the temporary file, when the bytes are there
  std::size_t size_ = 0;
  bool stays_in_memory_ = false;  // a temporary file could not be made or written
};

// No size past which a file is moved out of memory.
inline constexpr std::size_t kKeepInMemory = static_cast<std::size_t>(-1);

}  // namespace kaldra
