#include "platform/posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/failure.h"
#include "platform/signals.h"

namespace kaldra::platform {
namespace {

[[noreturn]] void Fail(int number, const std::string& what, const std::string& name) {
  throw StepFailure{number, what + " " + name};
}

bool ParentDirectoryExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? "/" : name.substr(0, slash);
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file the program can use to its end: not a directory, and not a pipe or socket, which
// could keep the run waiting for ever. Opened without waiting; reads and writes then wait as
// usual, so devices such as /dev/full still work.
int Usable(int fd, const char* what, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    ::close(fd);
    Fail(75, what, name);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenForReading(const std::string& name) {
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) return Usable(fd, "opening", name);
    const int err = errno;
    if (err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    if (err == ENOENT) Fail(ParentDirectoryExists(name) ? 53 : 76, "opening", name);
    if (err == ENOTDIR) Fail(76, "opening", name);
    if (err == EMFILE || err == ENFILE) Fail(67, "opening", name);
    Fail(75, "opening", name);
  }
}

int CreateForWriting(const std::string& name) {
  for (;;) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0) return Usable(fd, "creating", name);
    const int err = errno;
    if (err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    if (err == ENOENT || err == ENOTDIR) Fail(76, "creating", name);
    // ENXIO: a pipe without a reader.
    if (err == EACCES || err == EPERM || err == EISDIR || err == ENXIO) Fail(75, "creating", name);
    if (err == EROFS) Fail(70, "creating", name);
    Fail(67, "creating", name);
  }
}

std::size_t ReadBytes(int fd, char* buffer, std::size_t capacity, const std::string& name) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    Fail(75, "reading", name);
  }
}

void WriteBytes(int fd, const char* data, std::size_t size, std::size_t& written,
                const std::string& name) {
  written = 0;
  while (written < size) {
    const ssize_t count = ::write(fd, data + written, size - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      continue;
    }
    const int err = count == 0 ? ENOSPC : errno;
    if (err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    if (err == ENOSPC || err == EDQUOT) Fail(61, "writing", name);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode)) Fail(57, "writing", name);
    Fail(75, "writing", name);
  }
}

void SyncToDisk(int fd, const std::string& name) {
  if (::fsync(fd) == 0) return;
  const int err = errno;
  if (err == EINVAL || err == EROFS || err == ENOTSUP) return;  // pipes and devices
  if (err == ENOSPC || err == EDQUOT) Fail(61, "writing", name);
  Fail(75, "writing", name);
}

void CloseFile(int fd, const std::string& name) {
  // The descriptor is gone either way; a late write error (a network or quota file system)
  // is still reported, so a short file never passes unseen.
  if (::close(fd) == 0 || errno == EINTR) return;
  if (errno == ENOSPC || errno == EDQUOT) Fail(61, "writing", name);
  if (errno == EIO) Fail(75, "writing", name);
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(75, "opening the folder", directory);
  const int result = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (result != 0 && err != EINVAL && err != EROFS && err != ENOTSUP) Fail(75, "writing the folder", directory);
}

void DeleteFile(const std::string& name) {
  if (::unlink(name.c_str()) == 0) return;
  const int err = errno;
  if (err == EACCES || err == EPERM) Fail(75, "deleting", name);
  Fail(53, "deleting", name);
}

bool Exists(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without an atomic no-replace rename: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace kaldra::platform
