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

void InputTextFile::Open(const std::string& name) {
  if (IsOpen()) Close();
  fd_ = Files().OpenForReading(name);
  name_ = name;
  reader_ = std::make_unique<TextLineReader>(static_cast<ByteSource&>(*this));
}

void InputTextFile::RequireOpen() const {
  if (!IsOpen()) throw StepFailure{error::kBadFileNumber, "using a file that is not open"};
}

std::size_t InputTextFile::ReadSome(char* buffer, std::size_t capacity) {
  return Files().Read(fd_, buffer, capacity, name_);
}

bool InputTextFile::LinesLeft() {
  RequireOpen();
  return reader_->LinesLeft();
}

void InputTextFile::ReadTextLine(std::string& line) {
  RequireOpen();
  reader_->ReadTextLine(line);
}

void InputTextFile::Close() {
  if (!IsOpen()) return;
  const int fd = fd_;
  fd_ = -1;
  reader_.reset();
  Files().Close(fd, name_);
}

OutputTextFile::~OutputTextFile() { Abandon(); }

void OutputTextFile::Create(const std::string& name) {
  if (IsOpen()) Close();
  fd_ = Files().CreateForWriting(name);
  name_ = name;
  used_ = 0;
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
  if (!IsOpen()) throw StepFailure{error::kBadFileNumber, "using a file that is not open"};
}

void OutputTextFile::FlushBuffer() {
  std::size_t written = 0;
  try {
    Files().Write(fd_, buffer_.get(), used_, written, name_);
  } catch (...) {
    // What reached the file is never written twice.
    std::memmove(buffer_.get(), buffer_.get() + written, used_ - written);
    used_ -= written;
    throw;
  }
  used_ = 0;
}

void OutputTextFile::SyncToDisk() {
  RequireOpen();
  FlushBuffer();
  Files().Sync(fd_, name_);
}

void OutputTextFile::Close() {
  if (!IsOpen()) return;
  FlushBuffer();
  const int fd = fd_;
  fd_ = -1;  // closed even when the close reports a late write error
  Files().Close(fd, name_);
}

void OutputTextFile::Abandon() {
  if (!IsOpen()) return;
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

}  // namespace kaldra
