#include "textio/line_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/failure.h"

namespace kaldra {
namespace {
constexpr char kCtrlZ = 26;
constexpr char kCr = 13;
constexpr char kLf = 10;
}  // namespace

std::size_t MemoryByteSource::ReadSome(char* buffer, std::size_t capacity) {
  const std::size_t left = bytes_.size() - position_;
  const std::size_t count = left < capacity ? left : capacity;
  if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

bool TextLineReader::Refill(std::size_t& keep) {
  if (at_end_) return false;
  // The bytes move, or more come in: what was known of them no longer holds.
  clean_from_ = 1;
  clean_until_ = 0;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    keep -= begin_;
    begin_ = 0;
  }
  // A small file needs no large buffer; a large one soon gets its full reading size. Beyond that
  // the buffer grows only for a line that does not fit.
  if (end_ == capacity_ || capacity_ < kReadingSize) {
    if (capacity_ >= kLongestLine)
      throw StepFailure{error::kOutOfMemory, "reading a line of more than 64 MiB"};
    const std::size_t grown = capacity_ == 0 ? kFirstSize : capacity_ * 2;
    std::unique_ptr<char[]> bigger(new char[grown]);
    if (end_ != 0) std::memcpy(bigger.get(), buffer_.get(), end_);
    buffer_ = std::move(bigger);
    capacity_ = grown;
  }
  const std::size_t count = source_->ReadSome(buffer_.get() + end_, capacity_ - end_);
  if (count == 0) {
    at_end_ = true;
    return false;
  }
  end_ += count;
  return true;
}

std::size_t TextLineReader::NextDecision(std::size_t from) {
  // memchr scans far faster than a byte loop. NUL and Ctrl-Z are rare: they are looked for
  // once for all the lines up to the next one of them, and only the CR for each line.
  const char* start = buffer_.get() + from;
  std::size_t length = end_ - from;
  if (const void* cr = std::memchr(start, kCr, length))
    length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
  MarkClean(from);
  if (from + length > clean_until_) length = clean_until_ - from;
  return from + length;
}

void TextLineReader::MarkClean(std::size_t from) {
  if (from >= clean_from_ && from < clean_until_) return;
  const char* start = buffer_.get() + from;
  std::size_t clean = end_ - from;
  if (const void* nul = std::memchr(start, 0, clean))
    clean = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  if (ends_ == LineEnds::kDos) {
    if (const void* eof = std::memchr(start, kCtrlZ, clean))
      clean = static_cast<std::size_t>(static_cast<const char*>(eof) - start);
  }
  clean_from_ = from;
  clean_until_ = from + clean;
}

namespace {

// The index just after the last LF before `at` in `bytes`, or 0: where the line that holds the
// byte at `at` starts.
std::size_t LineStartOf(std::string_view bytes, std::size_t at) {
  const std::size_t line_feed = bytes.rfind('\n', at == 0 ? 0 : at - 1);
  return line_feed == std::string_view::npos || line_feed >= at ? 0 : line_feed + 1;
}

}  // namespace

std::size_t TextLineReader::UnixLinesBefore(std::size_t limit) const {
  const std::string_view bytes(buffer_.get() + begin_, clean_until_ - begin_);
  std::size_t end = 0;
  if (limit < bytes.size()) {
    end = LineStartOf(bytes, limit);
  } else {
    // Up to the last LF among the clean bytes, and before the last line when no byte is held
    // after it (ReadLineView copies that line).
    end = LineStartOf(bytes, bytes.size());
    if (end != 0 && begin_ + end == end_) end = LineStartOf(bytes, end - 1);
  }
  // A CR right before an LF belongs to the line end, which is written back without it: that
  // line is read one by one. A CR elsewhere is an ordinary byte. The byte before `end` is an LF,
  // so one stands after every CR found.
  const char* const data = bytes.data();
  for (const void* found = std::memchr(data, kCr, end); found != nullptr;) {
    const auto cr = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    if (data[cr + 1] == kLf) return LineStartOf(bytes, cr);
    found = std::memchr(data + cr + 1, kCr, end - cr - 1);
  }
  return end;
}

std::size_t TextLineReader::DosLinesBefore(std::size_t limit) const {
  const char* const data = buffer_.get();
  const std::size_t first = begin_;
  const std::size_t bound = limit < clean_until_ ? limit : clean_until_;
  // The end of the last CR LF at or before the bound, looked for a short way back: the bound is
  // most often the start of a line or a place in a short one.
  constexpr std::size_t kWayBack = 256;
  std::size_t end = bound;
  while (end >= first + 2 && !(data[end - 1] == kLf && data[end - 2] == kCr)) {
    if (bound - end >= kWayBack) return kLookAtEachLine;
    --end;
  }
  if (end < first + 2) return first;
  // ReadLineView copies into `line` a line after which no line is held.
  if (!LineHeldAt(end)) return kLookAtEachLine;
  // Every line is one to take when every CR has an LF after it and every LF before a CR ends a
  // line (a CR before it): a line that ends in LF CR LF holds that LF as an ordinary byte, and
  // its CR goes with it. The byte at `end` - 1, the last LF, belongs to the lines taken and the
  // line after it to none of them: it is looked at as the byte before a CR no more.
  const auto bad = [data](std::size_t at, bool first_of_all) {
    if (data[at] == kCr) return data[at + 1] != kLf;
    return data[at] == kLf && data[at + 1] == kCr && (first_of_all || data[at - 1] != kCr);
  };
  if (bad(first, true)) return kLookAtEachLine;
  std::size_t at = first + 1;
  if constexpr (std::endian::native == std::endian::little) {
    using Block = unsigned char __attribute__((vector_size(16)));
    constexpr unsigned char kCrByte = kCr;
    constexpr unsigned char kLfByte = kLf;
    for (; end - at >= 17; at += 16) {
      Block before;
      Block here;
      Block next;
      std::memcpy(&before, data + at - 1, sizeof before);
      std::memcpy(&here, data + at, sizeof here);
      std::memcpy(&next, data + at + 1, sizeof next);
      const auto flagged = ((here == kCrByte) & (next != kLfByte)) |
                           ((here == kLfByte) & (next == kCrByte) & (before != kCrByte));
      std::uint64_t halves[2];
      static_assert(sizeof flagged == sizeof halves);
      std::memcpy(halves, &flagged, sizeof halves);
      if ((halves[0] | halves[1]) != 0) return kLookAtEachLine;
    }
  }
  for (; at + 1 < end; ++at) {
    if (bad(at, false)) return kLookAtEachLine;
  }
  return end;
}

bool TextLineReader::LinesLeftAfterRefill() {
  std::size_t position = begin_;
  if (!Refill(position)) return false;
  return ends_ == LineEnds::kUnix || buffer_[begin_] != kCtrlZ;
}

void TextLineReader::ReadUnixLine(std::string& line) {
  line.clear();
  std::size_t position = begin_;
  for (;;) {
    if (position == end_ && !Refill(position)) break;
    const char* start = buffer_.get() + position;
    const std::size_t length = end_ - position;
    const void* lf = std::memchr(start, kLf, length);
    const std::size_t run =
        lf == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    // NUL bytes are dropped, as in every file the program reads.
    for (std::size_t i = 0; i < run;) {
      const void* nul = std::memchr(start + i, 0, run - i);
      const std::size_t stop =
          nul == nullptr ? run : static_cast<std::size_t>(static_cast<const char*>(nul) - start);
      line.append(start + i, stop - i);
      i = stop + (nul == nullptr ? 0 : 1);
    }
    position += run;
    if (lf != nullptr) {
      ++position;
      if (!line.empty() && line.back() == kCr) line.pop_back();
      break;
    }
  }
  begin_ = position;
}

void TextLineReader::ReadLineByBytes(std::string& line) {
  if (!LinesLeft()) throw StepFailure{error::kInputPastEnd, "reading a line"};
  if (ends_ == LineEnds::kUnix) {
    ReadUnixLine(line);
    return;
  }
  // Built in place: a read can only fail by retrying or ending the run, never by a skip that
  // would have to leave the previous line in `line`.
  line.clear();
  std::size_t position = begin_;
  for (;;) {
    if (position == end_ && !Refill(position)) break;
    const char c = buffer_[position];
    if (c == kCtrlZ) break;  // left unread: nothing after it is ever read
    if (c == kCr) {
      saw_cr_ = true;
      if (!line.empty() && line.back() == kLf) {
        line.push_back(c);
        ++position;
        continue;
      }
      ++position;
      if ((position < end_ || Refill(position)) && buffer_[position] == kLf) ++position;
      break;
    }
    ++position;
    if (c != 0) {
      // Copy the run of ordinary bytes, this one and those up to the next one that needs a
      // decision.
      const std::size_t run_end = NextDecision(position);
      line.append(buffer_.get() + position - 1, run_end - position + 1);
      position = run_end;
    }
  }
  begin_ = position;
  if (!saw_cr_ && !saw_line_feed_ && line.find(kLf) != std::string::npos) saw_line_feed_ = true;
}

}  // namespace kaldra
