#include "textio/text_files.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "base/joined.h"

namespace kaldra {

Channel::Channel(FileTable& table) : table_(&table) { table_->Add(this); }
Channel::~Channel() { table_->Remove(this); }
FileSystem& Channel::Files() const { return table_->Files(); }

void FileTable::Remove(Channel* channel) {
  channels_.erase(std::remove(channels_.begin(), channels_.end(), channel), channels_.end());
}

void FileTable::CloseAll() {
  for (Channel* channel : channels_) {
    if (channel->IsOpen()) channel->Close();
  }
}

void FileTable::CloseAllQuietly() {
  for (Channel* channel : channels_) {
    if (!channel->IsOpen()) continue;
    try {
      channel->Close();
    } catch (const StepFailure&) {
      channel->Abandon();
    }
  }
}

InputTextFile::~InputTextFile() { Close(); }

void InputTextFile::Open(const std::string& name, LineEnds ends) {
  if (IsOpen()) Close();
  fd_ = Files().OpenForReading(name);
  name_ = name;
  bytes_read_ = 0;
  reader_ = std::make_unique<TextLineReader>(static_cast<ByteSource&>(*this), ends);
}

void InputTextFile::RequireOpen() const {
  if (!IsOpen()) throw StepFailure{error::kBadFileNumber, "using a file that is not open"};
}

std::size_t InputTextFile::ReadSome(char* buffer, std::size_t capacity) {
  const std::size_t count = Files().Read(fd_, buffer, capacity, name_);
  bytes_read_ += count;
  // A file that grows while it is read never keeps the run reading.
  if (bytes_read_ > kLargestInput)
    throw StepFailure{error::kRefused, "reading " + name_, name_, "reading",
                      "larger than 64 MiB, more than any input: not read"};
  return count;
}

void InputTextFile::Close() {
  if (!IsOpen()) return;
  if (reader_->ReadLineFeedsOnly()) Table().NoteLineFeedsOnly(name_);
  const int fd = fd_;
  fd_ = -1;
  reader_.reset();
  Files().Close(fd, name_);
}

OutputTextFile::~OutputTextFile() { Abandon(); }

void OutputTextFile::Create(const std::string& name, LineEnds ends) {
  if (IsOpen()) Close();
  Begin(Files().CreateForWriting(name), name, {}, ends);
}

void OutputTextFile::Begin(FileHandle fd, const std::string& name, std::string replacement,
                           LineEnds ends) {
  fd_ = fd;
  name_ = name;
  replacement_ = std::move(replacement);
  lost_ = false;
  kept_old_ = false;
  end_size_ = ends == LineEnds::kUnix ? 1 : 2;
  used_ = 0;
  write_behind_ = false;
  file_size_ = 0;
}

namespace {

// A failure of the new file beside a file, told of the file itself: the new file's name is of
// no use to the operator, and differs from run to run.
StepFailure NamedFor(StepFailure failure, const std::string& name, const char* operation) {
  failure.place = std::string(operation) + " " + name;
  failure.file = name;
  failure.operation = operation;
  return failure;
}

}  // namespace

void RequireTrusted(const WrittenName& written, const std::string& name) {
  if (written.foreign == WrittenName::Foreign::kNone) return;
  std::string owner = "user " + std::to_string(written.foreign_owner);
  if (!written.foreign_owner_name.empty()) owner += " (" + written.foreign_owner_name + ")";
  std::string reason =
      written.foreign == WrittenName::Foreign::kLink
          ? "a symbolic link " +
                (written.foreign_name == name ? std::string() : written.foreign_name + " ") +
                "that belongs to " + owner +
                ", not to this user or the folder's owner: not followed, nothing written"
          : "leads to " + written.foreign_name + ", which belongs to " + owner +
                ", not to this user or the folder's owner: not written, nothing written";
  if (written.foreign == WrittenName::Foreign::kFile && written.foreign_name == name)
    reason = "belongs to " + owner +
             ", not to this user or the folder's owner: not replaced, nothing written";
  throw StepFailure{error::kRefused, "writing " + name, name, "writing", reason};
}

void RequireTrustedName(FileSystem& files, const std::string& name, NameUse use) {
  WrittenName written = files.LookAtWrittenName(name);
  if (use == NameUse::kMadeNew && written.through_link &&
      written.foreign == WrittenName::Foreign::kFile) {
    written.foreign = WrittenName::Foreign::kNone;  // the link goes; its target is not touched
  }
  RequireTrusted(written, name);
}

void OutputTextFile::CreateNew(const std::string& name, LineEnds ends) {
  if (IsOpen()) Close();
  const FileFacts facts = Files().Facts(name);
  if (facts.kind != FileKind::kNone || facts.symbolic_link) {
    // Never written through: what a run left there goes, if it is this user's or the folder
    // owner's; a folder of the name fails the creation below, as the system refuses it.
    RequireTrustedName(Files(), name, NameUse::kMadeNew);
    if (facts.kind != FileKind::kDirectory) Files().Delete(name);
  }
  Begin(Files().CreateNew(name), name, {}, ends);
}

void OutputTextFile::CreateReplacing(const std::string& name, LineEnds ends,
                                     ReadOnlyFiles read_only) {
  if (IsOpen()) Close();
  const WrittenName written = Files().LookAtWrittenName(name);
  RequireTrusted(written, name);
  const std::string& target = written.target;
  const FileKind kind = written.facts.kind;
  if (kind == FileKind::kDirectory || kind == FileKind::kDevice ||
      kind == FileKind::kPipeOrSocket ||
      (kind == FileKind::kRegular && read_only == ReadOnlyFiles::kRefused &&
       !Files().CanWrite(target))) {
    // A device takes the lines itself; a folder, a pipe and a read-only file are refused as the
    // system refuses them. Opened where the name was found to lead, told by the name.
    try {
      Create(target, ends);
    } catch (StepFailure& failure) {
      throw NamedFor(std::move(failure), name, "creating");
    }
    name_ = name;
    return;
  }
  const std::string folder = FolderOf(target);
  const std::string_view in_folder = folder == "." ? std::string_view() : folder;
  const std::string pattern = Joined(
      {in_folder, in_folder.empty() ? "" : "/", ".", BaseNameOf(target), kReplacingMark, "XXXXXX"});
  std::string replacement;
  FileHandle fd = -1;
  try {
    fd = Files().CreateUnique(pattern, replacement);
  } catch (StepFailure& failure) {
    throw NamedFor(std::move(failure), target, "creating its new file");
  }
  replaced_ = written.facts;
  Begin(fd, target, std::move(replacement), ends);
}

void OutputTextFile::Complete() {
  if (fd_ < 0) RequireOpen();
  FlushBuffer();
  CloseTheNewFile();
}

void OutputTextFile::CloseTheNewFile() {
  const int fd = fd_;
  fd_ = -1;
  try {
    Files().Close(fd, name_);
  } catch (...) {
    DropReplacement();  // a late write error: the new file may be short
    lost_ = true;
    throw;
  }
}

namespace {

// A file open for reading while the object lives. Its close at the end lets a failure pass:
// nothing of a file only read can be lost.
class FileForReading {
 public:
  FileForReading(FileSystem& files, const std::string& name)
      : files_(&files), name_(&name), fd_(files.OpenForReading(name)) {}
  ~FileForReading() {
    try {
      files_->Close(fd_, *name_);
    } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): read only, nothing is lost
    }
  }
  FileForReading(const FileForReading&) = delete;
  FileForReading& operator=(const FileForReading&) = delete;
  std::size_t Read(char* buffer, std::size_t capacity) {
    return files_->Read(fd_, buffer, capacity, *name_);
  }

 private:
  FileSystem* files_;
  const std::string* name_;
  FileHandle fd_;
};

}  // namespace

bool SameBytes(FileSystem& files, const std::string& a, const std::string& b) {
  try {
    FileForReading in_a(files, a);
    FileForReading in_b(files, b);
    std::vector<char> bytes_a(64 * 1024);
    std::vector<char> bytes_b(bytes_a.size());
    for (;;) {
      const std::size_t count_a = in_a.Read(bytes_a.data(), bytes_a.size());
      std::size_t count_b = 0;
      while (count_b < count_a) {
        const std::size_t more = in_b.Read(bytes_b.data() + count_b, count_a - count_b);
        if (more == 0) break;
        count_b += more;
      }
      if (count_a != count_b || std::memcmp(bytes_a.data(), bytes_b.data(), count_a) != 0) {
        return false;
      }
      if (count_a == 0) return true;
    }
  } catch (const StepFailure&) {
    return false;
  }
}

void OutputTextFile::Commit(IfUnchanged if_unchanged) {
  // Retried after a failure, it goes on where it stopped: a new file that is whole and closed
  // waits for its rename.
  if (fd_ >= 0) {
    FlushBuffer();
    if (if_unchanged == IfUnchanged::kKeepTheOld && !replacement_.empty() &&
        replaced_.kind == FileKind::kRegular && replaced_.size == file_size_ &&
        SameBytes(Files(), name_, replacement_)) {
      // The file in place already says it all: it stays, with its inode and its time.
      const int fd = fd_;
      fd_ = -1;
      try {
        Files().Close(fd, name_);
      } catch (...) {  // NOLINT(bugprone-empty-catch): the new file goes all the same
      }
      DropReplacement();
      kept_old_ = true;
      return;
    }
    Files().Sync(fd_, name_);
    if (!replacement_.empty()) Files().CopyAttributes(replaced_, fd_, name_);
    CloseTheNewFile();
  } else if (replacement_.empty()) {
    // A new file dropped for a late write error can never be put in place: the old one stays,
    // and the run must not go on as if it had been replaced.
    if (lost_)
      throw StepFailure{error::kDeviceIoError, "writing " + name_, name_, "writing",
                        "the new file could not be completed"};
    RequireOpen();
  }
  if (replacement_.empty()) return;
  try {
    Files().Replace(replacement_, name_);
  } catch (StepFailure& failure) {
    throw NamedFor(std::move(failure), name_, "putting its new file in place");
  }
  replacement_.clear();
  Files().SyncDirectory(FolderOf(name_));
}

void OutputTextFile::DropReplacement() {
  if (replacement_.empty()) return;
  const std::string replacement = std::move(replacement_);
  replacement_.clear();
  try {
    Files().Delete(replacement);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a new file left over is removed by the next run
  }
}

void OutputTextFile::MakeRoom(std::size_t needed) {
  if (capacity_ < kBufferSize) {
    std::size_t grown = capacity_ == 0 ? kFirstBufferSize : capacity_ * 2;
    while (grown < used_ + needed) grown *= 2;
    std::unique_ptr<char[]> bigger(new char[grown]);
    if (used_ != 0) std::memcpy(bigger.get(), buffer_.get(), used_);
    buffer_ = std::move(bigger);
    capacity_ = grown;
    return;
  }
  if (used_ != 0) FlushBuffer();
  if (needed > capacity_) {
    buffer_.reset(new char[needed]);
    capacity_ = needed;
  }
}

void OutputTextFile::RequireOpen() const {
  if (fd_ < 0) throw StepFailure{error::kBadFileNumber, "using a file that is not open"};
}

void OutputTextFile::FlushBuffer() {
  std::size_t written = 0;
  try {
    Files().Write(fd_, buffer_.get(), used_, written, name_);
  } catch (...) {
    // What reached the file is never written twice.
    std::memmove(buffer_.get(), buffer_.get() + written, used_ - written);
    used_ -= written;
    file_size_ += written;
    throw;
  }
  if (write_behind_ && used_ != 0) Files().StartWriteBack(fd_, file_size_, used_);
  file_size_ += used_;
  used_ = 0;
}

void OutputTextFile::SyncToDisk() {
  RequireOpen();
  FlushBuffer();
  Files().Sync(fd_, name_);
}

void OutputTextFile::Close() {
  if (!IsOpen()) return;
  if (!replacement_.empty()) {
    // Never committed: the file it would have replaced stays as it was.
    if (fd_ >= 0) {
      const int fd = fd_;
      fd_ = -1;
      try {
        Files().Close(fd, name_);
      } catch (...) {  // NOLINT(bugprone-empty-catch): the new file is dropped all the same
      }
    }
    used_ = 0;
    DropReplacement();
    return;
  }
  FlushBuffer();
  const int fd = fd_;
  fd_ = -1;  // closed even when the close reports a late write error
  Files().Close(fd, name_);
}

void OutputTextFile::Abandon() {
  if (!IsOpen()) return;
  if (!replacement_.empty()) {
    Close();
    return;
  }
  std::size_t written = 0;
  try {
    Files().Write(fd_, buffer_.get(), used_, written, name_);
  } catch (...) {  // NOLINT(bugprone-empty-catch): an abandoned file keeps what reached it
  }
  used_ = 0;
  const int fd = fd_;
  fd_ = -1;
  try {
    Files().Close(fd, name_);
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to report it to
  }
}

LoadedFile LoadFileInPieces(FileSystem& files, const std::string& name,
                            const std::function<void(std::string_view)>& take) {
  LoadedFile loaded;
  try {
    FileForReading in(files, name);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      const std::size_t count = in.Read(buffer.data(), buffer.size());
      if (count == 0) break;
      take(std::string_view(buffer.data(), count));
    }
    loaded.state = FileState::kRead;
  } catch (const StepFailure& failure) {
    loaded.state =
        failure.number == error::kFileNotFound ? FileState::kMissing : FileState::kUnreadable;
    loaded.error_number = failure.number;
  }
  return loaded;
}

LoadedFile LoadFile(FileSystem& files, const std::string& name) {
  std::string bytes;
  // Room for the whole file at once, as large as its size says (which may change while it is
  // read): what is read is not copied again at each doubling, nor are fresh pages touched for
  // each copy.
  const FileFacts facts = files.Facts(name);
  if (facts.kind == FileKind::kRegular) {
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(facts.size, kLargestInput)));
  }
  LoadedFile loaded =
      LoadFileInPieces(files, name, [&](std::string_view piece) { bytes.append(piece); });
  if (loaded.state == FileState::kRead) loaded.bytes = std::move(bytes);
  return loaded;
}

bool ReadsAsOneLine(FileSystem& files, const std::string& name) {
  FileForReading in(files, name);
  std::vector<char> buffer(16 * 1024);
  bool line_feed = false;
  for (std::uint64_t total = 0; total <= kLargestInput;) {
    const std::size_t count = in.Read(buffer.data(), buffer.size());
    if (count == 0) break;
    total += count;
    for (std::size_t i = 0; i < count; ++i) {
      if (buffer[i] == '\r') return false;    // a line ends at a CR: the file is read by lines
      if (buffer[i] == 26) return line_feed;  // Ctrl-Z: nothing after it is read
      if (buffer[i] == '\n') line_feed = true;
    }
  }
  return line_feed;
}

std::string LineFeedsOnlyReason(const std::string& name) {
  return name + ": LF line ends without a CR, read as one line (a Unix board's files want --unix)";
}

}  // namespace kaldra
