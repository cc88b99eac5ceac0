// The check of the control file KALDRA.CTL.
#pragma once

namespace kaldra {

struct CheckState;

// Reads KALDRA.CTL into the check's settings as the run does, and notes which key every
// line gives, lines the run ignores although they look like keys, and values that will not be
// what they seem. False when the file is missing, unreadable or empty: the run stops there.
bool CheckControlFile(CheckState& state);

// After the Squish configuration: settings that the areas use but the control file leaves unset.
void CheckSettingsInUse(CheckState& state);

// After the division list, read by words: an Area_Division line whose name no division line of
// DIVISION.LST gives is an error.
void CheckDivisionRules(CheckState& state);

}  // namespace kaldra
