// kaldra --check: a dry run that tells how every line of the input files will be read.
#pragma once

#include <functional>
#include <string_view>

namespace kaldra {

class FileSystem;
struct CommandLine;

// Exit statuses of a check.
inline constexpr int kCheckClean = 0;
inline constexpr int kCheckFindings = 1;
inline constexpr int kCheckFileMissing = 2;

// Reads the files a run with the switches of `command_tail` would read (KALDRA.CTL,
// DIVISION.LST, the Squish configuration, with -D the echolist), writes nothing and changes
// nothing on disk, and writes to `write` one finding per line, "FILE:LINE: what will happen",
// then a summary line. With a question mark in the tail it writes the help instead. Returns
// kCheckClean, kCheckFindings, or kCheckFileMissing when a file the run needs is missing.
int RunCheck(std::string_view command_tail, const std::function<void(std::string_view)>& write,
             FileSystem& files);

// The same for the whole command line: its long options (--unix, --words) say how the run
// will read the files.
int RunCheck(const CommandLine& command_line,
             const std::function<void(std::string_view)>& write, FileSystem& files);

}  // namespace kaldra
