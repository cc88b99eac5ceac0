// KALDRA.CTL of any content, read as a run reads it, and every line through the key tests.
#include "fuzz_run.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kaldra::fuzz::EnterScratchDir();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kaldra::fuzz::WriteFile("KALDRA.CTL", bytes);
  kaldra::fuzz::FuzzRun fuzz;
  fuzz.Ends([](kaldra::Run& run) {
    kaldra::ReadControlFile(run.console, run.steps, run.control_file, run.settings);
    kaldra::ApplyRunDefaults(run);
  });
  return 0;
}
