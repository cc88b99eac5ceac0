/*
 * Keeps a whole file system in tables: nodes by their normalised names, and open handles that
 * store a name, not a node. Read and Write look that name up anew on each call, so a deletion or
 * rename must update the handles too, through Detach and Move. Operations that can be made to fail
 * pass through Consider, which counts them and throws the failure asked for with FailOn. Bytes
 * live in FileBytes, which may spill to a temporary file, and a limit on free space is checked
 * against the sum of all nodes.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "base/failure.h"
#include "base/joined.h"

namespace kaldra {
namespace {

// What the system would have said for the failure of the number.
const char* ReasonOf(int number) {
  switch (number) {
    // The system reports a missing file and a missing folder with the same error, so both numbers
    // share one text.
    case error::kFileNotFound:
    case error::kPathNotFound:
      return "No such file or directory";
    case error::kPathFileAccess:
      return "Permission denied";
    case error::kPermissionDenied:
      return "Read-only file system";
    case error::kDiskFull:
      return "No space left on device";
    case error::kDeviceIoError:
      return "Input/output error";
    case error::kTooManyFiles:
      return "Too many open files";
    case error::kDiskNotReady:
      return "No medium found";
    default:
      return ErrorText(number);
  }
}

// Callers go on to use an iterator right after a check that ends here, which is sound only because
// this does not return.
[[noreturn]] void Fail(int number, const char* what, const std::string& name) {
  throw StepFailure{number, std::string(what) + " " + name, name, what, ReasonOf(number)};
}

// What a handle refers to once its file has lost its name (deleted, or replaced by another):
// no file can be called this, so it reads as ended and takes writes that no one will see, as a
// descriptor of an unlinked file does.
const std::string kNameless(1, '\0');

// The handles open on the file of this name lose it.
template <class Handles>
void Detach(Handles& handles, const std::string& name) {
  for (auto& [handle, open] : handles) {
    if (open.name == name) open.name = kNameless;
  }
}

// The file takes its new name, and its open handles go with it as descriptors do.
template <class Nodes, class Handles>
void Move(Nodes& nodes, Handles& handles, const std::string& from, const std::string& to) {
  // `from` must not refer to the key inside the table: erase destroys that key, and the loop below
  // still compares against it. The callers therefore pass a copy.
  auto node = std::move(nodes.at(from));
  nodes.erase(from);
  nodes[to] = std::move(node);
  for (auto& [handle, open] : handles) {
    if (open.name == from) open.name = to;
  }
}

}  // namespace

// Names are table keys, so each lookup must use this form: "./A/B/" becomes "A/B", and "/" keeps
// its only slash. Doubled slashes inside a name and ".." are left as they are.
std::string MemoryFileSystem::Normal(const std::string& name) {
  std::string normal = name;
  while (normal.starts_with("./")) normal.erase(0, 2);
  while (normal.size() > 1 && normal.ends_with('/')) normal.pop_back();
  if (normal.empty() && !name.empty()) return ".";  // "./" is the run's folder
  return normal;
}

// Expects a normalised name, since a slash at the end would count as the last one: "A" gives ".",
// "/A" gives "/", and "A/B/C" gives "A/B".
std::string MemoryFileSystem::Parent(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

bool MemoryFileSystem::FolderExists(const std::string& folder) const {
  const std::string normal = Normal(folder);
  // These folders exist without a node; any other must have been made with MakeDirectory, as
  // putting a file does not create its folder.
  if (normal == "." || normal == "/" || normal.empty()) return true;
  const auto found = nodes_.find(normal);
  return found != nodes_.end() && found->second.kind == FileKind::kDirectory;
}

void MemoryFileSystem::Put(const std::string& name, std::string bytes) {
  // Replaces the whole node, so an owner set before is lost. A handle open on the name reads the
  // new bytes from its old position.
  nodes_[Normal(name)] = Node{FileKind::kRegular, FileBytes(std::move(bytes), spill_past_)};
}
void MemoryFileSystem::Put(const std::string& name, FileBytes bytes) {
  nodes_[Normal(name)] = Node{FileKind::kRegular, std::move(bytes)};
}
void MemoryFileSystem::MakeDirectory(const std::string& name) {
  nodes_[Normal(name)] = Node{FileKind::kDirectory, {}};
}
void MemoryFileSystem::MakeDevice(const std::string& name) {
  nodes_[Normal(name)] = Node{FileKind::kDevice, {}};
}
void MemoryFileSystem::MakePipe(const std::string& name) {
  nodes_[Normal(name)] = Node{FileKind::kPipeOrSocket, {}};
}
void MemoryFileSystem::Remove(const std::string& name) { nodes_.erase(Normal(name)); }

std::optional<std::string> MemoryFileSystem::Contents(const std::string& name) const {
  const auto found = nodes_.find(Normal(name));
  if (found == nodes_.end() || found->second.kind != FileKind::kRegular) return std::nullopt;
  return found->second.bytes.All();
}

std::optional<FileBytes> MemoryFileSystem::TakeContents(const std::string& name) {
  const auto found = nodes_.find(Normal(name));
  if (found == nodes_.end() || found->second.kind != FileKind::kRegular) return std::nullopt;
  // The name stays as an empty regular file, and spilled bytes change hands without being read
  // into memory.
  return std::exchange(found->second.bytes, FileBytes());
}

std::vector<std::string> MemoryFileSystem::AllNames() const {
  std::vector<std::string> names;
  for (const auto& [name, node] : nodes_) names.push_back(name);
  return names;
}

// A positive `times` is used up one failure at a time, and a negative one lasts until Heal.
void MemoryFileSystem::FailOn(Operation operation, const std::string& name, int number, int times) {
  injected_.push_back({operation, Normal(name), number, times});
}

void MemoryFileSystem::Heal() { injected_.clear(); }

int MemoryFileSystem::Count(Operation operation) const {
  const auto found = counts_.find(operation);
  return found == counts_.end() ? 0 : found->second;
}

void MemoryFileSystem::Consider(Operation operation, const std::string& name, const char* what) {
  // Counted before any failure is thrown, so Count includes the attempts that were made to fail.
  ++counts_[operation];
  const std::string normal = Normal(name);
  // A failure asked for on a name also meets the new file made beside it to take its place
  // (".NAME." and a unique end), as the operation on the file itself would have.
  const auto meets = [&](const std::string& asked) {
    if (asked == normal) return true;
    if (Parent(asked) != Parent(normal)) return false;
    // A failure asked for on "A/X.TXT" thus also meets "A/.X.TXT.000001", but not a file of that
    // name in another folder.
    const std::string beside = Joined({".", BaseNameOf(asked), "."});
    return normal.substr(normal.find_last_of('/') + 1).starts_with(beside);
  };
  for (Injected& injected : injected_) {
    // Requests are tried in the order they were made, and the first that fits throws, so one
    // operation uses up one request at most.
    if (injected.operation != operation || !meets(injected.name) || injected.times == 0) continue;
    if (injected.times > 0) --injected.times;
    Fail(injected.number, what, name);
  }
}

// Also called just for its check, where an operation needs nothing else from the handle.
MemoryFileSystem::Open& MemoryFileSystem::Handle(FileHandle file) {
  const auto found = open_.find(file);
  if (found == open_.end())
    throw StepFailure{error::kBadFileNumber, "using a file that is not open"};
  return found->second;
}

// Added up anew on each call, so deleting or emptying a file frees its room at once.
std::uint64_t MemoryFileSystem::Used() const {
  std::uint64_t used = 0;
  for (const auto& [name, node] : nodes_) used += node.bytes.size();
  return used;
}

FileHandle MemoryFileSystem::OpenForReading(const std::string& name) {
  Consider(Operation::kOpen, name, "opening");
  const auto found = nodes_.find(Normal(name));
  if (found == nodes_.end()) {
    // With no node under the name, the folder decides the number: file not found when the folder
    // exists, path not found when it does not.
    Fail(FolderExists(Parent(Normal(name))) ? error::kFileNotFound : error::kPathNotFound,
         "opening", name);
  }
  if (found->second.kind == FileKind::kDirectory) Fail(error::kPathFileAccess, "opening", name);
  if (found->second.kind != FileKind::kRegular) {
    throw StepFailure{error::kRefused, "opening " + name, name, "opening",
                      "a device, pipe or socket, not a plain file: not read"};
  }
  if (found->second.bytes.size() > kLargestInput) {
    throw StepFailure{error::kRefused, "opening " + name, name, "opening",
                      "larger than 64 MiB, more than any input: not read"};
  }
  // The number only goes up, so a handle kept after Close is not taken for a file opened later.
  const FileHandle handle = next_handle_++;
  open_[handle] = Open{Normal(name), false, 0};
  return handle;
}

FileHandle MemoryFileSystem::CreateForWriting(const std::string& name) {
  Consider(Operation::kCreate, name, "creating");
  const std::string normal = Normal(name);
  if (normal.empty() || !FolderExists(Parent(normal))) Fail(error::kPathNotFound, "creating", name);
  const auto found = nodes_.find(normal);
  if (found != nodes_.end() && (found->second.kind == FileKind::kDirectory ||
                                found->second.kind == FileKind::kPipeOrSocket)) {
    Fail(error::kPathFileAccess, "creating", name);
  }
  if (read_only_) Fail(error::kPathFileAccess, "creating", name);
  // An existing regular file keeps its node, and so its owner, and loses only its bytes; a device
  // is opened as it stands.
  if (found == nodes_.end()) {
    nodes_[normal] = Node{};
  } else if (found->second.kind == FileKind::kRegular) {
    found->second.bytes.clear();
  }
  const FileHandle handle = next_handle_++;
  open_[handle] = Open{normal, true, 0};
  return handle;
}

std::size_t MemoryFileSystem::Read(FileHandle file, char* buffer, std::size_t capacity,
                                   const std::string& name) {
  Consider(Operation::kRead, name, "reading");
  Open& open = Handle(file);
  if (open.writing) Fail(error::kPathFileAccess, "reading", name);  // opened for writing only
  const auto found = nodes_.find(open.name);
  if (found == nodes_.end()) return 0;  // deleted while open: what was read stays read
  // Past the end this gives 0, so a file emptied while open simply reads as ended.
  const std::size_t count = found->second.bytes.ReadAt(open.position, buffer, capacity);
  open.position += count;
  return count;
}

void MemoryFileSystem::Write(FileHandle file, const char* data, std::size_t size,
                             std::size_t& written, const std::string& name) {
  // Reset first, so that a failure thrown by Consider reports no bytes written.
  written = 0;
  Consider(Operation::kWrite, name, "writing");
  Open& open = Handle(file);
  const auto found = nodes_.find(open.name);
  if (!open.writing) {  // opened for reading only
    const bool device = found != nodes_.end() && found->second.kind == FileKind::kDevice;
    Fail(device ? error::kDeviceIoError : error::kPathFileAccess, "writing", name);
  }
  if (found == nodes_.end()) {  // the file has lost its name: the bytes go where none sees them
    written = size;
    return;
  }
  if (found->second.kind == FileKind::kDevice) {
    written = size;
    return;
  }
  std::size_t room = size;
  if (free_space_) {
    const std::uint64_t used = Used();
    // With a limit of 100 bytes, 95 used and 10 to write, the room is 5: five bytes are stored,
    // `written` becomes 5, and then the write fails as disk full. The comparison keeps the
    // unsigned subtraction from wrapping when more than the limit is in use.
    room = used >= *free_space_
               ? 0
               : static_cast<std::size_t>(std::min<std::uint64_t>(size, *free_space_ - used));
  }
  // Bytes go to the end of the file; the handle's position plays no part in writing.
  found->second.bytes.append(data, room, spill_past_);
  written = room;
  if (room < size) Fail(error::kDiskFull, "writing", name);
}

void MemoryFileSystem::Sync(FileHandle file, const std::string& name) {
  Consider(Operation::kSync, name, "writing");
  // There is no disk to wait for, so only the handle is checked.
  Handle(file);
}

void MemoryFileSystem::Close(FileHandle file, const std::string& name) {
  Handle(file);
  // The handle goes before Consider may throw, because a failed close must still leave the file
  // closed.
  open_.erase(file);
  Consider(Operation::kClose, name, "writing");
}

FileHandle MemoryFileSystem::CreateUnique(const std::string& pattern, std::string& name) {
  // The counter fills six digits in place of the pattern's end: "A/.X.XXXXXX" with the counter at
  // 7 gives "A/.X.000007". A name already taken moves on to the next number.
  do {
    std::string suffix = std::to_string(++unique_);
    suffix.insert(0, suffix.size() < 6 ? 6 - suffix.size() : 0, '0');
    name = pattern.substr(0, pattern.size() >= 6 ? pattern.size() - 6 : 0) + suffix;
  } while (nodes_.contains(Normal(name)));
  return CreateForWriting(name);
}

void MemoryFileSystem::Unlock(const std::string& directory) {
  std::erase(locks_, Normal(directory));
}

FileHandle MemoryFileSystem::OpenForAppending(const std::string& name) {
  const auto found = nodes_.find(Normal(name));
  if (found == nodes_.end() || found->second.kind != FileKind::kRegular) {
    return CreateForWriting(name);
  }
  // CreateForWriting empties an existing file, so the bytes are set aside first and put back
  // whether it succeeds or throws.
  FileBytes bytes = std::move(found->second.bytes);
  FileHandle handle = 0;
  try {
    handle = CreateForWriting(name);
  } catch (const StepFailure&) {
    nodes_.at(Normal(name)).bytes = std::move(bytes);
    throw;
  }
  nodes_.at(Normal(name)).bytes = std::move(bytes);
  open_.at(handle).position = nodes_.at(Normal(name)).bytes.size();
  return handle;
}

FileHandle MemoryFileSystem::CreateNew(const std::string& name) {
  if (nodes_.contains(Normal(name))) {
    // Counts the refused attempt and lets a requested failure come first; on the other path
    // CreateForWriting does this, so no attempt is counted twice.
    Consider(Operation::kCreate, name, "creating");
    Fail(error::kPathFileAccess, "creating", name);
  }
  return CreateForWriting(name);
}

void MemoryFileSystem::CopyAttributes(const FileFacts&, FileHandle file, const std::string&) {
  Handle(file);
}

void MemoryFileSystem::SetOwner(const std::string& name, unsigned owner) {
  // The name must have a node already, or at throws std::out_of_range.
  nodes_.at(Normal(name)).owner = owner;
}

WrittenName MemoryFileSystem::LookAtWrittenName(const std::string& name) {
  WrittenName written;
  // No links are followed here, so the target is the name itself and a foreign owner can only be
  // the file's.
  written.target = name;
  written.facts = Facts(name);
  const auto found = nodes_.find(Normal(name));
  // The folders belong to this user.
  if (found != nodes_.end() && !TrustedOwner(found->second.owner, user_, user_)) {
    written.foreign = WrittenName::Foreign::kFile;
    written.foreign_name = name;
    written.foreign_owner = found->second.owner;
  }
  return written;
}

void MemoryFileSystem::HoldLock(const std::string& directory, bool held) {
  const std::string folder = Normal(directory);
  // Erasing first keeps a folder in the list at most once, however often it is held.
  std::erase(locks_, folder);
  if (held) locks_.push_back(folder);
}

FileSystem::Lock MemoryFileSystem::TryLock(const std::string& directory) {
  const std::string folder = Normal(directory);
  if (!FolderExists(folder)) return Lock::kUnavailable;  // no folder to take
  // The list does not record who took a folder, so a second TryLock through this same object also
  // gets kHeld until Unlock.
  if (std::find(locks_.begin(), locks_.end(), folder) != locks_.end()) return Lock::kHeld;
  locks_.push_back(folder);
  return Lock::kTaken;
}

void MemoryFileSystem::Delete(const std::string& name) {
  Consider(Operation::kDelete, name, "deleting");
  const auto found = nodes_.find(Normal(name));
  if (found == nodes_.end()) Fail(error::kFileNotFound, "deleting", name);
  // The folder's permission is looked at before what the name stands for.
  if (read_only_) Fail(error::kPathFileAccess, "deleting", name);
  // The interface uses this number for a name that is there but cannot be deleted as a file.
  if (found->second.kind == FileKind::kDirectory) Fail(error::kFileNotFound, "deleting", name);
  // Must come before the erase, which destroys the key passed here.
  Detach(open_, found->first);
  nodes_.erase(found);
}

bool MemoryFileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
  try {
    Consider(Operation::kRename, from, "renaming");
  } catch (const StepFailure&) {
    return false;  // an injected failure: it cannot rename, and says only that
  }
  const auto source = nodes_.find(Normal(from));
  // Renaming a file to its own name is refused too, since that name is taken.
  if (read_only_ || source == nodes_.end() || nodes_.contains(Normal(to)) ||
      !FolderExists(Parent(Normal(to)))) {
    return false;
  }
  Move(nodes_, open_, std::string(source->first), Normal(to));
  return true;
}

void MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  Consider(Operation::kRename, from, "renaming");
  const auto source = nodes_.find(Normal(from));
  if (read_only_ || source == nodes_.end() || !FolderExists(Parent(Normal(to)))) {
    Fail(error::kPathFileAccess, "renaming", from);
  }
  const auto target = nodes_.find(Normal(to));
  if (target != nodes_.end() && target->second.kind == FileKind::kDirectory) {
    Fail(error::kPathFileAccess, "renaming", from);
  }
  // Without this return, the Detach below would cut the file's own open handles off from it.
  if (source->first == Normal(to)) return;  // a file put in its own place stays as it is
  // Must come before Move: afterwards the handles of both files would carry the same name, and
  // those of the moved file would be lost as well.
  if (target != nodes_.end()) Detach(open_, target->first);
  Move(nodes_, open_, std::string(source->first), Normal(to));
}

void MemoryFileSystem::SyncDirectory(const std::string& directory) {
  if (!FolderExists(directory)) Fail(error::kPathFileAccess, "opening the folder", directory);
}

FileFacts MemoryFileSystem::Facts(const std::string& name) {
  FileFacts facts;
  const std::string normal = Normal(name);
  if (FolderExists(normal) && (normal == "." || normal == "/")) {
    facts.kind = FileKind::kDirectory;
    facts.mode = read_only_ ? 0555 : 0755;
    return facts;
  }
  const auto found = nodes_.find(normal);
  if (found == nodes_.end()) return facts;
  facts.kind = found->second.kind;
  facts.owner = found->second.owner;
  const bool folder = found->second.kind == FileKind::kDirectory;
  facts.mode = read_only_ ? (folder ? 0555 : 0444) : (folder ? 0755 : 0644);
  facts.size = found->second.bytes.size();
  facts.device = 1;
  // Derived from the normalised name, so "./A" and "A" count as one file for SameFile, while a
  // renamed file gets another number.
  facts.inode = std::hash<std::string>{}(normal);
  return facts;
}

bool MemoryFileSystem::CanWriteIn(const std::string& directory) {
  return !read_only_ && FolderExists(directory);
}

bool MemoryFileSystem::CanWrite(const std::string& name) {
  return !read_only_ && Facts(name).kind != FileKind::kNone;
}

std::optional<std::uint64_t> MemoryFileSystem::FreeSpace(const std::string& directory) {
  // No limit set, or no such folder: the space is unknown.
  if (!free_space_ || Facts(directory).kind == FileKind::kNone) return std::nullopt;
  const std::uint64_t used = Used();
  return used >= *free_space_ ? 0 : *free_space_ - used;
}

std::vector<std::string> MemoryFileSystem::Names(const std::string& directory) {
  std::vector<std::string> names;
  const std::string folder = Normal(directory);
  for (const auto& [name, node] : nodes_) {
    // Only direct children are listed: for folder "A", the node "A/B" gives "B" and "A/B/C" is
    // passed over.
    if (Normal(Parent(name)) != folder && !(folder == "." && Parent(name) == ".")) continue;
    const std::size_t slash = name.find_last_of('/');
    names.push_back(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  return names;
}

}  // namespace kaldra
