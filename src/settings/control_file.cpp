/*
 * Turns the lines of the control file into Settings. ReadControlFile hands each line to
 * ApplyControlLine, which finds the key through ControlKeyOf and cuts the value out at a fixed
 * column. Once the last line is in, NormaliseOffsets tidies the level offsets. ApplyFileDefaults
 * is a separate step that has to follow the reading, since it derives two file names from the
 * paths read.
 */
#include "settings/control_file.h"

#include <string>

#include "base/failure.h"
#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "console/console.h"
#include "console/file_steps.h"
#include "textio/number_from_text.h"

namespace kaldra {
namespace {

// The text from 1-based position `from` to the end of the line; empty when the line is shorter.
std::string_view From(std::string_view line, std::size_t from) {
  // Written as from - 1 < size so that substr never gets a start past the end, which would throw.
  // From("ACS 5", 5) gives "5".
  return from - 1 < line.size() ? line.substr(from - 1) : std::string_view{};
}

// A path value: from position `start` up to the first separator at or before position `last`
// of the line brought to 50 characters. A longer value runs on to its first separator or to
// the end of the line.
std::string PathValue(std::string_view line, std::size_t start, std::size_t last) {
  // The padding keeps every position up to `last` (42 or 40) inside the text, however short the
  // line is.
  std::string padded(line.substr(0, 50));
  padded.resize(50, ' ');
  for (std::size_t position = start; position <= last; ++position) {
    // With start 9 and a separator at position 20, this takes the 11 characters at positions 9 to
    // 19. A separator at the start itself gives the empty text, which ApplyFileDefaults treats as
    // unset.
    if (IsSeparator(padded[position - 1])) return padded.substr(start - 1, position - start);
  }
  // Reached when no separator stands between `start` and `last`. It goes back to the unpadded
  // line, so a value that runs past column 50 is not cut there.
  const std::string_view rest = From(line, start);
  std::size_t length = 0;
  while (length < rest.size() && !IsSeparator(rest[length])) ++length;
  return std::string(rest.substr(0, length));
}

// A number setting; one that overflows stays as it was.
void SetNumber(float& setting, std::string_view text, ControlLineReading& reading) {
  if (const std::optional<float> value = TryNumberFromText(text)) {
    setting = *value;
  } else {
    reading.number_too_large = true;
  }
}

}  // namespace

bool IsUnset(std::string_view value) {
  for (const char c : value) {
    if (c != ' ') return false;
  }
  return true;
}

std::optional<ControlKey> ControlKeyOf(std::string_view line) {
  for (std::size_t i = 0; i < kControlKeys; ++i) {
    const std::string_view name = kControlKeyNames[i];
    if (!line.starts_with(name)) continue;
    // "Styles" still counts as Style, but "Board_Waiting" gives no key, and neither does
    // "Board_Wait" with nothing after it.
    if (i >= static_cast<std::size_t>(kFirstKeyWithSeparator) &&
        (line.size() == name.size() || !IsSeparator(line[name.size()]))) {
      continue;
    }
    // The cast holds only while kControlKeyNames and the enum keep the same order.
    return static_cast<ControlKey>(i);
  }
  return std::nullopt;
}

ControlLineReading ApplyControlLine(std::string_view line, Settings& settings) {
  ControlLineReading reading;
  reading.key = ControlKeyOf(line);
  if (!reading.key) return reading;
  switch (*reading.key) {
    case ControlKey::kAddress:
      // Column 9 is the 7 characters of the key, one separator and the first character of the
      // value. The separator's column is skipped without a test.
      settings.Address = std::string(From(line, 9));
      break;
    case ControlKey::kBBS_Name:
      settings.BBS_Name = std::string(From(line, 10));
      break;
    case ControlKey::kSQ_Path:
      settings.SQ_Path = PathValue(line, kSqPathValueColumn, 42);
      break;
    case ControlKey::kFido_Path:
      settings.Fido_Path = PathValue(line, kFidoPathValueColumn, 40);
      break;
    case ControlKey::kACS:  // read by words, the level outside every division; else no effect
      settings.ACS = std::string(From(line, 5));
      break;
    case ControlKey::kO_Enter:
      SetNumber(settings.O_Enter, From(line, 8), reading);
      break;
    case ControlKey::kO_Upload:
      SetNumber(settings.O_Upload, From(line, 9), reading);
      break;
    case ControlKey::kO_Reply:
      SetNumber(settings.O_Reply, From(line, 8), reading);
      break;
    case ControlKey::kStyle:
      // Style keeps the whole line, key included, as Renum does below.
      settings.Style = std::string(line);
      break;
    case ControlKey::kBlq_ID:
      // The exact length also keeps line[7] and line[8] in range. "Blq_ID []" gives "[" and "] ";
      // one more blank at the end makes 10 characters, and the earlier values stay.
      reading.taken = line.size() == kBlqIdLineLength;
      if (reading.taken) {
        settings.BlqOpen = std::string(1, line[7]);
        settings.BlqClose = std::string(1, line[8]) + " ";
      }
      break;
    case ControlKey::kRenum:
      settings.Renum = std::string(line);
      break;
    case ControlKey::kUnix_Board:  // settled before the file is read
    case ControlKey::kRead_Words:
      break;
    case ControlKey::kBoard_Compile:
      // The 2 covers the separator and the count from 1: Board_Compile has 13 characters, so its
      // value starts at column 15.
      settings.Board_Compile = std::string(From(line, NameOf(*reading.key).size() + 2));
      break;
    case ControlKey::kBoard_Path:
      settings.Board_Path = std::string(From(line, NameOf(*reading.key).size() + 2));
      break;
    case ControlKey::kBoard_Wait:
      SetNumber(settings.Board_Wait, From(line, NameOf(*reading.key).size() + 2), reading);
      break;
    case ControlKey::kLog_File:
      settings.Log_File = std::string(From(line, NameOf(*reading.key).size() + 2));
      break;
    case ControlKey::kArea_Division:
      // These lines add up, where a repeated line of another text key replaces the earlier value.
      settings.Area_Division.push_back(DivisionRuleOf(From(line, NameOf(*reading.key).size() + 2)));
      break;
  }
  return reading;
}

void NormaliseOffsets(Settings& settings) {
  for (float* offset : {&settings.O_Enter, &settings.O_Upload, &settings.O_Reply}) {
    // An offset of 0.5 or -3 becomes 0, while 1.5 stays as it is.
    if (*offset < 1) *offset = 0;
  }
}

void ReadControlFile(Console& console, FileSteps& steps, InputTextFile& file, Settings& settings,
                     const std::string& name, LineEnds ends) {
  steps.Open(file, name, ends);
  if (steps.HoldsNoLine(file)) {
    console.Clear();
    console.MoveCursor(screen::kControlFileMissingRow, screen::kControlFileMissingCol);
    console.WriteLine(screen::kControlFileMissing);
    steps.EndProgram(kExitInputStopped, name + ": missing or empty");
  }
  console.WriteLine(screen::kReadingControlFile);
  std::string line;
  while (steps.LinesLeft(file)) {
    steps.ReadLine(file, line);
    if (ApplyControlLine(line, settings).number_too_large) {
      // By now the setting has kept its earlier value; only the overflow is left to report.
      steps.Errors().Report(StepFailure{error::kOverflow, "reading a number of KALDRA.CTL"});
    }
  }
  NormaliseOffsets(settings);
}

void ApplyFileDefaults(Settings& settings) {
  // The choice goes into a field of its own and SQ_Path stays as read, so a later change to
  // SQ_Path has no effect on it.
  settings.SquishConfigFile = IsUnset(settings.SQ_Path) ? "SQUISH.CFG" : settings.SQ_Path;
  settings.DescriptionListFile = IsUnset(settings.Fido_Path) ? "BACKBONE.NA" : settings.Fido_Path;
}

}  // namespace kaldra
