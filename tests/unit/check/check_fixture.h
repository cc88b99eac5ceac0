// Runs the check in-process on small files in a scratch folder and hands back what it printed.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "platform/posix_file_system.h"
#include "preview.h"
#include "scratch_dir.h"
#include "settings/command_line.h"

namespace kaldra::testing {

// A board that gives no finding: every setting, one division, a Squish configuration whose
// first line opens it, and an echolist with a description for PRUEBAS.
inline std::string CleanControlFile() {
  return DosLines({"Address 2:341/5", "BBS_Name Nodo Ejemplo", "O_Enter 1", "Style Squish Echo",
                   "Blq_ID []", "Renum Days 60"});
}
inline std::string CleanDivisionList() {
  return DosLines({"MsgDivisionBegin ecos Normal . Areas de ecos"});
}
inline std::string CleanEcholist() { return DosLines({"PRUEBAS            Pruebas de la red"}); }
inline constexpr std::string_view kCleanArea =
    "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500 2:341/1";

// The file a name given these bytes stands for is not written at all.
inline constexpr std::string_view kNoFile = "\x01none";

struct CheckOutcome {
  int status = -1;
  std::vector<std::string> lines;  // the findings, then the summary

  // The texts of the findings about line `line` of `file` (line 0: about the whole file).
  std::vector<std::string> At(std::string_view file, long line) const {
    const std::string prefix =
        // ':' + ..., not ":" + ...: GCC 12 at -O3 warns falsely of a one-letter literal there.
        std::string(file) + (line > 0 ? ':' + std::to_string(line) : std::string()) + ": ";
    std::vector<std::string> texts;
    for (const std::string& out : lines) {
      if (out.starts_with(prefix)) texts.push_back(out.substr(prefix.size()));
    }
    return texts;
  }
  std::string All() const {
    std::string all;
    for (const std::string& out : lines) all += out + "\n";
    return all;
  }
};

// Writes the files (name, bytes) and checks them with the command line, on this machine, notes
// included. The control file, division list and echolist not named are the clean ones; the
// Squish configuration must be named.
inline CheckOutcome CheckFiles(const std::map<std::string, std::string>& files,
                               CommandLine command_line) {
  std::map<std::string, std::string> all = {{"KALDRA.CTL", CleanControlFile()},
                                            {"DIVISION.LST", CleanDivisionList()},
                                            {"BACKBONE.NA", CleanEcholist()}};
  for (const auto& [name, bytes] : files) all[name] = bytes;
  ScratchDir dir;
  for (const auto& [name, bytes] : all) {
    if (bytes == kNoFile) continue;
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
      dir.MakeDir(name.substr(0, slash));
    }
    dir.Write(name, bytes);
  }
  ChangeDir in_dir(dir.Path());
  std::string printed;
  CheckOutcome outcome;
  platform::PosixFileSystem real_files;
  command_line.verbose = true;
  CheckMachine machine = ThisMachine();
  machine.comspec = "";  // as on a machine without COMSPEC, whatever this one has
  outcome.status = RunCheck(
      command_line, [&](std::string_view bytes) { printed += bytes; }, real_files, machine);
  std::istringstream stream(printed);
  for (std::string line; std::getline(stream, line);) outcome.lines.push_back(line);
  return outcome;
}

// The same with the switches of a command tail.
inline CheckOutcome CheckFiles(const std::map<std::string, std::string>& files,
                               std::string_view switches = "") {
  CommandLine command_line;
  command_line.tail = switches;
  return CheckFiles(files, command_line);
}

// Whether one of the texts holds `part`.
inline bool AnyHolds(const std::vector<std::string>& texts, std::string_view part) {
  for (const std::string& text : texts) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kaldra::testing
