// DIVISION.LST of any content: the list never holds more than it has room for.
#include <cstdlib>

#include "fuzz_run.h"
#include "settings/division_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kaldra::fuzz::FuzzRun fuzz;
  fuzz.files.Put("DIVISION.LST", std::string(reinterpret_cast<const char*>(data), size));
  fuzz.Ends([](kaldra::Run& run) {
    kaldra::ReadDivisionList(run.steps, run.division_file, run.division_list);
  });
  if (!fuzz.run.division_list.Line(51).empty() || !fuzz.run.division_list.Line(0).empty())
    std::abort();
  return 0;
}
