// Both passes, from the command line to the rename, on four input files of any content.
#include "fuzz_run.h"
#include "program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kaldra::fuzz::EnterScratchDir();
  if (size == 0) return 0;
  // The first byte chooses the switches.
  const char* const tails[] = {"", "-I", "-D", "-D -F", "-I -D -F", "-d -f", "-I -D", "-F"};
  const char* tail = tails[data[0] % 8];
  const auto parts = kaldra::fuzz::SplitParts(data + 1, size - 1, 4);
  kaldra::fuzz::WriteFile("KALDRA.CTL", kaldra::fuzz::WithoutPathKeys(parts[0]));
  kaldra::fuzz::WriteFile("DIVISION.LST", parts[1]);
  kaldra::fuzz::WriteFile("SQUISH.CFG", parts[2]);
  kaldra::fuzz::WriteFile("BACKBONE.NA", parts[3]);
  kaldra::fuzz::FuzzRun fuzz;
  fuzz.Ends([&](kaldra::Run& run) { kaldra::RunProgram(run, tail, false); });
  return 0;
}
