// The first pass: from the Squish configuration to the Maximus area file MSGAREA.PRO.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "areafile/first_pass_events.h"
#include "platform/file_system.h"
#include "squish/squish_config.h"

namespace kaldra {

class Console;
class FileSteps;
class InputTextFile;
class OutputTextFile;

inline constexpr std::string_view kAreaFileName = "MSGAREA.PRO";

// The files of the first pass: its input and its output channel.
struct FirstPassFiles {
  InputTextFile& squish_config;
  OutputTextFile& area_file;
  OutputTextFile& numbers_file;  // read by words: MSGAREA.NUM, the numbers used
};

// The whole first pass. Ends the program when the Squish configuration is missing or empty or
// an area's path has no end; otherwise returns with every file closed and the screen cleared.
// The new MSGAREA.PRO goes in place of the old one only once it is complete and the inputs
// were read as they say: no input of LF lines read by the DOS rules (with -D, the echolist
// included), and, read by words, not a configuration with no echo area where the old file has
// some. Read by words with -D it is not put in place at all: the description pass reads it
// (FirstPassFiles::area_file's ReplacementName) and puts its own file in place. Read by words,
// a file of the same bytes as the one in place leaves that one untouched.
// What happens on the way is told to `events`.
void GenerateAreaFile(const FirstPassInput& input, PassState& pass, FirstPassEvents& events,
                      FileSteps& steps, const FirstPassFiles& files);

// The line, on the file's own row, that says a file the run would write is left as it was,
// holding the same bytes; the cursor goes back to where it was.
void ShowUnchanged(Console& console, std::string_view name);

// The most files the first pass opens for Include lines in one run.
inline constexpr long kMostIncludedFiles = 1000000;

// Tells an echo area written as it is read (by columns): its progress count; or, in any reading,
// for a path without an end, the stop, and then ends the program.
void TellEchoArea(FirstPassEvents& events, FileSteps& steps, const EchoAreaReading& reading,
                  ConfigurationPlace place);

}  // namespace kaldra
