// The rules of the board's compile on values: which lines are SILT's complaints, which files mark
// a caller on line, whom a command of the control file is trusted from; and the control file's
// keys of the unattended run, read from their lines.
#include "settings/compile_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/control_file.h"

namespace kaldra::testing {
namespace {

// The match depends on case: "Error!" is a complaint, "error in lower case" is not, and an empty
// line is none either.
TEST(CompileRules, TheCompilersComplaintsAreItsErrorWarningUnknownAndFatalLines) {
  const struct {
    const char* line;
    bool complaint;
  } cases[] = {
      {"Error! MSGAREA.PRO(12): Invalid access level", true},
      {"Warning! Origin without an address", true},
      {"Unknown statement `Renum' in MSGAREA.PRO, line 9", true},
      {"Fatal error: cannot open max.prm", true},
      {"SILT  Maximus Configuration Compiler", false},
      {"Compiling message areas...", false},
      {"error in lower case is no form of SILT's", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCompilerComplaint(c.line), c.complaint) << c.line;
}

TEST(CompileRules, ANodeOnLineIsAnActiveBbsFileInAnyCase) {
  // The names keep their own spelling and come back sorted by byte value, not in the order given:
  // capitals sort before small letters, so "ACTIVE1F.BBS" precedes "Active02.Bbs" and both precede
  // "active01.bbs". Something must stand between "active" and ".bbs", and nothing may come before
  // or after the whole, which rules out "active.bbs", "inactive01.bbs" and "active01.bbs.old".
  EXPECT_EQ(NodesOnLine({"max.prm", "active01.bbs", "ACTIVE1F.BBS", "Active02.Bbs", "active.bbs",
                         "inactive01.bbs", "active01.bbs.old", "active01.bb"}),
            (std::vector<std::string>{"ACTIVE1F.BBS", "Active02.Bbs", "active01.bbs"}));
  EXPECT_TRUE(NodesOnLine({}).empty());
}

TEST(CompileRules, ACommandIsTrustedOnlyFromAFileNoOtherUserMayWrite) {
  // Builds the facts by hand, so owners such as root can be tried without real files or the rights
  // to make them.
  const auto facts = [](FileKind kind, unsigned owner, unsigned mode) {
    FileFacts made;
    made.kind = kind;
    made.owner = owner;
    made.mode = mode;
    return made;
  };
  constexpr unsigned kUser = 1000;
  // Mode 0755 gives group and others no write bit, so in the rows that use this folder only the
  // control file can cause a refusal.
  const FileFacts folder = facts(FileKind::kDirectory, kUser, 0755);
  const struct {
    const char* what;
    FileFacts control_file;
    FileFacts folder;
    const char* why;  // empty: trusted
  } cases[] = {
      {"this user's, 0644", facts(FileKind::kRegular, kUser, 0644), folder, ""},
      {"root's, 0600", facts(FileKind::kRegular, 0, 0600), folder, ""},
      {"another user's", facts(FileKind::kRegular, 2000, 0644), folder,
       "the control file belongs to user 2000, not to this user or root"},
      {"group may write", facts(FileKind::kRegular, kUser, 0664), folder,
       "other users may write the control file (mode 0664)"},
      {"anyone may write", facts(FileKind::kRegular, kUser, 0646), folder,
       "other users may write the control file (mode 0646)"},
      {"a folder others may write", facts(FileKind::kRegular, kUser, 0644),
       facts(FileKind::kDirectory, kUser, 01777),
       "other users may write the control file's folder (mode 1777)"},
      {"no plain file", facts(FileKind::kDevice, kUser, 0644), folder,
       "the control file is no plain file"},
  };
  // The write bits for group (0020) and others (0002) decide: 0664 has the first, 0646 the second,
  // 0644 neither. The folder is held to the same rule, and its sticky bit does not excuse it:
  // 01777 is refused. User 0 is accepted as an owner beside kUser. The reason is compared word for
  // word, with the mode in octal.
  for (const auto& c : cases) {
    EXPECT_EQ(WhyTheCommandIsRefused(c.control_file, c.folder, kUser), c.why) << c.what;
  }
}

TEST(CompileRules, EachKeyOfTheUnattendedRunIsItsNameAndASeparator) {
  const struct {
    const char* line;
    std::string compile, path, log;
    float wait;
  } cases[] = {
      {"Board_Compile silt max -am -u", "silt max -am -u", "", "", 10},
      {"Board_Compile  two blanks", " two blanks", "", "", 10},
      {"Board_Compile\tsilt max", "silt max", "", "", 10},
      {"Board_Compiler silt max", "", "", "", 10},  // another word: no key
      {"Board_Compile", "", "", "", 10},            // the name alone: no key
      {"Board_Path /var/max", "", "/var/max", "", 10},
      {"Board_Path /var/max x", "", "/var/max x", "", 10},  // the rest of the line
      {"Board_Wait 2.5", "", "", "", 2.5F},
      {"Board_Wait 0", "", "", "", 0},
      {"Board_Wait", "", "", "", 10},
      {"Log_File /var/log/fido/kaldra.log", "", "", "/var/log/fido/kaldra.log", 10},
      {"log_file x", "", "", "", 10},  // case matters, as for every key
  };
  // Fresh settings for each line make the untouched fields part of the check: a wait of 10 is the
  // default, so it shows that a line such as "Board_Wait" alone changed nothing. The waits 2.5 and
  // 0 are exact in a float, so comparing with == holds.
  for (const auto& c : cases) {
    Settings settings;
    ApplyControlLine(c.line, settings);
    EXPECT_EQ(settings.Board_Compile, c.compile) << c.line;
    EXPECT_EQ(settings.Board_Path, c.path) << c.line;
    EXPECT_EQ(settings.Log_File, c.log) << c.line;
    EXPECT_EQ(settings.Board_Wait, c.wait) << c.line;
  }
}

}  // namespace
}  // namespace kaldra::testing
