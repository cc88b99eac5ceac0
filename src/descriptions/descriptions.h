// The description pass: descriptions from the echolist, the title list, MSGAREA.PRO replaced.
#pragma once

namespace kaldra {

struct Run;

// The whole second pass; ends the program.
[[noreturn]] void RunDescriptionPass(Run& run);

}  // namespace kaldra
