// The real kaldra binary, started in a scratch folder on a pseudo-terminal.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {

inline SessionOptions KaldraIn(const ScratchDir& dir, std::vector<std::string> args = {}) {
  SessionOptions options;
  options.program = KaldraBinary();
  options.args = std::move(args);
  options.cwd = dir.Path();
  // Colours are shown unless a test asks otherwise, whatever the caller's environment says.
  options.env.emplace_back("NO_COLOR", std::string(kUnsetValue));
  return options;
}

}  // namespace kaldra::testing
