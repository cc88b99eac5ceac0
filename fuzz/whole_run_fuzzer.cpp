// Both passes, from the command line to the rename, on four input files of any content; the
// second byte may make one file step fail as a disk or another process would.
#include "fuzz_run.h"
#include "program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the switches.
  const char* const tails[] = {"", "-I", "-D", "-D -F", "-I -D -F", "-d -f", "-I -D", "-F"};
  const char* tail = tails[data[0] % 8];
  const auto parts = kaldra::fuzz::SplitParts(data + 2, size - 2, 4);
  kaldra::fuzz::FuzzRun fuzz;
  fuzz.files.Put("KALDRA.CTL", std::string(parts[0]));
  fuzz.files.Put("DIVISION.LST", std::string(parts[1]));
  fuzz.files.Put("SQUISH.CFG", std::string(parts[2]));
  fuzz.files.Put("BACKBONE.NA", std::string(parts[3]));
  kaldra::fuzz::InjectFailure(fuzz.files, data[1]);
  // An operator who answers a few prompts, so that a retry can succeed.
  fuzz.test.keyboard.keys = {' ', 'x', ' '};
  fuzz.Ends([&](kaldra::Run& run) { kaldra::RunProgram(run, tail, false); });
  return 0;
}
