// What a script sees of a run: its exit status, the one line on standard error of a failed
// end, and what stays on disk, for every way a run can end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// A small board with one division and two areas; the echolist knows one of them.
void WriteBoard(const ScratchDir& dir) {
  dir.Write("KALDRA.CTL", DosLines({"Address 9:999/1", "BBS_Name Nodo Ejemplo", "Style Squish Echo",
                                    "Blq_ID []", "Renum Days 60"}));
  dir.Write("DIVISION.LST", DosLines({"MsgDivisionBegin Iberia Normal . Ecos de la red"}));
  // The first path is ended by a switch and the second by an address, so both forms are read
  // before a case changes the file.
  dir.Write("SQUISH.CFG", DosLines({"NetArea   NETMAIL  D:\\MSG\\NET\\", "%& Iberia",
                                    "EchoArea  AREA.ONE  D:\\MSG\\ONE  -$m500 9:999/2",
                                    "EchoArea  AREA.TWO  D:\\MSG\\TWO  9:999/2"}));
  dir.Write("BACKBONE.NA", DosLines({"AREA.ONE            Charla general"}));
}

// This text lies in MSGAREA.PRO before each run, so a later comparison tells a file left alone
// from a new one.
const char* const kOld = "anterior\r\n";

// One way for a run to end, with what it needs and what it must leave. An empty prepare means the
// board as it was written, and an empty comspec means that the test adds no COMSPEC to the
// environment.
struct Case {
  const char* name;
  std::function<void(const ScratchDir&)> prepare;  // after the board is written
  std::vector<std::string> args;
  std::string keys;     // standard input
  std::string comspec;  // a script in the folder to be COMSPEC, or nothing
  int status;
  // A text that ends in a blank is compared as a beginning only, for a message whose rest depends
  // on the folder or the system.
  std::string err;          // standard error, whole
  bool area_file_replaced;  // MSGAREA.PRO holds a new file, not kOld
};

TEST(ExitStatus, EachEndOfARunHasItsStatusItsLineAndItsFiles) {
  // The last field shows how far a run came. A path without an end stops the first pass, so the
  // old file stays; a missing echolist stops the run after the first pass has put its file in
  // place, so there the old one is gone.
  const std::vector<Case> cases = {
      {"a complete run", nullptr, {"-D", "-F"}, "", "", 0, "", true},
      {"help, long form", nullptr, {"-h"}, "", "", 0, "", false},
      {"missing control file",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.PathOf("KALDRA.CTL")); },
       {},
       "",
       "",
       kExitInputStopped,
       "kaldra: KALDRA.CTL: missing or empty\n",
       false},
      {"missing Squish configuration",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.PathOf("SQUISH.CFG")); },
       {},
       "",
       "",
       kExitInputStopped,
       "kaldra: SQUISH.CFG: missing or empty\n",
       false},
      {"a path without an end",
       [](const ScratchDir& dir) {
         // The path runs to the end of the second line with nothing after it, hence the 2 in the
         // expected message.
         dir.Write("SQUISH.CFG", DosLines({"%&", "EchoArea  AREA.ONE  D:\\MSG\\ONE"}));
       },
       {"-D"},
       "",
       "",
       kExitInputStopped,
       "kaldra: SQUISH.CFG:2: the path has no end\n",
       false},  // the first pass's file never takes its place
      {"the echolist missing under -D",
       [](const ScratchDir& dir) { std::filesystem::remove(dir.PathOf("BACKBONE.NA")); },
       {"-D"},
       "",
       "",
       kExitInputStopped,
       "kaldra: BACKBONE.NA: missing or empty\n",
       true},
      {"a Squish configuration with LF line ends read without --unix",
       [](const ScratchDir& dir) {
         dir.Write("SQUISH.CFG", "EchoArea  AREA.ONE  D:\\MSG\\ONE  -$m500\nEchoArea  B  D:\\B\n");
       },
       {},
       "",
       "",
       kExitInputStopped,
       "kaldra: SQUISH.CFG: LF line ends without a CR, read as one line (a Unix board's files "
       "want --unix)\n",
       false},
      {"Esc at the busy prompt",
       [](const ScratchDir& dir) {
         // The old file has to go first, since a directory cannot be made under a name in use.
         // Creating the area file then fails on each attempt: the x answers the first prompt and
         // asks for another try, and Esc at the second gives up.
         std::filesystem::remove(dir.PathOf("MSGAREA.PRO"));
         dir.MakeDir("MSGAREA.PRO");
       },
       {},
       "x\x1b",
       "",
       kExitGaveUp,
       "kaldra: MSGAREA.PRO: creating: Is a directory\n",
       false},
      {"no key left at the disk-full prompt",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.PathOf("MSGAREA.PRO"));
         // /dev/full can be opened but refuses each write with "No space left on device". With no
         // standard input the first prompt already finds no key.
         std::filesystem::create_symlink("/dev/full", dir.PathOf("MSGAREA.PRO"));
       },
       {},
       "",
       "",
       kExitGaveUp,
       "kaldra: MSGAREA.PRO: writing: No space left on device (no key to answer the prompt)\n",
       false},
      {"a command processor that cannot start",
       nullptr,
       {"-D"},
       "",
       "NOSUCH.EXE",
       kExitNotRecovered,
       "kaldra: starting the command processor ",
       false},
      {"a command processor that renames nothing",
       [](const ScratchDir& dir) {
         // The script reports success without renaming, so the run has to notice from the files
         // that nothing happened. It needs its execute bits, or this would become the case above,
         // a processor that cannot start.
         dir.Write("CMD.SH", "#!/bin/sh\nexit 0\n");
         ::chmod(dir.PathOf("CMD.SH").c_str(), 0755);
       },
       {"-D"},
       "",
       "CMD.SH",
       kExitNotRecovered,
       "kaldra: MSGAREA.PRO: rename: the command processor did not put MSGAREA.DEF in its place; "
       "kaldra renamed it itself\n",
       true},
      {"an unknown long option",
       nullptr,
       {"-D", "--chek"},
       "",
       "",
       kExitUsage,
       "kaldra: unknown option '--chek'; 'kaldra --help' lists the options\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteBoard(dir);
    dir.Write("MSGAREA.PRO", kOld);
    // This comes after the board and the old file are written, because several cases remove or
    // replace one of them.
    if (c.prepare) c.prepare(dir);
    std::vector<std::pair<std::string, std::string>> env;
    // COMSPEC gets the full path inside the scratch folder, so no program of the machine can be
    // started by that name.
    if (!c.comspec.empty()) env.emplace_back("COMSPEC", dir.PathOf(c.comspec));
    const ProcessResult result =
        RunKaldra({.args = c.args, .cwd = dir.Path(), .stdin_bytes = c.keys, .env = env});
    EXPECT_EQ(result.ExitCode(), c.status);
    if (c.err.ends_with(' ')) {
      EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
    } else {
      EXPECT_EQ(result.err, c.err);
    }
    const std::filesystem::path area_file = dir.PathOf("MSGAREA.PRO");
    // is_regular_file follows links, so the link is tested for separately. A directory or the link
    // to /dev/full has no content to compare, and reading that device would never end.
    if (std::filesystem::is_regular_file(area_file) && !std::filesystem::is_symlink(area_file)) {
      EXPECT_EQ(dir.Read("MSGAREA.PRO") != kOld, c.area_file_replaced);
    }
  }
}

TEST(ExitStatus, AnUnknownOptionOrTheHelpTouchesNothing) {
  // Help counts wherever it stands among the switches: before -D, after -I or alone.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--dry-run", "-D"}, {"-h"}, {"--help", "-D"}, {"-I", "--help"}}) {
    ScratchDir dir;
    dir.MakeDir("KALDRA.CTL");  // would start the busy cycle if anything read it
    const ProcessResult result = RunKaldra({.args = args, .cwd = dir.Path()});
    // The unknown option is the first argument in its own case, so this also holds for {"-I",
    // "--help"}, where help comes second.
    const bool help = args[0] != "--dry-run";
    EXPECT_EQ(result.ExitCode(), help ? 0 : kExitUsage) << args[0];
    // Help goes to standard output; a refused option leaves standard output empty.
    EXPECT_EQ(result.out.empty(), !help) << args[0];
    if (help) {
      EXPECT_TRUE(result.out.starts_with("Usage: kaldra")) << result.out;
      EXPECT_NE(result.out.find("Conmutadores soportados."), std::string::npos);
      EXPECT_NE(result.out.find("--unix"), std::string::npos);
      EXPECT_NE(result.out.find("Exit status of a run:"), std::string::npos);
    }
    EXPECT_FALSE(dir.Exists("MSGAREA.PRO")) << args[0];
  }
}

}  // namespace
}  // namespace kaldra::testing
