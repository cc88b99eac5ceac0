/*
 * Cuts a fuzz input into the texts of several files and turns one byte into a planned file
 * failure, from the arguments alone, so that an input replays the same way.
 */
#include "fuzz_run.h"

#include "base/failure.h"

namespace kaldra::fuzz {

// The views point into data, which must outlive them.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size,
                                         std::size_t count) {
  constexpr std::string_view kMarker = "\n=====\n";
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  // Stops one part short of count, so the last part keeps any further marker as text: with count
  // 2, a second marker stays in the second part.
  while (parts.size() + 1 < count) {
    const std::size_t at = rest.find(kMarker);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kMarker.size());
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

void InjectFailure(MemoryFileSystem& files, std::uint8_t choice) {
  using Operation = MemoryFileSystem::Operation;
  static constexpr const char* kNames[] = {
      "KALDRA.CTL",  "DIVISION.LST", "SQUISH.CFG", "MSGAREA.PRO",
      "BACKBONE.NA", "MSGAREA.DEF",  "TITULOS.NA", "."};
  static constexpr Operation kOperations[] = {
      Operation::kOpen,  Operation::kCreate, Operation::kRead, Operation::kWrite,
      Operation::kClose, Operation::kDelete, Operation::kSync, Operation::kOpen};
  static constexpr int kNumbers[] = {error::kDiskFull, error::kPathFileAccess, error::kDiskNotReady,
                                     error::kTooManyFiles};
  if (choice < 128) return;  // most runs meet no failure
  // The fields share bits, so not every combination can occur: 170 gives SQUISH.CFG, kDelete,
  // kPathFileAccess and a last argument of 3.
  const std::string name = kNames[choice & 7];
  const Operation operation = kOperations[(choice >> 3) & 7];
  const int number = kNumbers[(choice >> 5) & 3];
  files.FailOn(operation, name, number, 1 + (choice & 3));
}

}  // namespace kaldra::fuzz
