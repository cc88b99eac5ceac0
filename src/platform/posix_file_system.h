// The machine's own files, through POSIX, with every failure turned into the error facility's
// number.
#pragma once

#include "platform/file_system.h"

namespace kaldra::platform {

// Calls on an open handle take the file's name as well, StartWriteBack excepted, because a handle
// alone cannot tell a failure message which file it was.
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  // A copy would hold the same entries in locks_, and two objects would then answer for one lock.
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  ~PosixFileSystem() override;

  FileHandle OpenForReading(const std::string& name) override;
  FileHandle CreateForWriting(const std::string& name) override;
  std::size_t Read(FileHandle file, char* buffer, std::size_t capacity,
                   const std::string& name) override;
  // `written` is a reference, not the result, so the count can reach the caller even when the call
  // ends in an exception.
  void Write(FileHandle file, const char* data, std::size_t size, std::size_t& written,
             const std::string& name) override;
  // Syncing a file does not by itself make its name last in the folder; after a create or a rename
  // that takes SyncDirectory.
  void Sync(FileHandle file, const std::string& name) override;
  void StartWriteBack(FileHandle file, std::uint64_t offset, std::uint64_t length) override;
  void Close(FileHandle file, const std::string& name) override;
  // `name` is an output here, unlike the const names of the other calls.
  FileHandle CreateUnique(const std::string& pattern, std::string& name) override;
  FileHandle CreateNew(const std::string& name) override;
  FileHandle OpenForAppending(const std::string& name) override;
  void CopyAttributes(const FileFacts& from, FileHandle file, const std::string& name) override;
  WrittenName LookAtWrittenName(const std::string& name) override;
  Lock TryLock(const std::string& directory) override;
  void Unlock(const std::string& directory) override;
  void Delete(const std::string& name) override;
  bool RenameWithoutReplacing(const std::string& from, const std::string& to) override;
  void Replace(const std::string& from, const std::string& to) override;
  void SyncDirectory(const std::string& directory) override;
  FileFacts Facts(const std::string& name) override;
  // The system's calls share nothing from one file to the next but the folder locks.
  bool ReadsFromAnotherThread() const override { return true; }
  bool CanWriteIn(const std::string& directory) override;
  bool CanWrite(const std::string& name) override;
  unsigned User() override;
  // An empty optional is a different answer from 0, which means no room left.
  std::optional<std::uint64_t> FreeSpace(const std::string& directory) override;
  std::vector<std::string> Names(const std::string& directory) override;

 private:
  std::vector<std::pair<std::string, int>> locks_;  // the folders held by TryLock, and their locks
};

}  // namespace kaldra::platform
