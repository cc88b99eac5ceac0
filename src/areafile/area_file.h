// The first pass: from the Squish configuration to the Maximus area file MSGAREA.PRO.
#pragma once

namespace kaldra {

struct Run;

// The whole first pass; ends the program (with -D after the description pass).
[[noreturn]] void GenerateAreaFile(Run& run);

}  // namespace kaldra
