// kaldra --check on four input files of any content: it reads them as the run would and
// words what it finds, whatever the bytes.
#include <cstdlib>

#include "check/check.h"
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* const tails[] = {"", "-I", "-D", "-D -F", "-I -D -F", "-d", "-I -D", "?"};
  const char* tail = tails[data[0] % 8];
  const auto parts = kaldra::fuzz::SplitParts(data + 1, size - 1, 4);
  kaldra::MemoryFileSystem files;
  files.Put("KALDRA.CTL", std::string(parts[0]));
  files.Put("DIVISION.LST", std::string(parts[1]));
  files.Put("SQUISH.CFG", std::string(parts[2]));
  files.Put("BACKBONE.NA", std::string(parts[3]));
  std::size_t printed = 0;
  const int status = kaldra::RunCheck(
      tail, [&](std::string_view text) { printed += text.size(); }, files);
  if (status < 0 || status > 2 || printed == 0) std::abort();
  // The check writes nothing.
  if (files.AllNames().size() != 4) std::abort();
  return 0;
}
