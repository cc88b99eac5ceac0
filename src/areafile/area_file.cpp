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

// A level marker too short to hold a number raises the next area to Sysop.
constexpr float kShortLevelMarkerOffset = 11;
constexpr std::size_t kShortLevelMarker = 3;
// The NetArea layout puts the directory in column 20 and ends it with a backslash.
constexpr std::size_t kNetMailPathColumn = 20;

bool IsDivisionMarker(const Run& run, std::string_view line) {
  return line.starts_with("%&") &&
         StartsWithInCapitals(run.division_list.Line(run.pass.DivisionsUsed + 1),
                              "MSGDIVISIONBEGIN");
}

// The tag line from its fifth character, leading blanks removed: the tag and its separator.
std::string_view TagOfTagLine(std::string_view tag_line) {
  std::string_view tag = tag_line.size() > 4 ? tag_line.substr(4) : std::string_view{};
  while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
  return tag;
}

}  // namespace

void WriteAreaBlock(Run& run) {
  const AreaBlock& block = run.area_block;
  OutputTextFile& out = run.area_file;
  std::string desc_line = "Desc ";
  desc_line.append(run.pass.GroupPrefix).append(TagOfTagLine(block.TagLine));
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
  // Column 20 up to the last character, which is the directory's closing backslash. A line
  // shorter than 20 characters gives an empty path, so the block is always whole.
  std::string path_line = "Path   ";
  if (line.size() > kNetMailPathColumn) {
    path_line.append(line.substr(kNetMailPathColumn - 1, line.size() - kNetMailPathColumn));
  }
  run.WriteLine(out, path_line);
  run.WriteLine(out, "Tag     NetMail");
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
    if (IsDivisionMarker(run, line)) {
      pass.DivisionsUsed += 1;
      BeginDivision(run, run.division_list.Line(pass.DivisionsUsed));
    } else if (line.starts_with("%*")) {
      if (line.size() > kShortLevelMarker) {
        run.errors.Step(
            [&] { pass.AreaLevelOffset = NumberFromText(std::string_view(line).substr(2)); });
      } else {
        pass.AreaLevelOffset = kShortLevelMarkerOffset;
      }
    } else if (StartsWithInCapitals(line, "ECHOAREA")) {
      TranslateEchoArea(run, line);
      WriteAreaBlock(run);
    } else if (StartsWithInCapitals(line, "NETAREA")) {
      WriteNetMailBlock(run, line);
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
