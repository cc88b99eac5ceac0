/*
 * Reads the control file line by line, building the settings the run would have and reporting
 * lines that are ignored, overridden or likely to surprise. CheckControlFile comes first: it feeds
 * each line to a ControlLineCheck, which fills the ControlFileFacts with the settings and the line
 * each key was last taken from. CheckSettingsInUse and CheckDivisionRules take these facts later,
 * once the Squish configuration and the division list are known, because only then is it clear
 * whether a missing value matters or a named division exists. All findings go to the report in the
 * shared CheckState.
 */
#include "check/control_file_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "base/words.h"
#include "check/check_state.h"
#include "check/division_list_check.h"
#include "check/input_file.h"
#include "check/squish_config_check.h"
#include "maximus/area_block.h"
#include "settings/board_mode.h"
#include "settings/command_line.h"
#include "settings/compile_rules.h"
#include "settings/privilege_names.h"

namespace kaldra {
namespace {

std::size_t Index(ControlKey key) { return static_cast<std::size_t>(key); }

// Letters are ASCII only, whatever the locale; a digit or an underscore after a key does not count
// as a longer word.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The key a line the run ignores was probably meant to give: the key's letters in any case,
// perhaps after blanks, and not the start of a longer word.
std::optional<ControlKey> KeyMeant(std::string_view line, std::size_t& lead) {
  // `lead` is set even when no key is found. For "  style Echo" it becomes 2 and the key is Style;
  // "styles" gives nothing, because a letter follows the key.
  lead = 0;
  while (lead < line.size() && IsSeparator(line[lead])) ++lead;
  const std::string_view rest = line.substr(lead);
  for (std::size_t i = 0; i < kControlKeys; ++i) {
    const std::string_view key = kControlKeyNames[i];
    if (rest.size() < key.size() || ToCapitals(rest.substr(0, key.size())) != ToCapitals(key))
      continue;
    if (rest.size() > key.size() && IsLetter(rest[key.size()])) continue;
    // The index is cast straight to the key, so kControlKeyNames has to stay in the order of the
    // ControlKey values.
    return static_cast<ControlKey>(i);
  }
  return std::nullopt;
}

// Covers just the keys whose value is one text; any other key gives an empty view. The view points
// into `settings` and must not outlive it.
std::string_view FieldOf(const Settings& settings, ControlKey key) {
  switch (key) {
    case ControlKey::kAddress:
      return settings.Address;
    case ControlKey::kBBS_Name:
      return settings.BBS_Name;
    case ControlKey::kSQ_Path:
      return settings.SQ_Path;
    case ControlKey::kFido_Path:
      return settings.Fido_Path;
    default:
      return {};
  }
}

float NumberOf(const Settings& settings, ControlKey key) {
  switch (key) {
    case ControlKey::kO_Enter:
      return settings.O_Enter;
    case ControlKey::kO_Upload:
      return settings.O_Upload;
    // O_Reply is the default branch, so a key that is no offset would read as O_Reply; Line calls
    // this for the three offset keys only.
    default:
      return settings.O_Reply;
  }
}

// Checks one line at a time and has to get the lines in file order, since both the settings and
// the warnings about repeated keys depend on what came before.
class ControlLineCheck {
 public:
  ControlLineCheck(CheckState& state, ControlFileFacts& facts, const std::string& name,
                   const CommandLine& command_line)
      : state_(state), facts_(facts), name_(name), command_line_(command_line) {}

  void Line(const std::string& line, long number) {
    number_ = number;
    // What the line does to the run's settings, and the value it alone gives.
    ApplyControlLine(line, facts_.settings);
    Settings given;
    const ControlLineReading reading = ApplyControlLine(line, given);
    const std::optional<ControlKey> key = reading.key;
    if (!key) {
      // An ignored line returns before `key_lines` is touched, so it never counts as giving a key.
      Ignored(line);
      return;
    }
    const std::string_view name = NameOf(*key);
    // The key needs no separator after it to be recognised: "StyleX Echo" is taken as a Style
    // line, and the letter X right after the key brings the warning. Blq_ID is left out because
    // BlqId has its own rule for the form of that line.
    if (line.size() > name.size() && IsLetter(line[name.size()]) && *key != ControlKey::kBlq_ID) {
      Add(Severity::kWarning, "the line begins with the key " + std::string(name) +
                                  ", so the run takes it as the " + std::string(name) +
                                  " line although its first word is " +
                                  Quoted(WordsOf(line).front().text));
    }
    switch (*key) {
      case ControlKey::kAddress:
      case ControlKey::kBBS_Name:
        Text(*key, FieldOf(given, *key));
        break;
      case ControlKey::kSQ_Path:
        Path(line, *key, given.SQ_Path, kSqPathValueColumn, "SQUISH.CFG");
        break;
      case ControlKey::kFido_Path:
        Path(line, *key, given.Fido_Path, kFidoPathValueColumn, "BACKBONE.NA");
        break;
      case ControlKey::kACS:
        // The level has an effect only when the configuration is read by words. A value that names
        // no privilege still gives some level through AcsLevel, so the note shows that level and
        // says the name was not found.
        if (state_.mode.read_words) {
          Add(Severity::kNote,
              "read by words, the areas outside every division get the level " +
                  state_.privilege_names.NameOf(AcsLevel(given.ACS, state_.privilege_names)) +
                  (FindDivisionLevel(given.ACS, state_.privilege_names).position
                       ? std::string()
                       : std::string(" (the value names no privilege)")));
        } else {
          Add(Severity::kNote,
              "ACS is accepted but has no effect in the default reading: the ACS lines of the "
              "areas come from the division levels");
        }
        break;
      case ControlKey::kO_Enter:
      case ControlKey::kO_Upload:
      case ControlKey::kO_Reply:
        Offset(line, *key, NumberOf(given, *key));
        break;
      case ControlKey::kBlq_ID:
        // Returning here, not breaking, keeps a refused line out of `key_lines`, so the earlier
        // line that still supplies the marks stays on record.
        if (!BlqId(line, reading.taken)) return;
        break;
      case ControlKey::kUnix_Board:
      case ControlKey::kRead_Words:
        Mode(line, *key);
        break;
      case ControlKey::kStyle:
      case ControlKey::kRenum:
        break;
      case ControlKey::kBoard_Compile: {
        // The command is judged by the facts of the control file, those of its folder and the
        // user, not by its text. A refusal still ends in a break, so the line is recorded and a
        // second Board_Compile line is noticed as usual.
        const std::string refused = WhyTheCommandIsRefused(
            state_.files.Facts(name_), state_.files.Facts(FolderOf(name_)), state_.files.User());
        if (!refused.empty()) {
          Add(Severity::kError,
              "the run refuses to run this command, as cron refuses a crontab "
              "others can write: " +
                  refused + "; the compile stays owed and the run ends with status 5");
          break;
        }
        Add(Severity::kNote,
            "after a run that replaces MSGAREA.PRO (or while a compile is owed) "
            "the run has /bin/sh run " +
                Quoted(given.Board_Compile) + " in Board_Path, once no caller is on line");
        break;
      }
      case ControlKey::kBoard_Path:
        Add(Severity::kNote,
            "the board's folder, where Maximus marks each node on line with an "
            "active*.bbs file: " +
                Quoted(given.Board_Path));
        break;
      case ControlKey::kBoard_Wait:
        Add(Severity::kNote, "the compile waits up to " +
                                 Quoted(TrimSeparators(line.substr(NameOf(*key).size()))) +
                                 " minutes while a caller is on line, then stays owed");
        break;
      case ControlKey::kLog_File:
        Add(Severity::kNote,
            "each run appends what it did to " + Quoted(given.Log_File) + "; --check writes none");
        break;
      case ControlKey::kArea_Division:
        // Recorded in either reading, in step with the rules in `settings.Area_Division`:
        // CheckDivisionRules pairs the two lists by index.
        facts_.division_rule_lines.push_back(number_);
        if (!state_.mode.read_words) {
          Add(Severity::kNote,
              "the default reading passes over Area_Division lines: they place areas only when "
              "the configuration is read by words (--words, --unix)");
        } else if (given.Area_Division.front().patterns.empty()) {
          Add(Severity::kWarning, "this Area_Division line has no pattern: it places no area");
        }
        break;
    }
    long& last = facts_.key_lines[Index(*key)];
    // Area_Division lines add up instead of replacing each other, and outside the reading by words
    // an ACS line has no effect to lose, so neither is called a repeat.
    const bool counts_once =
        *key != ControlKey::kArea_Division && (*key != ControlKey::kACS || state_.mode.read_words);
    if (last != 0 && counts_once) {
      state_.report.Add(facts_.file, last, Severity::kWarning,
                        std::string(name) + " is given again on line " + std::to_string(number_) +
                            ", and the last line wins: this one has no effect");
    }
    last = number_;
  }

 private:
  void Add(Severity severity, std::string text) {
    state_.report.Add(facts_.file, number_, severity, std::move(text));
  }

  // Unix_Board and Read_Words: what the line makes of the board, and whether the command line
  // says otherwise.
  void Mode(std::string_view line, ControlKey key) {
    const bool unix_key = key == ControlKey::kUnix_Board;
    const std::string_view key_name = unix_key ? kUnixBoardKey : kReadWordsKey;
    const bool value = BoardModeValue(line, key_name);
    const std::optional<bool>& command_line =
        unix_key ? command_line_.unix_board : command_line_.read_words;
    const std::string option = unix_key ? "unix" : "words";
    // An option not given on the command line is an empty optional and overrules nothing. One that
    // agrees with the line is not mentioned, and the line gets its ordinary note.
    if (command_line && *command_line != value) {
      Add(Severity::kNote, std::string(*command_line ? "--" : "--no-") + option +
                               " on the command line wins over this line");
      return;
    }
    if (unix_key) {
      Add(Severity::kNote,
          value ? "a Unix board: the run reads LF lines, reads the Squish configuration and "
                  "the echolist by words and replaces every file it writes whole by a rename"
                : "not a Unix board: the run reads and writes DOS text files");
    } else if (!state_.mode.unix_board) {
      Add(Severity::kNote, value
                               ? "the run reads the Squish configuration and the echolist by words"
                               : "the run reads the Squish configuration and the echolist by "
                                 "their columns");
    }
  }

  void Ignored(std::string_view line) {
    std::size_t lead = 0;
    const std::optional<ControlKey> meant = KeyMeant(line, lead);
    // Lines that resemble no key, ordinary comments among them, pass in silence.
    if (!meant) return;
    const std::string_view name = NameOf(*meant);
    const std::string_view written = line.substr(lead, name.size());
    const std::string after = lead > 0 ? GapInWords(line.substr(0, lead)) : "";
    // Equal spelling leaves the blanks in front as the fault: "  Style Echo" ends here, while
    // "style Echo" goes to the other branch, which also names the blanks if there are any.
    if (written == name) {
      Add(Severity::kWarning, "the key " + std::string(name) + " stands after " + after +
                                  ": the run ignores the line, keys must start in column 1");
    } else {
      Add(Severity::kWarning,
          Quoted(written) + " is not the key " + std::string(name) +
              " (keys are case-sensitive): the run ignores the line" +
              (lead > 0 ? ", which also starts after " + after : std::string()));
    }
  }

  // Address and BBS_Name: the rest of the line after the key and one separator, unchanged.
  void Text(ControlKey key, std::string_view value) {
    if (value.empty()) return;  // settled once the areas are known
    // Just one separator is skipped after the key, so "BBS_Name" followed by two blanks and
    // "Board" gives the value " Board".
    if (value.front() == ' ') {
      Add(Severity::kWarning, "the value begins with a blank: only the one character after " +
                                  std::string(NameOf(key)) + " is skipped, so the run takes " +
                                  Quoted(value));
    }
    // Only the address is checked for blanks at its end, because the origin line goes on after it
    // and they would show inside that line.
    if (key == ControlKey::kAddress && value.back() == ' ' && !IsUnset(value)) {
      std::size_t blanks = 0;
      while (blanks < value.size() && value[value.size() - 1 - blanks] == ' ') ++blanks;
      Add(Severity::kWarning, "the address ends in " +
                                  Counted(static_cast<long>(blanks), "blank", "blanks") +
                                  ", which stay part of it: the origin lines read " +
                                  Quoted(OriginLineWith(value, "")));
    }
  }

  // SQ_Path and Fido_Path: one separator after the key, the value up to the next separator.
  void Path(std::string_view line, ControlKey key, std::string_view value, std::size_t start,
            const char* fallback) {
    const std::string name(NameOf(key));
    if (IsUnset(value)) {
      Add(Severity::kWarning, "the " + name +
                                  " value is empty (it must follow the key after exactly one "
                                  "separator): the run reads " +
                                  fallback);
      return;
    }
    // `start` is a column counted from 1, and `end` is the index just past the value. A value of 9
    // characters in column 9 fills the indexes 8 to 16, and end is 9 - 1 + 9 = 17.
    const std::size_t end = start - 1 + value.size();
    const std::string_view rest =
        TrimSeparators(end < line.size() ? line.substr(end) : std::string_view{});
    // Text that begins with one of these signs is taken as a comment after the value and needs no
    // warning.
    if (rest.empty() || rest.front() == ';' || rest.front() == '#' || rest.front() == '%') return;
    Add(Severity::kWarning, "the " + name + " value ends at the first blank: the run opens " +
                                Quoted(value) + ", and " + Quoted(rest) +
                                " after it is not part of the name");
  }

  void Offset(std::string_view line, ControlKey key, float value) {
    const std::string_view text = line.substr(NameOf(key).size());
    // Looks for a digit in the text because a value of 0 alone cannot tell a missing number from a
    // written 0.
    if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Add(Severity::kWarning,
          "no number after " + std::string(NameOf(key)) + ": the run adds 0 levels");
    } else if (value < 1 && value != 0) {
      Add(Severity::kWarning,
          "the offset " + Quoted(TrimSeparators(text)) + " is below 1, so the run adds 0 levels");
    }
  }

  // Whether the run takes the line; a line of another length leaves the marks as they were.
  bool BlqId(std::string_view line, bool taken) {
    if (taken) {
      // A line that was taken has 9 characters: the key at 0 to 5, the separator at 6, the opening
      // mark at 7 and the closing mark at 8, as in "Blq_ID []".
      if (IsSeparator(line[7])) {
        Add(Severity::kWarning,
            "the opening mark is " + SeparatorInWords(line[7]) +
                ": the description pass (-D) puts no division name in front of the descriptions");
      }
      return true;
    }
    std::size_t blanks = 0;
    while (blanks < line.size() && IsSeparator(line[line.size() - 1 - blanks])) ++blanks;
    // Line has not recorded the refused line, so this is still the last accepted Blq_ID line, or 0
    // when there was none.
    const long earlier = facts_.key_lines[Index(ControlKey::kBlq_ID)];
    Add(Severity::kWarning,
        "a Blq_ID line must be exactly 9 characters (the key, one separator, the opening and the "
        "closing mark); this one has " +
            std::to_string(line.size()) +
            (blanks > 0 && line.size() - blanks <= kBlqIdLineLength
                 ? " (" + Counted(static_cast<long>(blanks), "trailing blank", "trailing blanks") +
                       ")"
                 : std::string()) +
            ": the run ignores it, and " +
            (earlier != 0 ? "the marks of line " + std::to_string(earlier) + " stay"
                          : std::string("there are no marks")));
    return false;
  }

  CheckState& state_;
  ControlFileFacts& facts_;
  const std::string& name_;
  const CommandLine& command_line_;
  // The line being checked, set first in Line; Add reports at this number, so a finding about an
  // earlier line has to go to the report directly.
  long number_ = 0;
};

}  // namespace

ControlFileFacts CheckControlFile(CheckState& state, const std::string& name,
                                  const CommandLine& command_line) {
  ControlFileFacts facts;
  // The file is entered in the report before it is loaded, because even the finding that it is
  // missing needs its id.
  facts.file = state.report.AddFile(name);
  const LoadedFile loaded = state.Load(name);
  if (loaded.state != FileState::kRead) {
    state.report.Add(
        facts.file, 0, Severity::kError,
        loaded.state == FileState::kMissing
            ? "missing: the run shows " + std::string(screen::kControlFileMissing) + " and stops"
            : WhatAFailureDoes(loaded.error_number));
    return facts;
  }
  LineWalk walk(loaded.bytes, state.report, facts.file, state.mode.Ends());
  if (walk.HoldsNoLine()) {
    state.report.Add(facts.file, 0, Severity::kError,
                     "empty (no byte, or a Ctrl-Z first): the run shows " +
                         std::string(screen::kControlFileMissing) + " and stops");
    return facts;
  }
  ControlLineCheck check(state, facts, name, command_line);
  std::string line;
  while (walk.Next(line)) check.Line(line, walk.Number());
  // Both steps wait for the last line, as a later line can still replace an offset or a file name;
  // the defaults then go to what remains unset.
  NormaliseOffsets(facts.settings);
  ApplyFileDefaults(facts.settings);
  // Reached only when the file was loaded and holds at least one line; both failures above return
  // without setting it.
  facts.read = true;
  return facts;
}

void CheckSettingsInUse(CheckState& state, const ControlFileFacts& control,
                        const SquishConfigFacts& squish) {
  const Settings& settings = control.settings;
  const auto note = [&](ControlKey key, const std::string& missing, const std::string& empty) {
    const Place line = control.KeyLine(key);
    state.report.Add(line.file, line.line, Severity::kWarning, line.line == 0 ? missing : empty);
  };
  // Counts just the areas whose origin address comes from the settings. With none of them an unset
  // Address harms no line and is not mentioned.
  const long origins = squish.areas_origin_from_settings;
  if (IsUnset(settings.Address) && origins > 0) {
    const std::string areas = Counted(origins, "area", "areas") + " without -p";
    note(ControlKey::kAddress,
         "no Address line: the origin lines of " + areas +
             " get ten blanks where the board's address goes",
         "the Address value is empty: the origin lines of " + areas + " get no address");
  }
  // Echo and local areas both carry an origin line that ends in the board's name, so here the two
  // counts are added.
  const long with_origin = squish.echo_areas + squish.local_areas;
  if (IsUnset(settings.BBS_Name) && with_origin > 0) {
    const std::string areas = Counted(with_origin, "area", "areas");
    note(ControlKey::kBBS_Name,
         "no BBS_Name line: the origin lines of " + areas +
             " end in ten blanks instead of the board's name",
         "the BBS_Name value is empty: the origin lines of " + areas +
             " end without the board's name");
  }
  // Asks whether a Style line was given, not what it holds; a given line that names no kind of
  // area is reported by CheckAreasForCompiler.
  if (control.KeyLine(ControlKey::kStyle).line == 0 && squish.echo_areas > 0 &&
      !state.mode.read_words) {
    state.report.Add(control.file, 0, Severity::kError,
                     "no Style line: the blocks of " + Counted(squish.echo_areas, "area", "areas") +
                         " get a line of ten blanks where their Style line goes, so Maximus' "
                         "compiler (SILT) makes every one of them a local area");
  }
  if (control.KeyLine(ControlKey::kRenum).line == 0 && squish.areas_renum_from_settings > 0) {
    state.report.Add(
        control.file, 0, Severity::kNote,
        "no Renum line: " + Counted(squish.areas_renum_from_settings, "area", "areas") +
            " without -$m or -$d " + (squish.areas_renum_from_settings == 1 ? "gets" : "get") +
            " a line of ten blanks where the Renum line goes");
  }
  // Needs the option, a missing opening mark and at least one description with a prefix; that
  // first description is quoted as the example.
  if (state.switches.PrefixGroupName && settings.BlqOpen.empty() &&
      !squish.first_prefixed_desc.empty()) {
    state.report.Add(control.file, 0, Severity::kWarning,
                     "no usable Blq_ID line: with -I the division name stands right in front of "
                     "the tag, without marks or a blank (" +
                         Quoted(squish.first_prefixed_desc) + ")");
  }
}

void CheckDivisionRules(CheckState& state, const ControlFileFacts& control,
                        const DivisionListFacts& divisions) {
  // Area_Division lines place areas only in the reading by words, so otherwise an unknown division
  // name changes nothing.
  if (!state.mode.read_words) return;
  const std::vector<DivisionRule>& rules = control.settings.Area_Division;
  // Rule i came from the line at index i. The second bound keeps the lookup inside the shorter
  // list should the two differ in length.
  for (std::size_t i = 0; i < rules.size() && i < control.division_rule_lines.size(); ++i) {
    // A rule without a name has nothing to look up in the division list and is passed over.
    if (rules[i].name.empty() || DivisionNamed(divisions.list, rules[i].name)) continue;
    state.report.Add(control.file, control.division_rule_lines[i], Severity::kError,
                     "no line of " + divisions.name + " opens the division " +
                         Quoted(rules[i].name) +
                         ": this line places no area, and the run shows the name on the screen");
  }
}

}  // namespace kaldra
