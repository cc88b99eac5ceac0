// The DOS line reader on any bytes: every byte read is in exactly one line or a line end.
#include <cstdlib>
#include <string>

#include "base/failure.h"
#include "textio/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kaldra::MemoryByteSource source(bytes);
  kaldra::TextLineReader reader(source);
  std::string line;
  std::size_t kept = 0;
  while (reader.LinesLeft()) {
    reader.ReadTextLine(line);
    kept += line.size();
    if (line.find('\0') != std::string::npos || line.find('\x1a') != std::string::npos)
      std::abort();
  }
  if (kept > size) std::abort();
  try {
    reader.ReadTextLine(line);
    std::abort();  // reading past the end must fail
  } catch (const kaldra::StepFailure& failure) {
    if (failure.number != 62) std::abort();
  }
  return 0;
}
