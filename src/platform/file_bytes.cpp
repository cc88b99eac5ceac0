/*
 * Holds a growing run of bytes in a string or in a temporary file, and hides from callers which of
 * the two is in use. A descriptor in file_ of 0 or more means that the bytes are in the file and
 * memory_ is empty; size_ is the true length in both states. Appending moves the bytes out by
 * Spill, and a failed write brings them back by BackIntoMemory, after which stays_in_memory_ stops
 * further attempts until clear.
 */
#include "platform/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <utility>

namespace kaldra {
namespace {

// An unnamed file in TMPDIR (or /tmp), open for reading and writing; -1 when none can be made.
int UnnamedTemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string where = folder != nullptr && *folder != '\0' ? folder : "/tmp";
#ifdef O_TMPFILE
  const int file = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (file >= 0) return file;
#endif
  // Reached also when O_TMPFILE is known but the folder's file system refuses it: a named file is
  // made and unlinked at once, so it lives only as long as its descriptor.
  std::string pattern = where + "/kaldra-XXXXXX";
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named < 0) return -1;
  ::unlink(pattern.c_str());
  return named;
}

// Writes all of it at the position; false when the file takes less.
bool WriteAllAt(int file, const char* data, std::size_t count, std::size_t position) {
  while (count > 0) {
    const ssize_t wrote = ::pwrite(file, data, count, static_cast<off_t>(position));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    count -= static_cast<std::size_t>(wrote);
    position += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

FileBytes::FileBytes(std::string bytes, std::size_t spill_past)
    : memory_(std::move(bytes)), size_(memory_.size()) {
  if (size_ > spill_past) Spill();
}

FileBytes::FileBytes(std::string_view bytes, std::size_t spill_past) {
  append(bytes.data(), bytes.size(), spill_past);
}

// The source gives up its descriptor, so its destructor cannot close the file that now belongs
// here.
FileBytes::FileBytes(FileBytes&& other) noexcept
    : memory_(std::move(other.memory_)),
      file_(std::exchange(other.file_, -1)),
      size_(std::exchange(other.size_, 0)),
      stays_in_memory_(other.stays_in_memory_) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    Close();
    memory_ = std::move(other.memory_);
    file_ = std::exchange(other.file_, -1);
    size_ = std::exchange(other.size_, 0);
    stays_in_memory_ = other.stays_in_memory_;
  }
  return *this;
}

FileBytes::~FileBytes() { Close(); }

void FileBytes::Close() {
  if (file_ >= 0) ::close(file_);
  file_ = -1;
}

void FileBytes::clear() {
  Close();
  memory_.clear();
  size_ = 0;
  stays_in_memory_ = false;
}

void FileBytes::append(const char* data, std::size_t count, std::size_t spill_past) {
  // The subtraction gives the room left: with a limit of 100 and 90 bytes held, 10 more stay and
  // 11 spill. Adding size_ and count instead could overflow, and the min keeps the room at 0 once
  // size_ is past the limit.
  if (file_ < 0 && !stays_in_memory_ && count > spill_past - std::min(spill_past, size_)) {
    Spill();
  }
  if (file_ >= 0) {
    if (WriteAllAt(file_, data, count, size_)) {
      // Grows only after a complete write, so what a failed write left behind lies past size_ and
      // is not read back.
      size_ += count;
      return;
    }
    BackIntoMemory();
  }
  memory_.append(data, count);
  size_ += count;
}

void FileBytes::Spill() {
  const int file = UnnamedTemporaryFile();
  if (file < 0 || !WriteAllAt(file, memory_.data(), memory_.size(), 0)) {
    if (file >= 0) ::close(file);
    stays_in_memory_ = true;
    return;
  }
  file_ = file;
  // Swapping with an empty string gives the memory back; clear could keep the capacity.
  std::string().swap(memory_);
}

void FileBytes::BackIntoMemory() {
  std::string bytes = All();
  if (bytes.size() != size_) throw std::bad_alloc();
  Close();
  memory_ = std::move(bytes);
  stays_in_memory_ = true;
}

std::size_t FileBytes::ReadAt(std::size_t position, char* buffer, std::size_t capacity) const {
  if (position >= size_) return 0;
  const std::size_t count = std::min(capacity, size_ - position);
  if (file_ < 0) {
    memory_.copy(buffer, count, position);
    return count;
  }
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        ::pread(file_, buffer + done, count - done, static_cast<off_t>(position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::bad_alloc();  // the temporary file lost what it held
    done += static_cast<std::size_t>(got);
  }
  return count;
}

std::string FileBytes::All() const {
  if (file_ < 0) return memory_;
  std::string bytes(size_, '\0');
  const std::size_t got = ReadAt(0, bytes.data(), size_);
  bytes.resize(got);
  return bytes;
}

}  // namespace kaldra
