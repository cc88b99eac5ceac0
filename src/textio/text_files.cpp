#include "textio/text_files.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"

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
  reader_ = std::make_unique<TextLineReader>(static_cast<ByteSource&>(*this), ends);
}

void InputTextFile::RequireOpen() const {
  if (!IsOpen()) throw StepFailure{error::kBadFileNumber, "using a file that is not open"};
}

std::size_t InputTextFile::ReadSome(char* buffer, std::size_t capacity) {
  return Files().Read(fd_, buffer, capacity, name_);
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
  fd_ = Files().CreateForWriting(name);
  name_ = name;
  replacement_.clear();
  end_size_ = ends == LineEnds::kUnix ? 1 : 2;
  used_ = 0;
  write_behind_ = false;
  file_size_ = 0;
}

void OutputTextFile::CreateReplacing(const std::string& name, LineEnds ends) {
  if (IsOpen()) Close();
  const std::string target = Files().LinkTarget(name);
  const std::string folder = FolderOf(target);
  const std::string pattern = (folder == "." ? std::string() : folder + "/") + "." +
                              BaseNameOf(target) + std::string(kReplacingMark) + "XXXXXX";
  std::string replacement;
  fd_ = Files().CreateUnique(pattern, replacement);
  replacement_ = replacement;
  lost_ = false;
  name_ = target;
  end_size_ = ends == LineEnds::kUnix ? 1 : 2;
  used_ = 0;
  write_behind_ = false;
  file_size_ = 0;
}

void OutputTextFile::Commit() {
  // Retried after a failure, it goes on where it stopped: a new file that is whole and closed
  // waits for its rename.
  if (fd_ >= 0) {
    FlushBuffer();
    Files().Sync(fd_, name_);
    if (!replacement_.empty()) Files().CopyAttributes(name_, fd_, name_);
    const int fd = fd_;
    fd_ = -1;
    try {
      Files().Close(fd, name_);
    } catch (...) {
      DropReplacement();  // a late write error: the new file may be short
      lost_ = true;
      throw;
    }
  } else if (replacement_.empty()) {
    // A new file dropped for a late write error can never be put in place: the old one stays,
    // and the run must not go on as if it had been replaced.
    if (lost_)
      throw StepFailure{error::kDeviceIoError, "writing " + name_, name_, "writing",
                        "the new file could not be completed"};
    RequireOpen();
  }
  if (replacement_.empty()) return;
  Files().Replace(replacement_, name_);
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

LoadedFile LoadFile(FileSystem& files, const std::string& name) {
  LoadedFile loaded;
  FileHandle fd = -1;
  try {
    fd = files.OpenForReading(name);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      const std::size_t count = files.Read(fd, buffer.data(), buffer.size(), name);
      if (count == 0) break;
      loaded.bytes.append(buffer.data(), count);
    }
    loaded.state = FileState::kRead;
  } catch (const StepFailure& failure) {
    loaded.state =
        failure.number == error::kFileNotFound ? FileState::kMissing : FileState::kUnreadable;
    loaded.error_number = failure.number;
    loaded.bytes.clear();
  }
  if (fd >= 0) {
    try {
      files.Close(fd, name);
    } catch (const StepFailure&) {  // NOLINT(bugprone-empty-catch): read only, nothing is lost
    }
  }
  return loaded;
}

}  // namespace kaldra
