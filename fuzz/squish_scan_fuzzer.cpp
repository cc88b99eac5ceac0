// The first pass on a SQUISH.CFG and DIVISION.LST of any content, with or without -I.
#include "fuzz_run.h"
#include "program.h"
#include "settings/division_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a marker the whole input becomes SQUISH.CFG, and DIVISION.LST is there but empty.
  const auto parts = kaldra::fuzz::SplitParts(data, size, 2);
  kaldra::fuzz::FuzzRun fuzz;
  fuzz.files.Put("SQUISH.CFG", std::string(parts[0]));
  fuzz.files.Put("DIVISION.LST", std::string(parts[1]));
  kaldra::Run& run = fuzz.run;
  // Taken from the length, so that no input byte is spent on the switch.
  run.switches.PrefixGroupName = size % 2 == 1;
  run.settings.Address = "2:341/5";
  run.settings.BBS_Name = "Nodo";
  run.settings.Renum = "Renum Days 60";
  // With the switch on, a division named Foo gives the group prefix "[Foo] ".
  run.settings.BlqOpen = "[";
  run.settings.BlqClose = "] ";
  run.settings.O_Enter = 1;
  run.settings.O_Upload = 2;
  fuzz.Ends([](kaldra::Run& r) {
    kaldra::ReadDivisionList(r.steps, r.division_file, r.division_list);
    kaldra::ApplyRunDefaults(r);
    kaldra::RunPasses(r);
  });
  return 0;
}
