// The first pass: from the Squish configuration to the Maximus area file MSGAREA.PRO.
#pragma once

#include <string_view>

namespace kaldra {

struct Run;

// The whole first pass; ends the program (with -D after the description pass).
[[noreturn]] void GenerateAreaFile(Run& run);

// Writes the twelve lines of the echo area block, its Desc line made from the group prefix and
// the tag line.
void WriteAreaBlock(Run& run);

// Writes the seven lines of the NETMAIL block, its path taken from the NetArea line.
void WriteNetMailBlock(Run& run, std::string_view line);

}  // namespace kaldra
