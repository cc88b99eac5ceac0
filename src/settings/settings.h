// The switches of the command line and the settings of the control file KALDRA.CTL.
#pragma once

#include <string>
#include <string_view>

namespace kaldra {

struct Run;
class ErrorRecovery;

// The three switches; each stays false unless it occurs in the command tail.
struct Switches {
  bool PrefixGroupName = false;  // -I: the division name in front of descriptions
  bool UseDescriptions = false;  // -D: the description pass after the first pass
  bool WriteTitleList = false;   // -F: TITULOS.NA during the description pass
};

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
  // Settled by ApplyFileDefaults.
  std::string SquishConfigFile = kUnset;
  std::string DescriptionListFile = kUnset;
};

// A text setting is unset when it holds blanks only (the empty text included).
bool IsUnset(std::string_view value);

// What the command line asks for.
enum class Request { kRun, kHelp };

// Recognises the switches in the command tail (leading blanks dropped, letters a to z made
// capitals, cut at the first NUL or CR) and says whether the help was asked for.
Request ParseSwitches(std::string_view command_tail, Switches& switches);

// The command tail from the program's arguments, as the shell would have handed it over.
std::string CommandTail(int argc, const char* const* argv);

// The eleven lines of the help, as code page 850 text.
extern const char* const kHelpLines[11];

// Writes the help text from row 1, column 1.
void ShowHelp(Run& run);

// Reads KALDRA.CTL into the settings, or ends the run when the file is missing or empty.
void ReadControlFile(Run& run);

// Applies one control-file line to the settings: every key test, in order. A number that
// overflows leaves its setting as it was.
void ApplyControlLine(std::string_view line, Settings& settings, ErrorRecovery& errors);

// Settles the Squish configuration and description list names and the block's style line.
void ApplyFileDefaults(Run& run);

}  // namespace kaldra
