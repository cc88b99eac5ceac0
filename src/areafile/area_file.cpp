#include "areafile/area_file.h"

#include "run.h"

namespace kaldra {

void GenerateAreaFile(Run& run) { run.EndProgram(); }

}  // namespace kaldra
