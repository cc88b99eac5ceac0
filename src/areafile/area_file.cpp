#include "areafile/area_file.h"

#include <string>

#include "areafile/division_block.h"
#include "areafile/echo_area.h"
#include "console/console.h"
#include "descriptions/descriptions.h"
#include "run.h"
#include "textio/number_from_text.h"
#include "textio/text_rules.h"

namespace kaldra {
namespace {

// A level marker of two or three characters carries no number, not even "%*2": it lifts the
// next area to Sysop.
constexpr float kShortLevelMarkerOffset = 11;
constexpr std::size_t kShortLevelMarker = 3;
// The NetArea layout puts the directory in column 20 and ends it with a backslash.
constexpr std::size_t kNetMailPathColumn = 20;

// The tag line from its fifth character, leading blanks removed: the tag and its separator.
std::string_view TagOfTagLine(std::string_view tag_line) {
  std::string_view tag = tag_line.size() > 4 ? tag_line.substr(4) : std::string_view{};
  while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
  return tag;
}

}  // namespace

SquishLineKind KindOfSquishLine(const Run& run, std::string_view line) {
  if (line.starts_with("%&") &&
      StartsWithInCapitals(run.division_list.Line(run.pass.DivisionsUsed + 1),
                           "MSGDIVISIONBEGIN")) {
    return SquishLineKind::kDivisionMarker;
  }
  if (line.starts_with("%*")) return SquishLineKind::kLevelMarker;
  if (StartsWithInCapitals(line, "ECHOAREA")) return SquishLineKind::kEchoArea;
  if (StartsWithInCapitals(line, "NETAREA")) return SquishLineKind::kNetArea;
  return SquishLineKind::kIgnored;
}

float LevelMarkerOffset(std::string_view line) {
  if (line.size() <= kShortLevelMarker) return kShortLevelMarkerOffset;
  return NumberFromText(line.substr(2));
}

std::string DescLine(const AreaBlock& block, std::string_view group_prefix) {
  std::string desc_line = "Desc ";
  desc_line.append(group_prefix).append(TagOfTagLine(block.TagLine));
  return desc_line;
}

std::string NetMailPathLine(std::string_view line) {
  // Column 20 up to the last character, which is the directory's closing backslash. A line
  // shorter than 20 characters gives an empty path, so the block is always whole.
  std::string path_line = "Path   ";
  if (line.size() > kNetMailPathColumn) {
    path_line.append(line.substr(kNetMailPathColumn - 1, line.size() - kNetMailPathColumn));
  }
  return path_line;
}

void WriteAreaBlock(Run& run) {
  const AreaBlock& block = run.area_block;
  OutputTextFile& out = run.area_file;
  const std::string desc_line = DescLine(block, run.pass.GroupPrefix);
  run.WriteLine(out, block.MsgAreaLine);
  run.WriteLine(out, block.TagLine);
  run.WriteLine(out, desc_line);
  run.WriteLine(out, block.AcsLine);
  run.WriteLine(out, block.EnterLine);
  run.WriteLine(out, block.UploadLine);
  run.WriteLine(out, block.ReplyLine);
  run.WriteLine(out, block.PathLine);
  run.WriteLine(out, block.StyleLine);
  run.WriteLine(out, block.OriginLine);
  run.WriteLine(out, block.RenumLine);
  run.WriteLine(out, "End MsgArea");
}

void WriteNetMailBlock(Run& run, std::string_view line) {
  OutputTextFile& out = run.area_file;
  run.WriteLine(out, "MsgArea NETMAIL");
  run.WriteLine(out, "ACS     Limited");
  run.WriteLine(out, "Desc        Correo privado (Net Mail)");
  run.WriteLine(out, NetMailPathLine(line));
  run.WriteLine(out, kNetMailTagLine);
  run.WriteLine(out, "Style           Net RealName HiBit Pvt *.MSG");
  run.WriteLine(out, "End MsgArea");
}

void GenerateAreaFile(Run& run) {
  PassState& pass = run.pass;
  pass.DivisionOpen = false;
  pass.DivisionsUsed = 0;
  run.console.WriteLine("   GENERANDO MSGAREA PARA MAXIMUS 3.*");

  run.Open(run.squish_config, run.settings.SquishConfigFile);
  if (run.HoldsNoLine(run.squish_config)) {
    run.console.MoveCursor(12, 20);
    run.console.WriteLine("FICHERO DE CONFIGURACION SQUISH NO ENCONTRADO");
    run.EndProgram();
  }
  run.Create(run.area_file, "MSGAREA.PRO");

  std::string line;
  while (run.LinesLeft(run.squish_config)) {
    run.ReadLine(run.squish_config, line);
    switch (KindOfSquishLine(run, line)) {
      case SquishLineKind::kDivisionMarker:
        pass.DivisionsUsed += 1;
        BeginDivision(run, run.division_list.Line(pass.DivisionsUsed));
        break;
      case SquishLineKind::kLevelMarker:
        run.errors.Step([&] { pass.AreaLevelOffset = LevelMarkerOffset(line); });
        break;
      case SquishLineKind::kEchoArea:
        TranslateEchoArea(run, line);
        WriteAreaBlock(run);
        break;
      case SquishLineKind::kNetArea:
        WriteNetMailBlock(run, line);
        break;
      case SquishLineKind::kIgnored:
        break;
    }
  }
  if (pass.DivisionOpen) run.WriteLine(run.area_file, "MsgDivisionEnd");

  run.CloseAll();
  run.console.Clear();
  if (run.switches.UseDescriptions) {
    run.console.WriteLine(
        "   A\xA5"
        "ADIENDO DESCRIPCIONES");
    RunDescriptionPass(run);
  }
  run.EndProgram();
}

}  // namespace kaldra
