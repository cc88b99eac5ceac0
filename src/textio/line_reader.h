// The one way every input file is read: line by line, DOS style.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kaldra {

// Where a reader takes its bytes from. ReadSome returns 0 at the end of the data and throws
// StepFailure when the read fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t ReadSome(char* buffer, std::size_t capacity) = 0;
};

// Bytes held in memory, for readers of text that is already loaded.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t ReadSome(char* buffer, std::size_t capacity) override;

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// How the lines of a file end.
enum class LineEnds {
  kDos,   // read: a CR (an LF right after it belongs to it), Ctrl-Z ends the file; written: CR LF
  kUnix,  // read: an LF (a CR right before it belongs to it), Ctrl-Z is a byte; written: LF
};

// Makes a line that ReadLineView handed back last past the next read: copies it into `line`,
// the string given to that read, unless the view already is of `line`.
inline void KeepLine(std::string_view read, std::string& line) {
  if (read.data() != line.data()) line.assign(read);
}

// Reads lines by the DOS text rules (or, for LineEnds::kUnix, ends them at LF instead): a line ends
// at CR, and an LF right after that CR belongs to the line end. A bare LF is an ordinary character,
// and so is a CR directly after it, so a file with LF line ends reads as one long line. NUL bytes
// are dropped; Ctrl-Z ends the file; the last line needs no line end. A line is never cut, however
// long it is.
//
// A failed read leaves the reader where it was, so the same line can be read again.
class TextLineReader {
 public:
  explicit TextLineReader(ByteSource& source, LineEnds ends = LineEnds::kDos)
      : source_(&source), ends_(ends) {}

  // At least one byte is left and it is not Ctrl-Z (for Unix files: at least one byte).
  bool LinesLeft() {
    if (begin_ != end_) return ends_ == LineEnds::kUnix || buffer_[begin_] != kEndOfFile;
    return LinesLeftAfterRefill();
  }

  // Reads the next line into `line` (its end not included). Fails with 62 when no line is left.
  void ReadTextLine(std::string& line) { KeepLine(ReadLineView(line), line); }

  // Reads the next line as ReadTextLine(line) does, and hands it back. A line wholly held with
  // its line end and free of NUL and (by the DOS rules) Ctrl-Z is not copied: the view is of the
  // reader's bytes, and `line` stays as it was. Any other line is read into `line`, and the view is
  // of it. A view of the reader's bytes lasts until the next read or test of lines left, which may
  // move them.
  //
  // A line after which no byte is held, or after which the file ends, is read into `line` too:
  // the next read (of this file, or of another file into the same string) may then fail before
  // it reads anything, and a read skipped after a failure leaves in `line` the line before it,
  // as ReadTextLine does.
  std::string_view ReadLineView(std::string& line) {
    if (begin_ >= clean_until_ || begin_ < clean_from_) {
      if (begin_ < end_) MarkClean(begin_);  // the range may stay empty: a NUL or Ctrl-Z first
    }
    if (begin_ < clean_until_) {
      // The bytes from begin_ to clean_until_ are held and clean: the line is one of the common
      // ones when its line end stands among them.
      const char* start = buffer_.get() + begin_;
      const char end_byte = ends_ == LineEnds::kDos ? kCarriageReturn : kLineFeed;
      if (const void* found = std::memchr(start, end_byte, clean_until_ - begin_)) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
        const std::size_t line_end = begin_ + length;
        if (ends_ == LineEnds::kUnix) {
          begin_ = line_end + 1;
          const bool cr_before = length != 0 && start[length - 1] == kCarriageReturn;
          return Handed(line, {start, cr_before ? length - 1 : length});
        }
        // The byte after the CR is held, and no LF stands right before the CR (which would
        // make that CR an ordinary byte).
        if (line_end + 1 < end_ && (length == 0 || start[length - 1] != kLineFeed)) {
          if (!saw_cr_) {
            // The first line end of the file: the lines before it, if any, held line feeds.
            if (std::memchr(start, kLineFeed, length) != nullptr) saw_line_feed_ = true;
            saw_cr_ = true;
          }
          begin_ = line_end + (buffer_[line_end + 1] == kLineFeed ? 2 : 1);
          return Handed(line, {start, length});
        }
      }
    }
    ReadLineByBytes(line);
    return line;
  }

  // Takes at once the lines from here on that ReadLineView would hand back one by one as views of
  // the reader's bytes, leaving `line` as it is, and that a file of the same line ends writes
  // back as these very bytes: by the DOS rules a line ended by CR LF, by the Unix rules one
  // ended by an LF without a CR before it. Stops before the first other line and before the
  // first line the caller wants read one by one, which `stop.FirstIn(bytes)` tells for the bytes
  // held from here on, which start a line: the index of a byte in the first such line (a line
  // as the Unix rules take them, or one of the DOS lines it is part of), or their size when
  // there is none (an earlier index only costs lines read one by one). Hands the lines taken
  // back whole, their ends included: a view of the reader's bytes, good until the next read or
  // test of lines left. Empty when the next line is not such a line; never reads the source.
  template <class Stop>
  std::string_view TakeLinesAsTheyStand(const Stop& stop) {
    // By the DOS rules the first line end of the file is read by ReadLineView, which notes it.
    if (begin_ >= end_ || (ends_ == LineEnds::kDos && !saw_cr_)) return {};
    if (begin_ >= clean_until_ || begin_ < clean_from_) MarkClean(begin_);
    if (begin_ >= clean_until_) return {};
    const std::size_t first = begin_;
    const auto first_stop = [&] {
      return first + stop.FirstIn(std::string_view(buffer_.get() + first, clean_until_ - first));
    };
    if (ends_ == LineEnds::kUnix) {
      // Whole lines between two LFs, found in one search of them all: no line is looked at
      // one by one.
      begin_ += UnixLinesBefore(first_stop() - first);
      return {buffer_.get() + first, begin_ - first};
    }
    // The end of the line at `at`, its CR LF included, when it is one to take; else 0.
    const auto end_of_line_to_take = [this](std::size_t at) -> std::size_t {
      const char* start = buffer_.get() + at;
      const void* found = std::memchr(start, kCarriageReturn, clean_until_ - at);
      if (found == nullptr) return 0;
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
      const std::size_t next = at + length + 1;
      // A CR alone is written back as CR LF, and one right after an LF is an ordinary byte.
      if (next >= end_ || buffer_[next] != kLineFeed) return 0;
      if (length != 0 && start[length - 1] == kLineFeed) return 0;
      return next + 1;
    };
    std::size_t next = end_of_line_to_take(first);
    // The stop is sought only past a first line to take: in a file whose lines go one by one
    // for their line ends the search would go far for each of them.
    if (next == 0) return {};
    const std::size_t limit = first_stop();
    if (const std::size_t end = DosLinesBefore(limit); end != kLookAtEachLine) {
      begin_ = end;
      return {buffer_.get() + first, end - first};
    }
    std::size_t at = first;
    // A line that holds the byte the stop points at stays; ReadLineView copies into `line` a
    // line after which no line is held.
    while (next != 0 && next <= limit && LineHeldAt(next)) {
      at = next;
      next = at < clean_until_ ? end_of_line_to_take(at) : 0;
    }
    begin_ = at;
    return {buffer_.get() + first, at - first};
  }

  // Read by the DOS rules, the lines read so far held line feeds and none ended at a CR: a
  // file with LF line ends, read as one line.
  bool ReadLineFeedsOnly() const { return saw_line_feed_ && !saw_cr_; }

 private:
  // Reads the next line into `line` byte by byte, whatever it holds and wherever it ends.
  void ReadLineByBytes(std::string& line);
  void ReadUnixLine(std::string& line);
  // LinesLeft once every byte held has been read.
  bool LinesLeftAfterRefill();
  // Brings more bytes in behind the unread ones; `keep` is an index into the unread bytes that
  // must stay valid, and is moved along with them. Returns false at the end of the data.
  bool Refill(std::size_t& keep);
  // The index of the first CR, NUL or Ctrl-Z at or after `from` among the bytes held, or the
  // end of them.
  std::size_t NextDecision(std::size_t from);
  // Finds how far the bytes from `from` on hold no NUL and, by the DOS rules, no Ctrl-Z, unless
  // that is known.
  void MarkClean(std::size_t from);
  // By the DOS rules, where the lines from begin_ on that end before `limit` and among the clean
  // bytes end when every one of them is a line to take, found in one search of them all (the
  // common case); kLookAtEachLine when some line may not be one.
  std::size_t DosLinesBefore(std::size_t limit) const;
  static constexpr std::size_t kLookAtEachLine = static_cast<std::size_t>(-1);
  // How many bytes from begin_ on, by the Unix rules, up to the clean end and never past the
  // line that holds the byte `limit` bytes on, are whole lines to take as they stand.
  std::size_t UnixLinesBefore(std::size_t limit) const;
  // A byte is held at `at` and it starts a line: by the DOS rules it is no Ctrl-Z.
  bool LineHeldAt(std::size_t at) const {
    return at < end_ && (ends_ == LineEnds::kUnix || buffer_[at] != kEndOfFile);
  }
  // The view of a line just read, or its copy in `line` when no byte is held after it or a
  // Ctrl-Z ends the file there (see ReadLineView).
  std::string_view Handed(std::string& line, std::string_view view) {
    if (LineHeldAt(begin_)) return view;
    line.assign(view);
    return line;
  }

  static constexpr char kEndOfFile = 26;  // Ctrl-Z
  static constexpr char kCarriageReturn = 13;
  static constexpr char kLineFeed = 10;

  ByteSource* source_;
  LineEnds ends_;
  // Taken only when the first bytes are read, and never cleared: every byte of it that is read
  // was written by the source first.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool saw_cr_ = false;
  // Bytes clean_from_ to clean_until_ (not included) hold no NUL and, by the DOS rules, no
  // Ctrl-Z (by the Unix rules an ordinary byte); the byte at clean_until_ is one of them, or the
  // end of the bytes held.
  std::size_t clean_from_ = 1;
  std::size_t clean_until_ = 0;
  bool saw_line_feed_ = false;

  static constexpr std::size_t kFirstSize = 4 * 1024;
  static constexpr std::size_t kReadingSize = 64 * 1024;

 public:
  // A line longer than this (a device that never ends a line) fails as out of memory instead
  // of exhausting it.
  static constexpr std::size_t kLongestLine = 64 * 1024 * 1024;
};

}  // namespace kaldra
