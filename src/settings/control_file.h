// The settings of the control file KALDRA.CTL: how each line sets them, and the file's reading.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/division_rules.h"
#include "textio/line_reader.h"

namespace kaldra {

class Console;
class FileSteps;
class InputTextFile;

// The unset value of every text setting.
inline const std::string kUnset(10, ' ');

// One field per control-file key, named as the key.
struct Settings {
  std::string Address = kUnset;
  std::string BBS_Name = kUnset;
  std::string SQ_Path = kUnset;
  std::string Fido_Path = kUnset;
  float O_Enter = 0;
  float O_Upload = 0;
  float O_Reply = 0;
  std::string Style = kUnset;
  std::string BlqOpen;   // one character, from Blq_ID
  std::string BlqClose;  // one character and a blank, from Blq_ID
  std::string Renum = kUnset;
  // The board's compile after a run that changed the area file, and the run's log; empty: none.
  std::string Board_Compile;
  std::string Board_Path;
  float Board_Wait = 10;  // minutes the compile waits while callers are on line
  std::string Log_File;
  // Read by words: the level of the areas outside every division, as the ACS line writes it (the
  // line after the key and a separator).
  std::string ACS;
  // Read by words: where Area_Division lines place areas, every line in file order.
  std::vector<DivisionRule> Area_Division;
  // Settled by ApplyFileDefaults.
  std::string SquishConfigFile = kUnset;
  std::string DescriptionListFile = kUnset;
};

// A text setting is unset when it holds blanks only (the empty text included).
bool IsUnset(std::string_view value);

inline constexpr std::string_view kControlFileName = "KALDRA.CTL";

// The control-file keys in the order every line is tested against them.
enum class ControlKey {
  kAddress,
  kBBS_Name,
  kSQ_Path,
  kFido_Path,
  kACS,
  kO_Enter,
  kO_Upload,
  kO_Reply,
  kStyle,
  kBlq_ID,
  kRenum,
  // The board's mode (read before the other lines, whatever the file's line ends).
  kUnix_Board,
  kRead_Words,
  // The unattended run: each its name followed by a separator.
  kBoard_Compile,
  kBoard_Path,
  kBoard_Wait,
  kLog_File,
  // The divisions of the word readings: every line counts.
  kArea_Division
};
inline constexpr std::size_t kControlKeys = 18;
inline constexpr std::array<std::string_view, kControlKeys> kControlKeyNames = {
    "Address",    "BBS_Name",      "SQ_Path",    "Fido_Path",  "ACS",      "O_Enter",
    "O_Upload",   "O_Reply",       "Style",      "Blq_ID",     "Renum",    "Unix_Board",
    "Read_Words", "Board_Compile", "Board_Path", "Board_Wait", "Log_File", "Area_Division"};
// The first key that counts only when a separator follows it; the keys before it count as the
// line's first characters, whatever follows.
inline constexpr ControlKey kFirstKeyWithSeparator = ControlKey::kBoard_Compile;
inline std::string_view NameOf(ControlKey key) {
  return kControlKeyNames[static_cast<std::size_t>(key)];
}

// The key a line gives: the line begins with the key's exact characters (no key begins
// another, so a line gives at most one).
std::optional<ControlKey> ControlKeyOf(std::string_view line);

// The column (from 1) where the value of a path key starts, after the key and one separator.
inline constexpr std::size_t kSqPathValueColumn = 9;
inline constexpr std::size_t kFidoPathValueColumn = 11;
// A Blq_ID line is taken only at exactly this length.
inline constexpr std::size_t kBlqIdLineLength = 9;

// What one control-file line did to the settings.
struct ControlLineReading {
  std::optional<ControlKey> key;  // none: the line sets nothing
  bool taken = true;              // false: a key's line that the key's rule refuses (Blq_ID)
  bool number_too_large = false;  // the number overflows; the setting stays as it was
};

// Applies one control-file line to the settings, by the rule of the key it begins with.
ControlLineReading ApplyControlLine(std::string_view line, Settings& settings);

// The level offsets below 1 become 0, as the last step of reading the control file.
void NormaliseOffsets(Settings& settings);

// Reads KALDRA.CTL into the settings, or shows its message and ends the program when the file
// is missing or empty. The file stays open; the driver closes it.
void ReadControlFile(Console& console, FileSteps& steps, InputTextFile& file, Settings& settings,
                     const std::string& name = std::string(kControlFileName),
                     LineEnds ends = LineEnds::kDos);

// Settles the names of the Squish configuration and the description list.
void ApplyFileDefaults(Settings& settings);

}  // namespace kaldra
