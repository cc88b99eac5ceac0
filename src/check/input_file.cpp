/*
 * Feeds the lines of a loaded file to a check one by one, numbered, and adds findings for line
 * ends and odd bytes that change what the run reads. LineWalk::Next looks in each line for the
 * line-end byte that does not belong to the chosen rules: by the DOS rules it tells of one at
 * once, as a Unix file it sums them up. What concerns the whole file comes from NoteEnd, so a
 * caller that stops before Next returns false never gets those findings. The two free functions
 * turn the error number of a failure into words and a severity, both through BranchOf, so the two
 * agree.
 */
#include "check/input_file.h"

#include <algorithm>

#include "base/failure.h"
#include "base/screen_texts.h"

namespace kaldra {
namespace {

constexpr char kCtrlZ = 26;

}  // namespace

// `cause` opens every answer and the branch of the error number chooses what follows it, so
// callers can put the text after a file name and a colon.
std::string WhatAFailureDoes(int error_number, std::string_view action) {
  const std::string cause = "it cannot be " + std::string(action) + " (" +
                            std::string(ErrorText(error_number)) + ", " +
                            std::to_string(error_number) + ")";
  switch (BranchOf(error_number)) {
    case Branch::kSkip:
      return cause + ": the run skips the step and goes on as if the file were empty";
    case Branch::kDiskNotReadyPrompt:
      return cause + ": the run asks " + std::string(screen::kDiskNotReadyPrompt) +
             " and tries again";
    case Branch::kPaperPrompt:
      return cause + ": the run asks " + std::string(screen::kPaperPrompt) + " and tries again";
    case Branch::kDevicePrompt:
      return cause + ": the run asks " + std::string(screen::kDevicePrompt) + " and tries again";
    case Branch::kDiskFullPrompt:
      return cause + ": the run asks " + std::string(screen::kDiskFullPrompt) + " and tries again";
    case Branch::kBusyCycle:
      return cause + ": the run shows " + std::string(screen::kBusy) +
             " and tries again until Esc is pressed";
    case Branch::kRefusedFile:
      return cause + ": the run shows " + std::string(screen::kRefusedFile) +
             " and ends with status 1, writing nothing";
    // Leaves the switch for the return at the end, the one answer that shows the bare error
    // number.
    case Branch::kNotHandled:
      break;
  }
  return cause + ": the run ends with \"" + std::string(screen::kNotHandled) + " " +
         std::to_string(error_number) + "\"";
}

Severity SeverityOfFailure(int error_number) {
  return BranchOf(error_number) == Branch::kSkip ? Severity::kWarning : Severity::kError;
}

// `bytes_` is a view, so the caller's bytes must stay in place as long as the walk does. The
// reader is built on `source_`, which therefore has to be declared before it.
LineWalk::LineWalk(std::string_view bytes, Report& report, FileId file, LineEnds ends)
    : bytes_(bytes),
      report_(&report),
      file_(file),
      ends_(ends),
      source_(bytes),
      reader_(source_, ends) {}

bool LineWalk::Next(std::string& line) {
  if (!reader_.LinesLeft()) {
    NoteEnd();
    return false;
  }
  reader_.ReadTextLine(line);
  ++number_;
  if (ends_ == LineEnds::kDos) {
    NoteLineFeeds(line);
  } else {
    NoteCarriageReturns(line);
  }
  return true;
}

void LineWalk::NoteLineFeeds(const std::string& line) {
  const auto feeds = static_cast<long>(std::count(line.begin(), line.end(), '\n'));
  if (feeds == 0) return;
  // A first line with feeds in a file without any CR means the whole file came as one line.
  // "a\nb\n" has 2 feeds and counts as 2 lines; "a\nb" has 1 feed, and the last line without an
  // end makes it 2 as well.
  if (number_ == 1 && bytes_.find('\r') == std::string_view::npos) {
    report_->Add(
        file_, number_, Severity::kError,
        "the line ends are LF only (as Unix editors write them): the run reads the whole file, " +
            Counted(line.back() == '\n' ? feeds : feeds + 1, "line", "lines") +
            ", as this one line, so it writes nothing and ends with status 1, the files in place "
            "kept as they are; a Unix board's files want --unix (or Unix_Board Yes in "
            "KALDRA.CTL): without it MSGAREA.PRO gets CR LF line ends, and Maximus for Unix "
            "(SILT) keeps the CR in the last word of every line");
    return;
  }
  report_->Add(file_, number_, Severity::kWarning,
               "holds " + Counted(feeds, "bare line feed", "bare line feeds") +
                   " (LF without CR): the run reads " + Counted(feeds + 1, "line", "lines") +
                   " up to the next CR as this one line");
}

void LineWalk::NoteCarriageReturns(const std::string& line) {
  const auto returns = static_cast<long>(std::count(line.begin(), line.end(), '\r'));
  if (returns == 0) return;
  if (stray_returns_ == 0) first_stray_return_ = number_;
  stray_returns_ += returns;
}

void LineWalk::NoteEnd() {
  // Next may be called again after the end; the flag keeps these findings from being added twice.
  if (ended_) return;
  ended_ = true;
  if (stray_returns_ > 0) {
    report_->Add(file_, first_stray_return_, Severity::kWarning,
                 "holds " + Counted(stray_returns_, "carriage return", "carriage returns") +
                     " that end no line (CR without LF), this line first: read as a Unix file, "
                     "the run keeps them in their lines");
  }
  if (ends_ == LineEnds::kUnix) {
    const auto nuls = static_cast<long>(std::count(bytes_.begin(), bytes_.end(), '\0'));
    if (nuls > 0) {
      report_->Add(file_, 0, Severity::kWarning,
                   "holds " + Counted(nuls, "NUL byte", "NUL bytes") + ": the run drops them");
    }
    return;  // a Ctrl-Z is an ordinary byte of a Unix file
  }
  const std::size_t ctrl_z = bytes_.find(kCtrlZ);
  // Without a Ctrl-Z the position is npos and the view covers the whole file, so NULs are counted
  // only among the bytes the run reads.
  const std::string_view read = bytes_.substr(0, ctrl_z);
  const auto nuls_read = static_cast<long>(std::count(read.begin(), read.end(), '\0'));
  if (nuls_read > 0) {
    report_->Add(file_, 0, Severity::kWarning,
                 "holds " + Counted(nuls_read, "NUL byte", "NUL bytes") + ": the run drops them");
  }
  if (ctrl_z == std::string_view::npos) return;
  const std::string_view after = bytes_.substr(ctrl_z);
  // More Ctrl-Z bytes, line ends, blanks and NULs after the first Ctrl-Z are padding that loses no
  // text, so they give no finding.
  const bool only_marks = std::all_of(after.begin(), after.end(), [](char c) {
    return c == kCtrlZ || c == '\r' || c == '\n' || c == ' ' || c == '\0';
  });
  if (only_marks) return;
  // A Ctrl-Z inside a line ends that line; one at the start of a line comes after the last.
  const std::string_view before = bytes_.substr(0, ctrl_z);
  const bool at_line_start = before.empty() || before.ends_with("\r") || before.ends_with("\r\n");
  report_->Add(file_, at_line_start ? number_ + 1 : number_, Severity::kWarning,
               "a Ctrl-Z byte ends the file here: the run never reads the " +
                   Counted(static_cast<long>(after.size()) - 1, "byte", "bytes") + " after it");
}

}  // namespace kaldra
