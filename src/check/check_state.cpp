#include "check/check_state.h"

namespace kaldra {

CheckState::CheckState(const Switches& switches_in, FileSystem& files_in)
    : switches(switches_in), files(files_in) {
  run.privilege_names.Fill();
}

std::optional<LoadedFile> LoadRequiredFile(CheckState& state, FileId file, const std::string& name,
                                           const std::string& consequence) {
  LoadedFile loaded = LoadFile(state.files, name);
  if (loaded.state != FileState::kRead) {
    state.report.Add(file, 0,
                     loaded.state == FileState::kMissing ? "missing" + consequence
                                                         : WhatAFailureDoes(loaded.error_number));
    state.required_file_missing = true;
    return std::nullopt;
  }
  LineWalk probe(loaded.bytes, state.report, file);
  if (probe.HoldsNoLine()) {
    state.report.Add(file, 0, "empty (no byte, or a Ctrl-Z first)" + consequence);
    state.required_file_missing = true;
    return std::nullopt;
  }
  return loaded;
}

}  // namespace kaldra
