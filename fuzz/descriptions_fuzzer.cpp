// The description pass on an area file and an echolist of any content, with the title list.
#include "descriptions/descriptions.h"
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kaldra::fuzz::EnterScratchDir();
  const auto parts = kaldra::fuzz::SplitParts(data, size, 2);
  kaldra::fuzz::WriteFile("MSGAREA.PRO", parts[0]);
  kaldra::fuzz::WriteFile("BACKBONE.NA", parts[1]);
  kaldra::fuzz::FuzzRun fuzz;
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
