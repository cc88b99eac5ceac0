#include "areafile/area_file.h"

#include <string>

#include "base/failure.h"
#include "base/screen_texts.h"
#include "console/console.h"
#include "console/file_steps.h"
#include "settings/control_file.h"

namespace kaldra {

void WriteAreaBlock(FileSteps& steps, OutputTextFile& out, const AreaBlock& block,
                    std::string_view group_prefix) {
  const std::string desc_line = DescLine(block, group_prefix);
  steps.WriteLine(out, block.MsgAreaLine);
  steps.WriteLine(out, block.TagLine);
  steps.WriteLine(out, desc_line);
  steps.WriteLine(out, block.AcsLine);
  steps.WriteLine(out, block.EnterLine);
  steps.WriteLine(out, block.UploadLine);
  steps.WriteLine(out, block.ReplyLine);
  steps.WriteLine(out, block.PathLine);
  steps.WriteLine(out, block.StyleLine);
  steps.WriteLine(out, block.OriginLine);
  steps.WriteLine(out, block.RenumLine);
  steps.WriteLine(out, "End MsgArea");
}

void WriteNetMailBlock(FileSteps& steps, OutputTextFile& out, std::string_view line) {
  steps.WriteLine(out, "MsgArea NETMAIL");
  steps.WriteLine(out, "ACS     Limited");
  steps.WriteLine(out, "Desc        Correo privado (Net Mail)");
  steps.WriteLine(out, NetMailPathLine(line));
  steps.WriteLine(out, kNetMailTagLine);
  steps.WriteLine(out, "Style           Net RealName HiBit Pvt *.MSG");
  steps.WriteLine(out, "End MsgArea");
}

void WriteDivisionLines(FileSteps& steps, OutputTextFile& out, std::string_view entry,
                        bool closes_division) {
  if (closes_division) steps.WriteLine(out, "MsgDivisionEnd");
  steps.WriteLine(out, entry);
}

EchoAreaReading TranslateEchoArea(const FirstPassInput& input, PassState& pass, AreaBlock& block,
                                  Console& console, FileSteps& steps, std::string_view line) {
  const EchoAreaReading reading = ReadEchoArea(line, input.settings, input.names, pass, block);
  ShowEchoArea(console, steps, reading);
  return reading;
}

void ShowEchoArea(Console& console, FileSteps& steps, const EchoAreaReading& reading) {
  if (!reading.path_has_end) {
    const PathWithoutEnd& stop = reading.path_without_end;
    console.MoveCursor(screen::kPathWithoutEndRow, screen::kPathWithoutEndCol);
    console.Write(screen::kPathWithoutEnd);
    console.Write(stop.path);
    console.WriteNumber(stop.path_number);
    console.LineEnd();
    console.Write(stop.line_head);
    console.WriteNumber(stop.line_number);
    console.LineEnd();
    steps.EndProgram();
  }
  console.MoveCursor(screen::kProgressRow, screen::kProgressCol);
  console.WriteLine(ProgressText(reading.area_number));
}

void GenerateAreaFile(const FirstPassInput& input, PassState& pass, AreaBlock& block,
                      Console& console, FileSteps& steps, const FirstPassFiles& files) {
  SquishConfigReader reader(input, pass, block);
  reader.Start();
  console.WriteLine(screen::kGeneratingAreaFile);

  steps.Open(files.squish_config, input.settings.SquishConfigFile);
  if (steps.HoldsNoLine(files.squish_config)) {
    console.MoveCursor(screen::kSquishConfigMissingRow, screen::kSquishConfigMissingCol);
    console.WriteLine(screen::kSquishConfigMissing);
    steps.EndProgram();
  }
  steps.Create(files.area_file, std::string(kAreaFileName));

  OutputTextFile& out = files.area_file;
  std::string line;
  while (steps.LinesLeft(files.squish_config)) {
    steps.ReadLine(files.squish_config, line);
    const SquishLineOutcome outcome = reader.Read(line);
    switch (outcome.kind) {
      case SquishLineKind::kDivisionMarker:
        WriteDivisionLines(steps, out, outcome.division_entry, outcome.closes_division);
        break;
      case SquishLineKind::kLevelMarker:
        if (outcome.number_too_large) {
          steps.Errors().Report(StepFailure{error::kOverflow, "reading a level marker"});
        }
        break;
      case SquishLineKind::kEchoArea:
        ShowEchoArea(console, steps, outcome.echo_area);
        WriteAreaBlock(steps, out, block, pass.GroupPrefix);
        break;
      case SquishLineKind::kNetArea:
        WriteNetMailBlock(steps, out, line);
        break;
      case SquishLineKind::kIgnored:
        break;
    }
  }
  if (pass.DivisionOpen) steps.WriteLine(out, "MsgDivisionEnd");

  steps.CloseAll();
  console.Clear();
}

}  // namespace kaldra
