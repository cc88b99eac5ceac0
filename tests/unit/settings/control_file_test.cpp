/*
 * Checks how a control file's lines become settings, at two depths, and how the command tail
 * becomes switches. ApplyControlLine is called directly on fresh Settings to see what one line
 * does, and SettingOf picks the field to compare. Read goes the longer way: it writes KALDRA.CTL
 * into a scratch directory, runs ReadControlFile there and then ApplyFileDefaults, so its results
 * already hold the defaults and the corrected offsets. The same line can therefore have two
 * expected values: "O_Enter -3" leaves -3 in the first and 0 in the second.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "fake_console.h"
#include "maximus/area_block.h"
#include "program.h"
#include "scratch_dir.h"
#include "settings/settings.h"

namespace kaldra::testing {
namespace {

// The settings a control file of these lines gives, read the way a run reads it.
Settings Read(std::initializer_list<std::string_view> lines) {
  // The locals are destroyed in reverse order: the run first, then the directory change, then the
  // scratch directory.
  ScratchDir dir;
  dir.Write("KALDRA.CTL", DosLines(lines));
  ChangeDir in(dir.Path());
  TestRun t;
  t.run.errors.Install();
  ReadControlFile(t.run.console, t.run.steps, t.run.control_file, t.run.settings);
  // This step fills in the default file names and brings offsets below 1 to 0; without it an empty
  // SQ_Path would not show up as SQUISH.CFG in SquishConfigFile.
  ApplyFileDefaults(t.run.settings);
  // This has to be an EXPECT: an ASSERT returns without a value, which does not compile in a
  // function that returns Settings.
  EXPECT_EQ(t.Row(1), "   LEYENDO CONFIGURACION");
  return t.run.settings;
}

// The setting a key's line changes, as text: numbers as the shortest text that reads back,
// the Blq_ID marks as "open|close"; the keys that change nothing give "".
std::string SettingOf(ControlKey key, const Settings& s) {
  // A stream writes floats with six significant digits by default and drops trailing zeros, so 1.5
  // gives "1.5" and 10 gives "10".
  const auto number = [](float value) {
    std::ostringstream text;
    text << value;
    return text.str();
  };
  // With no default label, the compiler can warn when a new ControlKey has no case here.
  switch (key) {
    case ControlKey::kAddress:
      return s.Address;
    case ControlKey::kBBS_Name:
      return s.BBS_Name;
    case ControlKey::kSQ_Path:
      return s.SQ_Path;
    case ControlKey::kFido_Path:
      return s.Fido_Path;
    case ControlKey::kO_Enter:
      return number(s.O_Enter);
    case ControlKey::kO_Upload:
      return number(s.O_Upload);
    case ControlKey::kO_Reply:
      return number(s.O_Reply);
    case ControlKey::kStyle:
      return s.Style;
    case ControlKey::kBlq_ID:
      return s.BlqOpen + "|" + s.BlqClose;
    case ControlKey::kRenum:
      return s.Renum;
    case ControlKey::kBoard_Compile:
      return s.Board_Compile;
    case ControlKey::kBoard_Path:
      return s.Board_Path;
    case ControlKey::kBoard_Wait:
      return number(s.Board_Wait);
    case ControlKey::kLog_File:
      return s.Log_File;
    case ControlKey::kACS:
      return s.ACS;
    case ControlKey::kArea_Division:
      return std::to_string(s.Area_Division.size()) + " rules";
    case ControlKey::kUnix_Board:
    case ControlKey::kRead_Words:
      return "";
  }
  return "";
}

// Each key's rule on one line, applied to fresh settings: the key the line gives, whether the
// rule took it, whether its number overflowed, and what the setting became.
TEST(ApplyControlLine, EachKeysRuleOnOneLine) {
  using K = ControlKey;
  // The last two members have defaults, so a row names them only when the line is refused or its
  // number overflows.
  const struct {
    std::string_view line;
    std::optional<ControlKey> key;
    std::string setting;
    bool taken = true;
    bool too_large = false;
  } cases[] = {
      {"Address 2:341/5", K::kAddress, "2:341/5"},
      {"Address=2:341/5", K::kAddress, "2:341/5"},
      {"AddressBook x", K::kAddress, "ook x"},
      {"Address", K::kAddress, ""},
      {"address 2:341/5", std::nullopt, ""},
      {" Address 2:341/5", std::nullopt, ""},
      {"BBS_Name Nodo Ejemplo", K::kBBS_Name, "Nodo Ejemplo"},
      {"SQ_Path C:\\SQUISH\\SQUISH.CFG ; x", K::kSQ_Path, "C:\\SQUISH\\SQUISH.CFG"},
      {"SQ_Path  C:\\SQUISH.CFG", K::kSQ_Path, ""},
      {"Fido_Path D:\\FIDO\\R34.NA\tx", K::kFido_Path, "D:\\FIDO\\R34.NA"},
      {"ACS Sysop", K::kACS, "Sysop"},
      {"O_Enter 1.5", K::kO_Enter, "1.5"},
      {"O_Enter -3", K::kO_Enter, "-3"},  // brought to 0 only at the end of the file
      {"O_Enter2", K::kO_Enter, "2"},
      {"O_Enter 1e39", K::kO_Enter, "0", true, true},
      {"O_Upload 2", K::kO_Upload, "2"},
      {"O_Reply 3", K::kO_Reply, "3"},
      {"Style Squish Echo", K::kStyle, "Style Squish Echo"},
      {"Blq_ID []", K::kBlq_ID, "[|] "},
      {"Blq_ID [] ", K::kBlq_ID, "|", false},
      {"Blq_ID [", K::kBlq_ID, "|", false},
      {"Renum Max 100", K::kRenum, "Renum Max 100"},
      {"Unix_Board Yes", K::kUnix_Board, ""},
      {"Read_Words Yes", K::kRead_Words, ""},
      {"Board_Compile silt msgarea", K::kBoard_Compile, "silt msgarea"},
      {"Board_Compile", std::nullopt, ""},  // these keys need a separator after them
      {"Board_CompileX silt", std::nullopt, ""},
      {"Board_Path\t/srv/bbs", K::kBoard_Path, "/srv/bbs"},
      {"Board_Wait 5", K::kBoard_Wait, "5"},
      {"Board_Wait 1e39", K::kBoard_Wait, "10", true, true},
      {"Log_File kaldra.log", K::kLog_File, "kaldra.log"},
  };
  for (const auto& c : cases) {
    // A line that is refused or overflows leaves these fresh values: "|" for the two empty marks,
    // "0" for O_Enter, "10" for Board_Wait.
    Settings settings;
    const ControlLineReading reading = ApplyControlLine(c.line, settings);
    EXPECT_EQ(reading.key, c.key) << c.line;
    EXPECT_EQ(reading.taken, c.taken) << c.line;
    EXPECT_EQ(reading.number_too_large, c.too_large) << c.line;
    // Without a key there is no field to look at, and c.key must not be dereferenced.
    if (c.key) {
      EXPECT_EQ(SettingOf(*c.key, settings), c.setting) << c.line;
    }
  }
}

// The key's seven letters and one more character are dropped, whatever that character is:
// "AddressBook x" loses "AddressB" and leaves "ook x", and a second blank stays in the value.
// kUnset tells an ignored line from one that set an empty value.
TEST(ControlFile, TextValuesFollowTheKeyAndOneSeparator) {
  const struct {
    const char* line;
    std::string address;
  } cases[] = {
      {"Address 2:341/5", "2:341/5"},
      {"Address=2:341/5", "2:341/5"},
      {"Address  2:341/5", " 2:341/5"},
      {"Address 2:341/5   ", "2:341/5   "},
      {"Address", ""},  // the key alone: an empty value
      {"Address ", ""},
      {"address 2:341/5", kUnset},   // another case: ignored
      {" Address 2:341/5", kUnset},  // not in column 1: ignored
      {"AddressBook x", "ook x"},    // a line that begins with the key counts as it
  };
  for (const auto& c : cases) EXPECT_EQ(Read({c.line}).Address, c.address) << c.line;
  EXPECT_EQ(Read({"BBS_Name"}).BBS_Name, "");
  EXPECT_EQ(Read({"BBS_Name Nodo Ejemplo"}).BBS_Name, "Nodo Ejemplo");
  EXPECT_EQ(Read({"Address 1:1/1", "Address 2:2/2"}).Address, "2:2/2");  // the last one wins
}

// One separator after the key is skipped and the next one ends the value. With two blanks the
// second ends it at once, so the value is empty and the default name takes its place.
TEST(ControlFile, PathValuesEndAtTheirFirstSeparator) {
  const struct {
    const char* line;
    std::string squish_file;
  } cases[] = {
      {"SQ_Path C:\\SQUISH\\SQUISH.CFG", "C:\\SQUISH\\SQUISH.CFG"},
      {"SQ_Path C:\\SQUISH\\SQUISH.CFG ; el de siempre", "C:\\SQUISH\\SQUISH.CFG"},
      {"SQ_Path\t/etc/fido/squish.cfg\tx", "/etc/fido/squish.cfg"},
      {"SQ_Path  C:\\SQUISH.CFG", "SQUISH.CFG"},  // two blanks: empty value, the default
      {"SQ_Path", "SQUISH.CFG"},
      // 33 characters fit; a longer value runs on to its first separator.
      {"SQ_Path 123456789012345678901234567890123", "123456789012345678901234567890123"},
      {"SQ_Path /srv/fidonet/configuracion/squish/squish.cfg x",
       "/srv/fidonet/configuracion/squish/squish.cfg"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read({c.line}).SquishConfigFile, c.squish_file) << c.line;
  EXPECT_EQ(Read({"; nada"}).DescriptionListFile, "BACKBONE.NA");
  EXPECT_EQ(Read({"Fido_Path D:\\FIDO\\R34.NA"}).DescriptionListFile, "D:\\FIDO\\R34.NA");
  EXPECT_EQ(Read({"Fido_Path 12345678901234567890123456789"}).DescriptionListFile,
            "12345678901234567890123456789");
}

// Number keys skip no separator character, so "O_Enter2" gives 2, and blanks inside the number are
// passed over, so "1 2" reads as 12. Values from 1 up keep their fraction: 1.5 stays 1.5, while
// 0.5 becomes 0. 1e39 is beyond the largest float, about 3.4e38.
TEST(ControlFile, OffsetsAreNumbersAndBelowOneBecomeZero) {
  const struct {
    const char* line;
    float value;
  } cases[] = {{"O_Enter 1", 1},      {"O_Enter2", 2}, {"O_Enter -3", 0},  {"O_Enter 0.5", 0},
               {"O_Enter 1.5", 1.5f}, {"O_Enter", 0},  {"O_Enter abc", 0}, {"O_Enter 1 2", 12},
               {"O_Enter 1e39", 0}};  // overflow: the step is skipped
  for (const auto& c : cases) EXPECT_EQ(Read({c.line}).O_Enter, c.value) << c.line;
  const Settings s = Read({"O_Upload 2", "O_Reply 3"});
  EXPECT_EQ(s.O_Upload, 2);
  EXPECT_EQ(s.O_Reply, 3);
  EXPECT_EQ(Read({"O_Enter 4", "O_Enter 1e39"}).O_Enter, 4);  // an overflow keeps the old value
}

// The nine are the six of "Blq_ID", a separator and the two marks: the eighth character opens, the
// ninth closes and gets a blank after it. "Blq_ID [] " has ten characters and "Blq_ID [" eight, so
// neither is taken.
TEST(ControlFile, BlqIdNeedsExactlyNineCharacters) {
  const Settings s = Read({"Blq_ID []"});
  EXPECT_EQ(s.BlqOpen, "[");
  EXPECT_EQ(s.BlqClose, "] ");
  for (const char* line : {"Blq_ID [] ", "Blq_ID [", "Blq_ID"}) {
    EXPECT_EQ(Read({line}).BlqOpen, "") << line;
  }
  EXPECT_EQ(Read({"Blq_ID <>", "Blq_ID [] "}).BlqOpen, "<");  // a wrong one leaves the marks
}

// The stored value includes the key itself, unlike the ACS value, and a later Renum line replaces
// the earlier one.
TEST(ControlFile, StyleAndRenumAreWholeLines) {
  const Settings s = Read({"Style Squish Echo", "Renum Max 100", "Renum Days 60", "ACS Sysop"});
  EXPECT_EQ(s.Style, "Style Squish Echo");
  EXPECT_EQ(s.Renum, "Renum Days 60");
  EXPECT_EQ(Read({"; nada"}).Style, kUnset);
}

TEST(ControlFile, StyleGoesIntoEveryAreaBlock) {
  ScratchDir dir;
  dir.Write("KALDRA.CTL", DosLines({"Style Squish Echo"}));
  ChangeDir in(dir.Path());
  TestRun t;
  t.run.errors.Install();
  ReadControlFile(t.run.console, t.run.steps, t.run.control_file, t.run.settings);
  ApplyRunDefaults(t.run);
  AreaBlock block;
  // The area record is empty, so the style line can only have come from the settings.
  BuildAreaBlock(AreaRecord{}, {t.run.settings, t.run.privilege_names}, block);
  EXPECT_EQ(block.StyleLine, "Style Squish Echo");
}

TEST(ControlFile, MissingOrEmptyFileEndsWithItsMessage) {
  // nullptr stands for no file at all. Ctrl-Z ends the text, so the Address line after it is never
  // seen. The literal is split because "A" and "d" are hex digits and would otherwise be read as
  // part of the \x1a escape.
  for (const char* content : {static_cast<const char*>(nullptr), "", "\x1a",
                              "\x1a"
                              "Address x\r\n"}) {
    ScratchDir dir;
    if (content) dir.Write("KALDRA.CTL", content);
    ChangeDir in(dir.Path());
    TestRun t;
    // Puts text on row 1, so that finding the row empty later proves the clearing.
    t.console.Write("before");
    // Ends runs the step and gives the exit code it stopped the run with.
    EXPECT_EQ(t.Ends([](kaldra::Run& run) {
      ReadControlFile(run.console, run.steps, run.control_file, run.settings);
    }),
              kExitInputStopped);
    EXPECT_EQ(t.Row(1), "");  // the screen was cleared
    EXPECT_EQ(t.Row(12), std::string(24, ' ') + "FALTA EL FICHERO DE CONFIGURACION");
    EXPECT_FALSE(t.run.control_file.IsOpen());
  }
}

TEST(Switches, FoundAnywhereInTheCapitalisedTail) {
  const struct {
    const char* tail;
    bool i, d, f, help;
  } cases[] = {
      {"", false, false, false, false},      {"-d", false, true, false, false},
      {"/D", false, false, false, false},    {"-IDF", true, false, false, false},
      {"-ID", true, false, false, false},    {"-I -D", true, true, false, false},
      {"-I-D", true, true, false, false},    {"X-FY", false, false, true, false},
      {"-D ?", false, true, false, true},    {"  -f", false, false, true, false},
      {"-i\r-D", true, false, false, false},  // the tail ends at a CR
  };
  for (const auto& c : cases) {
    // Fresh switches for each tail, since ParseSwitches reports through them and its return value
    // tells only help from run.
    Switches s;
    const Request request = ParseSwitches(c.tail, s);
    EXPECT_EQ(s.PrefixGroupName, c.i) << c.tail;
    EXPECT_EQ(s.UseDescriptions, c.d) << c.tail;
    EXPECT_EQ(s.WriteTitleList, c.f) << c.tail;
    EXPECT_EQ(request == Request::kHelp, c.help) << c.tail;
  }
  Switches s;
  // The length of 5 is needed: built from the pointer alone, the view would end at the NUL and
  // "-F" would never reach the parser.
  EXPECT_EQ(ParseSwitches(std::string_view("-D\0-F", 5), s), Request::kRun);
  EXPECT_FALSE(s.WriteTitleList);  // and at a NUL
}

}  // namespace
}  // namespace kaldra::testing
