// The files of the run, through one interface: the machine's own file system, or one held in
// memory (for tests and fuzzing) that can also fail on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldra {

// A file a FileSystem has opened.
using FileHandle = int;

enum class FileKind { kNone, kRegular, kDirectory, kDevice, kPipeOrSocket };

// What stands under a name.
struct FileFacts {
  FileKind kind = FileKind::kNone;
  bool symbolic_link = false;  // the name is a symbolic link; the rest tells of its target
  unsigned link_owner = 0;     // the owner of that link
  unsigned mode = 0;           // the permission bits
  unsigned owner = 0;
  unsigned group = 0;
  std::uint64_t size = 0;
  // Which file it is, whatever name leads to it: equal for two names of the same file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_s = 0;  // when its bytes last changed, in seconds since 1970
};

// Whom the run trusts with a file it writes, or with a symbolic link it follows to one: the user
// running kaldra, the owner of the folder the name stands in, and root. It is the rule the
// kernel applies to links in a sticky folder, applied in every folder: anyone else who may
// write the folder could have planted the name to make the run write where they may not.
inline bool TrustedOwner(unsigned owner, unsigned user, unsigned folder_owner) {
  return owner == user || owner == folder_owner || owner == 0;
}

// What stands under a name the run writes, and whether the run may write there.
struct WrittenName {
  enum class Foreign { kNone, kLink, kFile };
  std::string target;  // where the name leads: the name itself, or the end of its links
  FileFacts facts;     // of the target; kind kNone when nothing is there
  bool through_link = false;
  // The first link on the way, or the file at its end, that belongs to a user the run does not
  // trust; the run then writes nothing there.
  Foreign foreign = Foreign::kNone;
  std::string foreign_name;  // that link or file
  unsigned foreign_owner = 0;
  std::string foreign_owner_name;  // the owner's login name, when the system knows it
};

// Every operation that fails throws StepFailure with the error facility's number and the
// operation in plain words.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading. 53 no such file, 76 its folder does not exist, 75 access
  // refused or not a file the run can read to its end (a folder, a pipe, a socket), 67 no handle.
  virtual FileHandle OpenForReading(const std::string& name) = 0;
  // Creates or empties a file for writing. 76 its folder does not exist, 75 refused (also a
  // folder, pipe or socket of the name), 70 a read-only file system, 67 any other reason.
  virtual FileHandle CreateForWriting(const std::string& name) = 0;
  // Up to `capacity` bytes; 0 at the end. 75 when the read fails.
  virtual std::size_t Read(FileHandle file, char* buffer, std::size_t capacity,
                           const std::string& name) = 0;
  // Writes all bytes or fails: 61 the device is full, 57 a character device, 75 any other
  // reason. `written` says how many bytes reached the file, also when it throws.
  virtual void Write(FileHandle file, const char* data, std::size_t size, std::size_t& written,
                     const std::string& name) = 0;
  // Forces what was written to the disk.
  virtual void Sync(FileHandle file, const std::string& name) = 0;
  // Starts writing a range of the file to the disk without waiting for it, so that the Sync
  // at its end has less left to wait for. Only a hint: it never fails.
  virtual void StartWriteBack(FileHandle /*file*/, std::uint64_t /*offset*/,
                              std::uint64_t /*length*/) {}
  // Closes; a write error that shows only now fails as Write would (closed all the same).
  virtual void Close(FileHandle file, const std::string& name) = 0;

  // 53 when there is no such file (or it cannot be deleted for another reason), 75 refused.
  virtual void Delete(const std::string& name) = 0;
  // Opens a file for writing at its end, created when it is missing; as CreateForWriting
  // otherwise (a log: what is there stays).
  virtual FileHandle OpenForAppending(const std::string& name) = 0;
  // Creates a file that must not exist yet, never through a symbolic link of the name; as
  // CreateForWriting otherwise, and 75 when something stands under the name.
  virtual FileHandle CreateNew(const std::string& name) = 0;
  // Creates a new file whose name is `pattern` with its last six characters (XXXXXX) made
  // unique, and gives its name; as CreateForWriting otherwise.
  virtual FileHandle CreateUnique(const std::string& pattern, std::string& name) = 0;
  // Gives the open file the permission bits, owner and group of `from`, facts of the file it
  // takes the place of (as far as this process may: an owner it cannot give is left as it is).
  virtual void CopyAttributes(const FileFacts& from, FileHandle file, const std::string& name) = 0;
  // Where a name the run writes leads, link by link, and whom each link and the file belong to.
  virtual WrittenName LookAtWrittenName(const std::string& name) = 0;
  // Takes the folder for this process alone while the file system object lives, so that two
  // runs in one folder never mix their files: by a lock file in the folder that only the
  // folder's owner, this user and root can take (kLockFileName). kHeld when another run holds
  // it; kUnavailable when no lock can be made there (a folder this user may not write in, where
  // the run's own files then fail as they would).
  enum class Lock { kTaken, kHeld, kUnavailable };
  virtual Lock TryLock(const std::string& directory) = 0;
  // Lets the folder go, for another run to take while this one waits.
  virtual void Unlock(const std::string& directory) = 0;

  // Never replaces an existing target; false, changing nothing, when it cannot rename.
  virtual bool RenameWithoutReplacing(const std::string& from, const std::string& to) = 0;
  // Puts `from` in the place of `to` in one step, replacing what is there. 75 when refused.
  virtual void Replace(const std::string& from, const std::string& to) = 0;
  // Forces the names of a folder (files created, deleted, renamed) to the disk.
  virtual void SyncDirectory(const std::string& directory) = 0;

  // What stands under the name, following a symbolic link; kind kNone when nothing does.
  virtual FileFacts Facts(const std::string& name) = 0;
  // Whether another thread may read whole files through it (Facts, OpenForReading, Read, Close
  // of its own handles) while the run goes on with other files: a file system that keeps its
  // files in its own tables may not.
  virtual bool ReadsFromAnotherThread() const { return false; }
  // Whether this process may create, delete and rename files in the folder.
  virtual bool CanWriteIn(const std::string& directory) = 0;
  // Whether this process may write into the existing file.
  virtual bool CanWrite(const std::string& name) = 0;
  // The user this process runs as (its effective user id).
  virtual unsigned User() = 0;
  // Bytes this process may still write in the folder's file system; none when unknown.
  virtual std::optional<std::uint64_t> FreeSpace(const std::string& directory) = 0;
  // The names in a folder, "." and ".." left out; empty when it cannot be read.
  virtual std::vector<std::string> Names(const std::string& directory) = 0;
};

// The lock file of a board folder.
inline constexpr const char* kLockFileName = "KALDRA.LCK";

// The name of an input file as it is found: as written, or, when nothing has that name, the
// name in its folder that differs from it only in the case of its letters a to z (the first in
// byte order when several do). The name as written when none matches.
std::string FindInAnyCase(FileSystem& files, const std::string& name);

// Whether two names lead to the same file (both exist and are one file).
bool SameFile(const FileFacts& a, const FileFacts& b);

// The folder of a name ("." for a plain name) and the name without its folder.
std::string FolderOf(const std::string& name);
std::string BaseNameOf(const std::string& name);

}  // namespace kaldra
