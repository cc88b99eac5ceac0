// The error number a step fails with, for tests of the steps that fail.
#pragma once

#include "base/failure.h"

namespace kaldra::testing {

// The number of the StepFailure that `fn` throws, or 0 when it completes.
template <class Fn>
int FailureNumber(Fn&& fn) {
  try {
    fn();
  } catch (const StepFailure& failure) {
    return failure.number;
  }
  return 0;
}

}  // namespace kaldra::testing
