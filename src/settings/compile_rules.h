// The rules of the board's compile that KALDRA.CTL asks for (Board_Compile): whom its command
// is trusted from, which files mark a caller on line, and which lines of the compiler's output
// are complaints. Rules only: the run and --check both ask them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace kaldra {

// Whether a line of the compile's output is one of SILT's complaints: its error, warning,
// unknown-statement or fatal lines. SILT ends with status 0 after them all the same.
bool IsCompilerComplaint(std::string_view line);

// The names among a folder's that mark a node on line: active*.bbs, in any case, in byte order.
std::vector<std::string> NodesOnLine(std::vector<std::string> names);

// Why a command taken from the control file may not run, or nothing: it runs only when the
// file belongs to this user or to root and no other user may write it or its folder, as cron
// refuses a crontab that others can write.
std::string WhyTheCommandIsRefused(const FileFacts& control_file, const FileFacts& folder,
                                   unsigned user);

}  // namespace kaldra
