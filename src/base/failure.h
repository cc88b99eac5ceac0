// What every layer shares about failures: how a failing step reaches the error facility, the
// facility's error numbers, and how the program ends.
#pragma once

#include <string>

namespace kaldra {

// Thrown by an operation that failed; carries the facility's error number and, for the
// fatal message, the operation in plain words.
struct StepFailure {
  int number = 0;
  std::string place;
  // For a failure of a file: its name, the operation in plain words and the system's reason
  // (empty where the failure has none of them).
  std::string file;
  std::string operation;
  std::string reason;
};

// Exit statuses besides 0.
inline constexpr int kExitInputStopped = 1;  // the input stopped the run
inline constexpr int kExitGaveUp = 2;        // Esc at a prompt, or no key left to answer one
inline constexpr int kExitNotRecovered = 3;  // an error the facility does not recover
// The area file is in place and the board's compile is still owed:
inline constexpr int kExitCompilePutOff = 4;  // callers were on line for all of Board_Wait
inline constexpr int kExitCompileFailed = 5;  // it failed, or was refused, or could not start
// A division would need a seventh digit for a new area's MsgArea name: nothing was written.
inline constexpr int kExitSeventhDigit = 6;
inline constexpr int kExitUsage = 64;      // a usage error: nothing was read or written
inline constexpr int kExitFatal = 0xFFFF;  // a failure that cannot be handled at all

// A failure in words for the line on standard error: "FILE: what failed: reason", or what is
// known of it.
std::string FailureInWords(const StepFailure& failure);

// Unwinds the whole run to the entry point, which closes what is still open and exits.
struct ProgramEnd {
  int exit_code = 0;
  // Why a run that did not finish its work ended: "FILE: what failed: the system's reason",
  // for the line on standard error. Empty for a run that did all it was asked.
  std::string why;
};

// Unwinds the run after SIGINT, SIGTERM or SIGHUP; the entry point re-raises the signal.
struct Interrupted {
  int signal_number = 0;
};

// Error numbers the program produces.
namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
// A file the run will not touch: another user's file or link among those it writes, or an
// input that is not a plain file or is larger than any file of its kind (kLargestInput).
inline constexpr int kRefused = 200;
}  // namespace error

// The English text of an error number, shown only on the fatal path.
const char* ErrorText(int number);

// The largest input file the run reads: far above any configuration, echolist or list a board
// has, so that a file that only grows (a log named by mistake) never keeps the run reading.
inline constexpr unsigned long long kLargestInput = 64ULL * 1024 * 1024;

// What the error facility does with each error number, once it is installed.
enum class Branch {
  kSkip,                // the step is skipped: 6, 52, 53
  kDiskNotReadyPrompt,  // a prompt, any key retries: 71
  kPaperPrompt,         // 27
  kDevicePrompt,        // 24, 25
  kDiskFullPrompt,      // 61
  kBusyCycle,           // "OCUPADO", retried until Esc: 70, 75, 76
  kRefusedFile,         // the file named, and the end of the run by its input (status 1): 200
  kNotHandled,          // the message with the number, and the end of the run: all others
};
Branch BranchOf(int number);

}  // namespace kaldra
