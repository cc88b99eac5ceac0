// The description pass on an area file and an echolist of any content, with the title list.
#include "fuzz_run.h"
#include "program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = kaldra::fuzz::SplitParts(data, size, 2);
  kaldra::fuzz::FuzzRun fuzz;
  fuzz.files.Put("MSGAREA.PRO", std::string(parts[0]));
  fuzz.files.Put("BACKBONE.NA", std::string(parts[1]));
  kaldra::Run& run = fuzz.run;
  run.switches.UseDescriptions = true;
  run.switches.WriteTitleList = true;
  run.settings.DescriptionListFile = "BACKBONE.NA";
  if (size % 2 == 1) {
    run.settings.BlqOpen = "[";
    run.settings.BlqClose = "] ";
  }
  fuzz.Ends([](kaldra::Run& r) { kaldra::RunSecondPass(r); });
  return 0;
}
