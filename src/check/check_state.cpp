/*
 * Loads input files for the checks and keeps a copy of each one read, so that the run in memory
 * works on the same bytes. Load returns the file and keeps its copy, while CopyForTheRun keeps the
 * copy alone. LoadRequiredFile goes through Load and turns a missing, unreadable or empty file
 * into an error in the shared report.
 */
#include "check/check_state.h"

#include "textio/text_files.h"

namespace kaldra {

CheckState::CheckState(const Switches& switches_in, FileSystem& files_in, const BoardMode& mode_in,
                       const CheckMachine& machine_in)
    : switches(switches_in), files(files_in), machine(machine_in), mode(mode_in) {
  privilege_names.Fill();
}

std::string CheckState::InputName(const std::string& name) const {
  return InputNameOf(files, mode, name);
}

void CheckState::CopyForTheRun(const std::string& name) {
  FileBytes bytes;
  const LoadedFile read = LoadFileInPieces(files, name, [&](std::string_view piece) {
    bytes.append(piece.data(), piece.size(), kLargestCopyInMemory);
  });
  // Pieces gathered before a failed read go away with `bytes`, so a half-read file never enters
  // `copies`; the failure itself is not reported here.
  if (read.state == FileState::kRead) copies.push_back({name, std::move(bytes)});
}

LoadedFile CheckState::Load(const std::string& name) {
  LoadedFile loaded = LoadFile(files, name);
  if (loaded.state == FileState::kRead) {
    copies.push_back({name, FileBytes(std::string_view(loaded.bytes), kLargestCopyInMemory)});
  }
  return loaded;
}

std::optional<LoadedFile> LoadRequiredFile(CheckState& state, FileId file, const std::string& name,
                                           const std::string& consequence) {
  LoadedFile loaded = state.Load(name);
  if (loaded.state != FileState::kRead) {
    state.report.Add(file, 0, Severity::kError,
                     loaded.state == FileState::kMissing ? "missing" + consequence
                                                         : WhatAFailureDoes(loaded.error_number));
    return std::nullopt;
  }
  // A file can have bytes and still hold no line, so the walk decides with the board's line ends,
  // not the size.
  LineWalk probe(loaded.bytes, state.report, file, state.mode.Ends());
  if (probe.HoldsNoLine()) {
    state.report.Add(
        file, 0, Severity::kError,
        "empty (" + std::string(state.mode.unix_board ? "no byte" : "no byte, or a Ctrl-Z first") +
            ")" + consequence);
    return std::nullopt;
  }
  return loaded;
}

}  // namespace kaldra
