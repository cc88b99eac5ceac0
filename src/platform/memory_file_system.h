// Files held in memory, for tests and fuzzing: folders, files, devices, and failures on request.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace kaldra {

// Names are taken as written, relative to the run's folder ("."); a name with a slash lies in
// the folder before its last slash, which must exist as a folder.
class MemoryFileSystem : public FileSystem {
 public:
  enum class Operation { kOpen, kCreate, kRead, kWrite, kSync, kClose, kDelete, kRename };

  // A file of the given bytes, replacing whatever had the name.
  void Put(const std::string& name, std::string bytes);
  void Put(const std::string& name, FileBytes bytes);
  void MakeDirectory(const std::string& name);
  // A character device: reads give nothing, writes take everything.
  void MakeDevice(const std::string& name);
  void MakePipe(const std::string& name);
  void Remove(const std::string& name);
  // The bytes of a file (written and closed or not); none when there is no such file.
  std::optional<std::string> Contents(const std::string& name) const;
  // The bytes of a file taken out of it, which stays empty; none when there is no such file.
  std::optional<FileBytes> TakeContents(const std::string& name);
  bool Exists(const std::string& name) const { return nodes_.contains(Normal(name)); }
  // The names of files and folders, in byte order.
  std::vector<std::string> AllNames() const;

  // The next `times` operations of the kind on the name fail with `number`; a negative count
  // fails them all until Heal. They also fail on a new file made beside it to take its place
  // (".NAME." followed by a unique end).
  void FailOn(Operation operation, const std::string& name, int number, int times = -1);
  void Heal();
  // Writes past this many bytes in all fail with 61 (a full disk); none: no limit.
  void SetFreeSpace(std::optional<std::uint64_t> bytes) { free_space_ = bytes; }
  // No file may be created, deleted or renamed, nor written into (a read-only folder).
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  // Another process holds the folder (TryLock then fails), or lets it go.
  void HoldLock(const std::string& directory, bool held);
  // The file belongs to the user (a file put there belongs to this process's user, 0).
  void SetOwner(const std::string& name, unsigned owner);
  // A file of more than this many bytes is held in an unnamed temporary file instead of memory
  // (where one can be made): a run on large files in memory then needs little of it.
  void SpillFilesPast(std::size_t bytes) { spill_past_ = bytes; }
  // How many operations of the kind ran (failed ones included).
  int Count(Operation operation) const;

  FileHandle OpenForReading(const std::string& name) override;
  FileHandle CreateForWriting(const std::string& name) override;
  std::size_t Read(FileHandle file, char* buffer, std::size_t capacity,
                   const std::string& name) override;
  void Write(FileHandle file, const char* data, std::size_t size, std::size_t& written,
             const std::string& name) override;
  void Sync(FileHandle file, const std::string& name) override;
  void Close(FileHandle file, const std::string& name) override;
  FileHandle CreateNew(const std::string& name) override;
  FileHandle OpenForAppending(const std::string& name) override;
  FileHandle CreateUnique(const std::string& pattern, std::string& name) override;
  void CopyAttributes(const FileFacts& from, FileHandle file, const std::string& name) override;
  WrittenName LookAtWrittenName(const std::string& name) override;
  Lock TryLock(const std::string& directory) override;
  void Unlock(const std::string& directory) override;
  void Delete(const std::string& name) override;
  bool RenameWithoutReplacing(const std::string& from, const std::string& to) override;
  void Replace(const std::string& from, const std::string& to) override;
  void SyncDirectory(const std::string& directory) override;
  FileFacts Facts(const std::string& name) override;
  bool CanWriteIn(const std::string& directory) override;
  bool CanWrite(const std::string& name) override;
  unsigned User() override { return user_; }
  std::optional<std::uint64_t> FreeSpace(const std::string& directory) override;
  std::vector<std::string> Names(const std::string& directory) override;

 private:
  struct Node {
    FileKind kind = FileKind::kRegular;
    FileBytes bytes;
    unsigned owner = 0;
  };
  struct Open {
    std::string name;
    bool writing = false;
    std::size_t position = 0;
  };
  struct Injected {
    Operation operation;
    std::string name;
    int number;
    int times;
  };

  static std::string Normal(const std::string& name);
  static std::string Parent(const std::string& name);
  bool FolderExists(const std::string& folder) const;
  // Counts the operation and throws when a failure is injected for it.
  void Consider(Operation operation, const std::string& name, const char* what);
  Open& Handle(FileHandle file);
  std::uint64_t Used() const;

  std::map<std::string, Node> nodes_;
  std::map<FileHandle, Open> open_;
  std::vector<Injected> injected_;
  std::map<Operation, int> counts_;
  std::optional<std::uint64_t> free_space_;
  bool read_only_ = false;
  std::vector<std::string> locks_;
  int unique_ = 0;
  unsigned user_ = 0;
  FileHandle next_handle_ = 3;
  std::size_t spill_past_ = kKeepInMemory;
};

}  // namespace kaldra
