#include "descriptions/descriptions.h"

#include "run.h"

namespace kaldra {

void RunDescriptionPass(Run& run) { run.EndProgram(); }

}  // namespace kaldra
