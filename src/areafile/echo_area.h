// One EchoArea line of the Squish configuration made into the stored lines of its area block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kaldra {

struct Run;

// Rebuilds the area block from the EchoArea line (access lines, area name, tag, path,
// renumbering, origin) and shows the progress count. Ends the program when the path, found by
// its backslash, runs to the end of the line.
void TranslateEchoArea(Run& run, std::string_view line);

// The column (from 1) of the first separator after the backslash in column `backslash_column`.
// When there is none, shows the two lines of a path without an end and ends the program.
std::size_t FindPathEnd(Run& run, std::string_view line, std::size_t backslash_column);

// Rebuilds the origin line from the address written after the "-p" in column `option_column`.
void TakeOriginAddress(Run& run, std::string_view line, std::size_t option_column);

// "MsgArea " and the last six digits of the area number, zero-padded.
void SetMsgAreaLine(std::string& line, long area_number);

// The progress text: "Area " and the count right-aligned in six places, or a percent sign and
// all the digits when the count is wider.
std::string ProgressText(long count);

}  // namespace kaldra
