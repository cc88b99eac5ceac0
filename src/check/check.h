// kaldra --check: a dry run that tells how every line of the input files will be read, what the
// run will meet on disk and what the board's compiler will make of what it writes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areafile/first_pass_events.h"
#include "maximus/areas_in_place.h"
#include "platform/file_bytes.h"

namespace kaldra {

class FileSystem;
struct CommandLine;

// Exit statuses of a check.
inline constexpr int kCheckClean = 0;     // no error and no warning
inline constexpr int kCheckWarnings = 1;  // warnings, no error
inline constexpr int kCheckErrors = 2;    // errors, a missing required file among them
inline constexpr int kCheckFileMissing = kCheckErrors;

// A file as the check read it, for the run in memory.
struct FileCopy {
  std::string name;
  FileBytes bytes;
};

// Past this size a copy, and a file of the run in memory, waits in a temporary file.
inline constexpr std::size_t kLargestCopyInMemory = std::size_t{1} << 20;

// What a run did in memory, on copies of the files the check read.
struct PreviewedRun {
  // Whether the run leaves a MSGAREA.PRO, its areas, and its bytes (kept for a diff only, in
  // an unnamed temporary file past kLargestCopyInMemory).
  bool leaves_area_file = false;
  AreasInPlace areas;
  std::optional<FileBytes> area_file;
  // The most the files of the folder grew beyond their size before the run, in bytes, and how
  // many files it wrote.
  std::uint64_t growth = 0;
  int files_written = 0;
  // What its first pass told (nothing when the run ended before it).
  FirstPassRecord first_pass;
};

// What the check learns of the machine besides the files, from the layer that puts the run on
// it. Left empty, the check says nothing about the command processor, the free space or a diff.
struct CheckMachine {
  // The value of COMSPEC (empty when unset), and whether this process may start a program.
  std::optional<std::string> comspec;
  std::function<bool(const std::string&)> can_start;
  // The run of the command line done in memory on copies of the files, which it takes over.
  std::function<PreviewedRun(const CommandLine&, std::vector<FileCopy>)> preview;
};

// Reads the files a run with the command line would read (KALDRA.CTL, DIVISION.LST, the Squish
// configuration and what it includes, with -D the echolist), in the board's mode (--unix,
// --words or their KALDRA.CTL keys), writes nothing and changes nothing on disk, and writes to
// `write` one finding per line, "FILE:LINE: severity: what will happen" (the notes only with
// --verbose), with --diff the changes the run makes to MSGAREA.PRO, then a summary line. With a
// question mark in the tail it writes the help instead. Returns kCheckClean, kCheckWarnings or
// kCheckErrors.
int RunCheck(const CommandLine& command_line, const std::function<void(std::string_view)>& write,
             FileSystem& files, const CheckMachine& machine = {});

// The same for a command tail without long options.
int RunCheck(std::string_view command_tail, const std::function<void(std::string_view)>& write,
             FileSystem& files);

}  // namespace kaldra
