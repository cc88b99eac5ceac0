/*
 * Turns an error number into the two things the program needs from it: a text to show and the way
 * it is handled. ErrorText and BranchOf are separate switches over the same numbers, and
 * FailureInWords uses the first to fill the gaps in a StepFailure. They keep no state. A new error
 * number needs a case in both switches, or it falls to their defaults.
 */
#include "base/failure.h"

#include <string>

namespace kaldra {

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* ErrorText(int number) {
  switch (number) {
    case error::kIllegalFunctionCall:
      return "Illegal function call";
    case error::kOverflow:
      return "Overflow";
    case error::kOutOfMemory:
      return "Out of memory";
    case error::kDeviceTimeout:
      return "Device timeout";
    case error::kDeviceFault:
      return "Device fault";
    case error::kOutOfPaper:
      return "Out of paper";
    case error::kBadFileNumber:
      return "Bad file name or number";
    case error::kFileNotFound:
      return "File not found";
    case error::kBadFileMode:
      return "Bad file mode";
    case error::kDeviceIoError:
      return "Device I/O error";
    case error::kDiskFull:
      return "Disk full";
    case error::kInputPastEnd:
      return "Input past end of file";
    case error::kTooManyFiles:
      return "Too many files";
    case error::kPermissionDenied:
      return "Permission denied";
    case error::kDiskNotReady:
      return "Disk not ready";
    case error::kPathFileAccess:
      return "Path/File access error";
    case error::kPathNotFound:
      return "Path not found";
    case error::kRefused:
      return "File refused";
    default:
      return "Unprintable error";
  }
}

std::string FailureInWords(const StepFailure& failure) {
  std::string text;
  // A named file puts `place` out of use. File "AREAS.CFG", operation "cannot open", no reason and
  // number 53 give "AREAS.CFG: cannot open: File not found".
  if (!failure.file.empty())
    text = failure.file + ": " + failure.operation;
  else
    text = failure.place.empty() ? std::string(ErrorText(failure.number)) : failure.place;
  text += ": ";
  text += failure.reason.empty() ? ErrorText(failure.number) : failure.reason;
  return text;
}

Branch BranchOf(int number) {
  switch (number) {
    case error::kOverflow:
    case error::kFileNotFound:
    case error::kBadFileNumber:
      return Branch::kSkip;
    case error::kDiskNotReady:
      return Branch::kDiskNotReadyPrompt;
    case error::kOutOfPaper:
      return Branch::kPaperPrompt;
    case error::kDeviceFault:
    case error::kDeviceTimeout:
      return Branch::kDevicePrompt;
    case error::kDiskFull:
      return Branch::kDiskFullPrompt;
    case error::kPermissionDenied:
    case error::kPathFileAccess:
    case error::kPathNotFound:
      return Branch::kBusyCycle;
    case error::kRefused:
      return Branch::kRefusedFile;
    default:
      // Numbers that have a text of their own may still end here: 5, 7, 54, 57, 62 and 67 do.
      return Branch::kNotHandled;
  }
}

}  // namespace kaldra
