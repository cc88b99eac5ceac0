// The number reader on any text: a finite single-precision value, or the overflow failure.
#include <cmath>
#include <cstdlib>

#include "base/failure.h"
#include "base/text_rules.h"
#include "textio/number_from_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<float> tried = kaldra::TryNumberFromText(text);
  try {
    const float value = kaldra::NumberFromText(text);
    if (!std::isfinite(value) || !tried || *tried != value) std::abort();
    if (!std::isfinite(kaldra::RoundHalfEven(value))) std::abort();
  } catch (const kaldra::StepFailure& failure) {
    if (failure.number != 6 || tried) std::abort();
  }
  return 0;
}
