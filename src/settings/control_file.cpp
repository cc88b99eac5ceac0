#include <string>

#include "console/console.h"
#include "run.h"
#include "settings/settings.h"
#include "textio/number_from_text.h"
#include "textio/text_rules.h"

namespace kaldra {
namespace {

bool HasKey(std::string_view line, std::string_view key) { return line.starts_with(key); }

// The text from 1-based position `from` to the end of the line; empty when the line is shorter.
std::string_view From(std::string_view line, std::size_t from) {
  return from - 1 < line.size() ? line.substr(from - 1) : std::string_view{};
}

// A path value: from position `start` up to the first separator at or before position `last`
// of the line brought to 50 characters. A longer value runs on to its first separator or to
// the end of the line.
std::string PathValue(std::string_view line, std::size_t start, std::size_t last) {
  std::string padded(line.substr(0, 50));
  padded.resize(50, ' ');
  for (std::size_t position = start; position <= last; ++position) {
    if (IsSeparator(padded[position - 1])) return padded.substr(start - 1, position - start);
  }
  const std::string_view rest = From(line, start);
  std::size_t length = 0;
  while (length < rest.size() && !IsSeparator(rest[length])) ++length;
  return std::string(rest.substr(0, length));
}

}  // namespace

void ApplyControlLine(std::string_view line, Settings& settings, ErrorRecovery& errors) {
  if (HasKey(line, "Address")) settings.Address = std::string(From(line, 9));
  if (HasKey(line, "BBS_Name")) settings.BBS_Name = std::string(From(line, 10));
  if (HasKey(line, "SQ_Path")) settings.SQ_Path = PathValue(line, 9, 42);
  if (HasKey(line, "Fido_Path")) settings.Fido_Path = PathValue(line, 11, 40);
  // The key ACS is accepted and has no effect.
  if (HasKey(line, "O_Enter")) errors.Step([&] { settings.O_Enter = NumberFromText(From(line, 8)); });
  if (HasKey(line, "O_Upload")) errors.Step([&] { settings.O_Upload = NumberFromText(From(line, 9)); });
  if (HasKey(line, "O_Reply")) errors.Step([&] { settings.O_Reply = NumberFromText(From(line, 8)); });
  if (HasKey(line, "Style")) settings.Style = std::string(line);
  if (HasKey(line, "Blq_ID") && line.size() == 9) {
    settings.BlqOpen = std::string(1, line[7]);
    settings.BlqClose = std::string(1, line[8]) + " ";
  }
  if (HasKey(line, "Renum")) settings.Renum = std::string(line);
}

void ReadControlFile(Run& run) {
  run.Open(run.control_file, "KALDRA.CTL");
  if (run.HoldsNoLine(run.control_file)) {
    run.console.Clear();
    run.console.MoveCursor(12, 25);
    run.console.WriteLine("FALTA EL FICHERO DE CONFIGURACION");
    run.EndProgram();
  }
  run.console.WriteLine("   LEYENDO CONFIGURACION");
  std::string line;
  while (run.LinesLeft(run.control_file)) {
    run.ReadLine(run.control_file, line);
    ApplyControlLine(line, run.settings, run.errors);
  }
  for (float* offset : {&run.settings.O_Enter, &run.settings.O_Upload, &run.settings.O_Reply}) {
    if (*offset < 1) *offset = 0;
  }
}

void ApplyFileDefaults(Run& run) {
  Settings& settings = run.settings;
  settings.SquishConfigFile = IsUnset(settings.SQ_Path) ? "SQUISH.CFG" : settings.SQ_Path;
  settings.DescriptionListFile = IsUnset(settings.Fido_Path) ? "BACKBONE.NA" : settings.Fido_Path;
  run.area_block.StyleLine = settings.Style;
}

}  // namespace kaldra
