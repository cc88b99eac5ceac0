#include "platform/posix_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "base/failure.h"
#include "platform/signals.h"

namespace kaldra::platform {
namespace {

[[noreturn]] void Fail(int number, const std::string& what, const std::string& name,
                       const char* reason) {
  throw StepFailure{number, what + " " + name, name, what, reason};
}

[[noreturn]] void Fail(int number, const std::string& what, const std::string& name, int err) {
  Fail(number, what, name, std::strerror(err));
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
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) ||
      S_ISSOCK(info.st_mode)) {
    ::close(fd);
    Fail(error::kPathFileAccess, what, name,
         S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "a pipe or socket, not a file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The failure of making or opening a file for writing, by the system's reason. EEXIST and
// ELOOP come only from a file that must be new: something stands under its name.
[[noreturn]] void FailWriting(int err, const char* what, const std::string& name) {
  if (err == ENOENT || err == ENOTDIR) Fail(error::kPathNotFound, what, name, err);
  // ENXIO: a pipe without a reader.
  if (err == EACCES || err == EPERM || err == EISDIR || err == ENXIO || err == EEXIST ||
      err == ELOOP)
    Fail(error::kPathFileAccess, what, name, err);
  if (err == EROFS) Fail(error::kPermissionDenied, what, name, err);
  Fail(error::kTooManyFiles, what, name, err);
}

// An input the program reads: a plain file, no larger than any file of its kind. A folder is
// refused as a busy name is (the operator may move it away); a device, pipe or socket, which
// could give bytes for ever or never, and a file of excessive size are refused for good.
int Readable(int fd, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    Fail(error::kPathFileAccess, "opening", name, std::strerror(EISDIR));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    Fail(error::kRefused, "opening", name,
         S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)
             ? "a pipe or socket, not a plain file: not read"
             : "a device, not a plain file: not read");
  }
  if (static_cast<unsigned long long>(info.st_size) > kLargestInput) {
    ::close(fd);
    Fail(error::kRefused, "opening", name, "larger than 64 MiB, more than any input: not read");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

FileHandle PosixFileSystem::OpenForReading(const std::string& name) {
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) return Readable(fd, name);
    const int err = errno;
    if (err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    if (err == ENOENT)
      Fail(ParentDirectoryExists(name) ? error::kFileNotFound : error::kPathNotFound, "opening",
           name, err);
    if (err == ENOTDIR) Fail(error::kPathNotFound, "opening", name, err);
    if (err == EMFILE || err == ENFILE) Fail(error::kTooManyFiles, "opening", name, err);
    Fail(error::kPathFileAccess, "opening", name, err);
  }
}

FileHandle PosixFileSystem::CreateForWriting(const std::string& name) {
  for (;;) {
    const int fd = ::open(name.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0) return Usable(fd, "creating", name);
    const int err = errno;
    if (err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    FailWriting(err, "creating", name);
  }
}

std::size_t PosixFileSystem::Read(FileHandle fd, char* buffer, std::size_t capacity,
                                  const std::string& name) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    Fail(error::kPathFileAccess, "reading", name, errno);
  }
}

void PosixFileSystem::Write(FileHandle fd, const char* data, std::size_t size, std::size_t& written,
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
    if (err == ENOSPC || err == EDQUOT) Fail(error::kDiskFull, "writing", name, err);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode))
      Fail(error::kDeviceIoError, "writing", name, err);
    Fail(error::kPathFileAccess, "writing", name, err);
  }
}

void PosixFileSystem::StartWriteBack(FileHandle fd, std::uint64_t offset, std::uint64_t length) {
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                    SYNC_FILE_RANGE_WRITE);
}

void PosixFileSystem::Sync(FileHandle fd, const std::string& name) {
  if (::fsync(fd) == 0) return;
  const int err = errno;
  if (err == EINVAL || err == EROFS || err == ENOTSUP) return;  // pipes and devices
  if (err == ENOSPC || err == EDQUOT) Fail(error::kDiskFull, "writing", name, err);
  Fail(error::kPathFileAccess, "writing", name, err);
}

void PosixFileSystem::Close(FileHandle fd, const std::string& name) {
  // The descriptor is gone either way; a late write error (a network or quota file system)
  // is still reported, so a short file never passes unseen.
  if (::close(fd) == 0 || errno == EINTR) return;
  if (errno == ENOSPC || errno == EDQUOT) Fail(error::kDiskFull, "writing", name, errno);
  if (errno == EIO) Fail(error::kPathFileAccess, "writing", name, errno);
}

void PosixFileSystem::SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(error::kPathFileAccess, "opening the folder", directory, errno);
  const int result = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (result != 0 && err != EINVAL && err != EROFS && err != ENOTSUP)
    Fail(error::kPathFileAccess, "writing the folder", directory, err);
}

void PosixFileSystem::Delete(const std::string& name) {
  if (::unlink(name.c_str()) == 0) return;
  const int err = errno;
  if (err == EACCES || err == EPERM) Fail(error::kPathFileAccess, "deleting", name, err);
  Fail(error::kFileNotFound, "deleting", name, err);
}

bool PosixFileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without an atomic no-replace rename: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

void PosixFileSystem::Replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    Fail(error::kPathFileAccess, "renaming", from, errno);
}

FileFacts PosixFileSystem::Facts(const std::string& name) {
  FileFacts facts;
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) return facts;
  if (S_ISLNK(info.st_mode)) {
    facts.symbolic_link = true;
    facts.link_owner = info.st_uid;
    if (::stat(name.c_str(), &info) != 0) return facts;  // a link to nothing
  }
  if (S_ISREG(info.st_mode)) {
    facts.kind = FileKind::kRegular;
  } else if (S_ISDIR(info.st_mode)) {
    facts.kind = FileKind::kDirectory;
  } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    facts.kind = FileKind::kPipeOrSocket;
  } else {
    facts.kind = FileKind::kDevice;
  }
  facts.mode = static_cast<unsigned>(info.st_mode & 07777);
  facts.owner = info.st_uid;
  facts.group = info.st_gid;
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.device = static_cast<std::uint64_t>(info.st_dev);
  facts.inode = static_cast<std::uint64_t>(info.st_ino);
  facts.modified_s = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  return facts;
}

bool PosixFileSystem::CanWriteIn(const std::string& directory) {
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

bool PosixFileSystem::CanWrite(const std::string& name) {
  return ::access(name.c_str(), W_OK) == 0;
}

unsigned PosixFileSystem::User() { return ::geteuid(); }

std::optional<std::uint64_t> PosixFileSystem::FreeSpace(const std::string& directory) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::vector<std::string> PosixFileSystem::Names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(directory.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  return names;
}

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [folder, fd] : locks_) ::close(fd);
}

FileHandle PosixFileSystem::CreateUnique(const std::string& pattern, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned long seed = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                       static_cast<unsigned long>(::time(nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = pattern;
    for (std::size_t i = name.size() >= 6 ? name.size() - 6 : 0; i < name.size(); ++i) {
      seed = seed * 6364136223846793005UL + 1442695040888963407UL;
      name[i] = kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    const int err = errno;
    if (err == EEXIST || err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    FailWriting(err, "creating", name);
  }
  Fail(error::kTooManyFiles, "creating", pattern, EEXIST);
}

void PosixFileSystem::CopyAttributes(const FileFacts& from, FileHandle file,
                                     const std::string& name) {
  if (from.kind == FileKind::kNone) return;  // nothing to keep: a new file
  // Owner and group first: changing them may clear the set-id bits that the mode then restores.
  if (::fchown(file, from.owner, from.group) != 0 &&
      ::fchown(file, static_cast<uid_t>(-1), from.group) != 0) {
    // Another owner is not ours to give; the file stays this process's.
  }
  if (::fchmod(file, from.mode & 07777) != 0)
    Fail(error::kPathFileAccess, "setting the mode of", name, errno);
}

WrittenName PosixFileSystem::LookAtWrittenName(const std::string& name) {
  WrittenName written;
  const unsigned user = ::geteuid();
  const auto owner_of_folder = [](const std::string& entry) -> unsigned {
    struct stat folder {};
    return ::stat(FolderOf(entry).c_str(), &folder) == 0 ? folder.st_uid : 0U;
  };
  const auto foreign = [&](WrittenName::Foreign kind, const std::string& entry, unsigned owner) {
    written.foreign = kind;
    written.foreign_name = entry;
    written.foreign_owner = owner;
    if (const passwd* account = ::getpwuid(owner)) written.foreign_owner_name = account->pw_name;
  };
  // Files are judged by the folder the name stands in: a link may lead elsewhere only to a file
  // of this user or of that folder's owner.
  const unsigned board_owner = owner_of_folder(name);
  std::string entry = name;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0) break;  // nothing there: a new file
    if (!S_ISLNK(info.st_mode)) {
      if (!TrustedOwner(info.st_uid, user, board_owner)) {
        foreign(WrittenName::Foreign::kFile, entry, info.st_uid);
      }
      break;
    }
    if (!TrustedOwner(info.st_uid, user, owner_of_folder(entry))) {
      foreign(WrittenName::Foreign::kLink, entry, info.st_uid);
      break;
    }
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(entry.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) break;
    const std::string link(buffer, static_cast<std::size_t>(length));
    entry = link.starts_with('/') || entry.find('/') == std::string::npos
                ? link
                : entry.substr(0, entry.find_last_of('/') + 1) + link;
    written.through_link = true;
  }
  written.target = entry;
  written.facts = Facts(entry);
  return written;
}

void PosixFileSystem::Unlock(const std::string& directory) {
  std::erase_if(locks_, [&](const std::pair<std::string, int>& lock) {
    if (lock.first != directory) return false;
    ::close(lock.second);
    return true;
  });
}

FileHandle PosixFileSystem::OpenForAppending(const std::string& name) {
  for (;;) {
    const int fd = ::open(name.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd >= 0) return Usable(fd, "opening", name);
    const int err = errno;
    if (err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    FailWriting(err, "opening", name);
  }
}

FileHandle PosixFileSystem::CreateNew(const std::string& name) {
  for (;;) {
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    const int err = errno;
    if (err == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    FailWriting(err, "creating", name);
  }
}

FileSystem::Lock PosixFileSystem::TryLock(const std::string& directory) {
  const std::string name = (directory == "." ? std::string() : directory + "/") + kLockFileName;
  struct stat folder {};
  if (::stat(directory.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    return Lock::kUnavailable;
  const unsigned user = ::geteuid();
  for (int attempt = 0; attempt < 10; ++attempt) {
    int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) {
      fd =
          ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
      if (fd < 0 && errno == EEXIST) continue;  // another run made it first
      // The lock belongs to the folder's owner, so that the owner's own runs can take it too.
      if (fd >= 0 && user == 0 && folder.st_uid != 0 &&
          ::fchown(fd, folder.st_uid, folder.st_gid) != 0) {
        // Root's own lock file then: the owner's runs cannot open it, but no stranger can either.
      }
    }
    if (fd < 0) {
      struct stat planted {};
      const bool there = ::lstat(name.c_str(), &planted) == 0;
      // A link, or another user's file of that name: planted, it goes, and a lock of the
      // folder's own takes its place.
      if (there &&
          (S_ISLNK(planted.st_mode) || !TrustedOwner(planted.st_uid, user, folder.st_uid)) &&
          ::unlink(name.c_str()) == 0) {
        continue;
      }
      // The owner's lock that this user may not open, or a folder this user may not write in:
      // no lock to take, and the run's own files then fail as they would.
      return Lock::kUnavailable;
    }
    struct stat info {};
    const bool fits = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                      TrustedOwner(info.st_uid, user, folder.st_uid);
    if (!fits) {
      // Planted by another user (who could then hold every run off): it goes, and a lock of
      // the folder's own takes its place.
      ::close(fd);
      if (::unlink(name.c_str()) != 0) return Lock::kUnavailable;
      continue;
    }
    // Nobody else may open it, so nobody else can hold it.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
      ::close(fd);
      return Lock::kUnavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return Lock::kHeld;
    }
    locks_.emplace_back(directory, fd);
    return Lock::kTaken;
  }
  return Lock::kHeld;
}

}  // namespace kaldra::platform
