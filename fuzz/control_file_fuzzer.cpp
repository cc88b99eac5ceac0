// KALDRA.CTL of any content, read as a run reads it, and every line through the key tests.
#include "fuzz_run.h"
#include "program.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kaldra::fuzz::FuzzRun fuzz;
  fuzz.files.Put("KALDRA.CTL", std::string(reinterpret_cast<const char*>(data), size));
  fuzz.Ends([](kaldra::Run& run) {
    kaldra::ReadControlFile(run.console, run.steps, run.control_file, run.settings);
    kaldra::ApplyRunDefaults(run);
  });
  return 0;
}
