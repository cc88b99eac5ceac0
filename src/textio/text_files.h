// The program's files: each opened for reading or for writing, read and written by lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "platform/file_system.h"
#include "textio/line_reader.h"

namespace kaldra {

class FileTable;

// One file the program may have open. Every operation throws StepFailure when it fails; an
// operation on a file that is not open fails with 52.
class Channel {
 public:
  explicit Channel(FileTable& table);
  virtual ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  virtual bool IsOpen() const = 0;
  // Closes the file, writing out what is buffered first; a closed file stays closed.
  virtual void Close() = 0;
  // Closes without writing anything more, for an end that cannot wait.
  virtual void Abandon() = 0;

 protected:
  FileSystem& Files() const;
  FileTable& Table() const { return *table_; }

 private:
  FileTable* table_;
};

// Every file of the run, so that an end of the program can close them all.
class FileTable {
 public:
  explicit FileTable(FileSystem& file_system) : file_system_(&file_system) {}
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  FileSystem& Files() const { return *file_system_; }
  void Add(Channel* channel) { channels_.push_back(channel); }
  void Remove(Channel* channel);
  // Closes every open file; a file whose close fails stays open, so a retry goes on with it.
  void CloseAll();
  // Closes every open file, writing what it can and ignoring failures.
  void CloseAllQuietly();
  // The files read so far whose lines end in LF alone, read as one line by the DOS rules.
  const std::vector<std::string>& LineFeedsOnly() const { return line_feeds_only_; }
  void NoteLineFeedsOnly(const std::string& name) { line_feeds_only_.push_back(name); }

 private:
  FileSystem* file_system_;
  std::vector<Channel*> channels_;
  std::vector<std::string> line_feeds_only_;
};

// A file open for reading, read by the DOS line rules.
class InputTextFile : public Channel, private ByteSource {
 public:
  using Channel::Channel;
  ~InputTextFile() override;

  void Open(const std::string& name, LineEnds ends = LineEnds::kDos);
  bool IsOpen() const override { return fd_ >= 0; }
  // At least one line is left (52 when the file is not open).
  bool LinesLeft() {
    if (fd_ < 0) RequireOpen();
    return reader_->LinesLeft();
  }
  void ReadTextLine(std::string& line) {
    if (fd_ < 0) RequireOpen();
    reader_->ReadTextLine(line);
  }
  // TextLineReader::TakeLinesAsTheyStand: the lines before the first that `stop` points at,
  // as the file holds them (empty when the file is not open).
  template <class Stop>
  std::string_view TakeLinesAsTheyStand(const Stop& stop) {
    if (fd_ < 0) return {};
    return reader_->TakeLinesAsTheyStand(stop);
  }
  // TextLineReader::ReadLineView: the line as a view, of `line` or of the file's bytes.
  std::string_view ReadLineView(std::string& line) {
    if (fd_ < 0) RequireOpen();
    return reader_->ReadLineView(line);
  }
  void Close() override;
  void Abandon() override { Close(); }

 private:
  std::size_t ReadSome(char* buffer, std::size_t capacity) override;
  void RequireOpen() const;

  int fd_ = -1;
  std::string name_;
  std::unique_ptr<TextLineReader> reader_;
  std::uint64_t bytes_read_ = 0;
};

// Whether the run may replace a file that this user may not write into: on a DOS board a
// read-only file stops the run as the system refuses it; a Unix board's files are replaced by a
// rename, which a read-only file does not prevent.
enum class ReadOnlyFiles { kRefused, kReplaced };

// Throws the refusal of a name the run writes when another user's link or file stands under it.
void RequireTrusted(const WrittenName& written, const std::string& name);
// The same for a name as the run will use it: a file it replaces or writes into, or one it
// makes anew (a link of the name is then removed, never followed, so only the link counts).
enum class NameUse { kReplaced, kMadeNew };
void RequireTrustedName(FileSystem& files, const std::string& name, NameUse use);

// A file created (or emptied) for writing; every line ends with CR LF (LF only for a Unix file).
// Output is buffered; a line is appended only once, so a write retried after a failure never
// doubles it.
class OutputTextFile : public Channel {
 public:
  using Channel::Channel;
  ~OutputTextFile() override;

  void Create(const std::string& name, LineEnds ends = LineEnds::kDos);
  // Creates a file under a name that nothing may stand under when it is made: a file of this
  // user's or the folder owner's left there before goes first, another user's file or link
  // stops the run (RequireTrusted). Never opened through an existing name.
  void CreateNew(const std::string& name, LineEnds ends = LineEnds::kDos);
  // Creates a file that takes the place of `name` only when committed: its lines go into a new
  // file beside it (beside the file a symbolic link of the name leads to). Closed or abandoned
  // without Commit, the new file is deleted and `name` stays as it was. Another user's link or
  // file under the name stops the run (RequireTrusted); a device is written in place, as it
  // cannot be replaced.
  void CreateReplacing(const std::string& name, LineEnds ends,
                       ReadOnlyFiles read_only = ReadOnlyFiles::kReplaced);
  // Writes out what is buffered, forces the new file to the disk, gives it the old file's mode,
  // owner and group, and renames it over the old one in one step. With kKeepTheOld a new file
  // of the same bytes as the old one is dropped instead, and the old one stays untouched.
  enum class IfUnchanged { kReplace, kKeepTheOld };
  void Commit(IfUnchanged if_unchanged = IfUnchanged::kReplace);
  // The last Commit kept the old file, which held the same bytes.
  bool KeptTheOld() const { return kept_old_; }
  // Writes out what is buffered and closes the new file without putting it in place, so that
  // it can be read back (ReplacementName) before a later file takes its place; dropped at Close.
  void Complete();
  // The new file of CreateReplacing, until it is committed or dropped.
  const std::string& ReplacementName() const { return replacement_; }
  // The prefix of the new files that CreateReplacing makes: "." and the file's name before it.
  static constexpr std::string_view kReplacingMark = ".kaldra-";
  // Open, or a new file that waits for the rename of its Commit.
  bool IsOpen() const override { return fd_ >= 0 || !replacement_.empty(); }
  void WriteLine(std::string_view line) {
    if (fd_ < 0) RequireOpen();
    // Flush before appending: when the flush fails the line is not in the buffer yet, and the
    // retried write appends it exactly once.
    const std::size_t needed = line.size() + end_size_;
    if (used_ + needed > capacity_) MakeRoom(needed);
    char* out = CopyBytes(buffer_.get() + used_, line);
    if (end_size_ == 2) *out++ = '\r';
    *out = '\n';
    used_ += needed;
  }
  // Writes whole lines with their line ends, as a file of the same line ends holds them (what
  // InputTextFile::TakeLinesAsTheyStand hands back): as WriteLine writes each of them.
  void WriteLinesAsTheyStand(std::string_view lines) {
    if (fd_ < 0) RequireOpen();
    if (used_ + lines.size() > capacity_) MakeRoom(lines.size());
    CopyBytes(buffer_.get() + used_, lines);
    used_ += lines.size();
  }
  // Writes one line made of the pieces, as WriteLine would write them joined.
  void WriteJoinedLine(std::initializer_list<std::string_view> pieces) {
    if (fd_ < 0) RequireOpen();
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    const std::size_t needed = length + end_size_;
    if (used_ + needed > capacity_) MakeRoom(needed);
    char* out = buffer_.get() + used_;
    for (const std::string_view piece : pieces) out = CopyBytes(out, piece);
    if (end_size_ == 2) *out++ = '\r';
    *out = '\n';
    used_ += needed;
  }
  // A line given in three pieces, written joined.
  struct Pieces {
    std::string_view first;
    std::string_view second;
    std::string_view third;
  };
  // Writes several lines as one step: they all go into the buffer or none does, so a write
  // retried after a failure never doubles a line. Each line is a text or Pieces.
  template <class... Line>
  void WriteLines(const Line&... lines) {
    if (fd_ < 0) RequireOpen();
    const std::size_t needed = (SizeOf(lines) + ...) + sizeof...(lines) * end_size_;
    if (used_ + needed > capacity_) MakeRoom(needed);
    char* out = buffer_.get() + used_;
    ((out = PutLineEnd(PutLine(out, lines))), ...);
    used_ += needed;
  }
  // From here on every buffer written out starts on its way to the disk at once, for a file
  // that is forced to the disk at its end.
  void WriteBehind() { write_behind_ = true; }
  // Writes the buffer out and forces it to the disk.
  void SyncToDisk();
  void Close() override;
  void Abandon() override;

 private:
  static std::size_t SizeOf(std::string_view line) { return line.size(); }
  static std::size_t SizeOf(const Pieces& line) {
    return line.first.size() + line.second.size() + line.third.size();
  }
  static char* PutLine(char* out, std::string_view line) { return CopyBytes(out, line); }
  static char* PutLine(char* out, const Pieces& line) {
    return CopyBytes(CopyBytes(CopyBytes(out, line.first), line.second), line.third);
  }
  char* PutLineEnd(char* out) const {
    if (end_size_ == 2) *out++ = '\r';
    *out++ = '\n';
    return out;
  }
  void RequireOpen() const;
  // Starts on a file just opened: `replacement` is the new file beside `name`, or none.
  void Begin(FileHandle fd, const std::string& name, std::string replacement, LineEnds ends);
  void FlushBuffer();
  // Closes the file written; a late write error drops a new file, which may be short.
  void CloseTheNewFile();
  // Room for `needed` more bytes: the buffer grows up to its full size, and is then written out
  // whenever it is full.
  void MakeRoom(std::size_t needed);

  int fd_ = -1;
  std::string name_;
  void DropReplacement();

  std::size_t end_size_ = 2;  // CR LF, or LF alone
  bool write_behind_ = false;
  std::uint64_t file_size_ = 0;     // bytes written out so far
  std::string replacement_;         // the new file that takes the place of name_ at Commit
  FileFacts replaced_;              // the file it takes the place of, as it was found
  bool lost_ = false;               // the new file was dropped half-way through its Commit
  bool kept_old_ = false;           // the last Commit found the old file the same
  std::unique_ptr<char[]> buffer_;  // bytes 0 to used_ wait to be written
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;

  static constexpr std::size_t kFirstBufferSize = 4 * 1024;
  static constexpr std::size_t kBufferSize = 256 * 1024;
};

// A whole file read at once, for readers that look at all of it before the lines are read.
enum class FileState { kRead, kMissing, kUnreadable };
struct LoadedFile {
  FileState state = FileState::kMissing;
  int error_number = 0;  // why it could not be read
  std::string bytes;
};

// Opens the file for reading only and takes all its bytes; a failure is told, never thrown.
LoadedFile LoadFile(FileSystem& files, const std::string& name);
// The same, each piece handed to `take` as it is read; the bytes are not kept.
LoadedFile LoadFileInPieces(FileSystem& files, const std::string& name,
                            const std::function<void(std::string_view)>& take);

// Whether the DOS rules read the file as one line: it has LF line ends and no CR before its
// end or a Ctrl-Z. Reads only up to the first CR; a failure throws, the file closed.
bool ReadsAsOneLine(FileSystem& files, const std::string& name);

// Whether two files hold the same bytes; a file that cannot be read holds others.
bool SameBytes(FileSystem& files, const std::string& a, const std::string& b);

// Why a run stops that read such a file, for the line on standard error.
std::string LineFeedsOnlyReason(const std::string& name);

}  // namespace kaldra
