// kaldra --check as a gate before the run, through the real binary: the bundled examples pass it
// in both readings, the check reads a board as the run with the same options does, and
// --check --diff shows the change the run then makes to MSGAREA.PRO.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

namespace fs = std::filesystem;

void CopyExample(const std::string& set, const ScratchDir& dir) {
  for (const auto& entry : fs::directory_iterator(std::string(KALDRA_SOURCE_DIR) + "/" + set)) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir.PathOf(entry.path().filename().string()));
  }
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The example sets with the options each is run with.
struct Example {
  const char* set;
  std::vector<std::string> options;
};
const Example kExamples[] = {{"examples", {}}, {"examples/unix", {"--unix"}}};

std::vector<std::string> With(std::vector<std::string> options,
                              std::initializer_list<const char*> more) {
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

TEST(CheckBeforeTheRun, TheBundledExamplesPassTheGateAndKeepTheirRemarksForVerbose) {
  for (const Example& example : kExamples) {
    ScratchDir dir;
    CopyExample(example.set, dir);
    for (const auto& switches : {std::vector<std::string>{}, {"-D", "-F"}, {"-I", "-D", "-F"}}) {
      std::vector<std::string> args = With(example.options, {"--check"});
      args.insert(args.end(), switches.begin(), switches.end());
      const ProcessResult check =
          RunKaldra({.args = args, .cwd = dir.Path(), .env = {{"COMSPEC", "\x01unset"}}});
      EXPECT_EQ(check.ExitCode(), 0) << example.set << "\n" << check.out;
      // Only the summary: the remarks are notes.
      EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 1) << check.out;
      EXPECT_NE(check.out.find(", 0 errors, 0 warnings, "), std::string::npos) << check.out;
    }
    const ProcessResult verbose = RunKaldra(
        {.args = With(example.options, {"--check", "--verbose", "-D", "-F"}), .cwd = dir.Path()});
    EXPECT_EQ(verbose.ExitCode(), 0);
    EXPECT_NE(verbose.out.find(": note: with -D the description pass puts the division name "
                               "between the Blq_ID marks"),
              std::string::npos)
        << verbose.out;
    // The gate of the README: the run follows and ends well.
    const ProcessResult gate = RunProcess(
        "/bin/sh",
        {.args = {"-c", std::string("\"$K\" --check ") +
                            (example.options.empty() ? "" : "--unix ") + "-D -F && \"$K\" " +
                            (example.options.empty() ? "" : "--unix ") + "-D -F"},
         .cwd = dir.Path(),
         .env = {{"K", KaldraBinary()}, {"COMSPEC", "\x01unset"}}});
    EXPECT_EQ(gate.ExitCode(), 0) << gate.out << gate.err;
    EXPECT_TRUE(dir.Exists("TITULOS.NA")) << example.set;
  }
}

TEST(CheckBeforeTheRun, TheCheckCountsWhatTheRunWritesInEachReading) {
  for (const Example& example : kExamples) {
    ScratchDir dir;
    CopyExample(example.set, dir);
    const ProcessResult check =
        RunKaldra({.args = With(example.options, {"--check"}), .cwd = dir.Path()});
    const ProcessResult run = RunKaldra({.args = example.options, .cwd = dir.Path()});
    ASSERT_EQ(run.ExitCode(), 0) << run.out << run.err;
    const std::vector<std::string> lines = LinesOf(dir.Read("MSGAREA.PRO"));
    const auto blocks = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("MsgArea ");
    });
    if (example.options.empty()) {
      EXPECT_NE(check.out.find("summary: 7 echo areas and 1 netmail area, 3 divisions used"),
                std::string::npos)
          << check.out;
      EXPECT_EQ(blocks, 8);
    } else {
      // The passthru areas the screen counts at the end are the ones the check leaves out.
      EXPECT_NE(check.out.find("summary: 7 echo areas and 1 netmail area, 2 local areas, 2 "
                               "passthru areas and 0 lines left out, 3 divisions used"),
                std::string::npos)
          << check.out;
      EXPECT_NE(run.out.find("AREAS DE PASO (-0) SIN BLOQUE: 2   LINEAS NO USADAS: 0"),
                std::string::npos)
          << run.out;
      EXPECT_EQ(blocks, 10);
    }
  }
  // Read by words, the lines the run leaves out are the ones the check counts.
  {
    ScratchDir dir;
    CopyExample("examples", dir);
    dir.Write("SQUISH.CFG", DosLines({"%& Ecos", "EchoArea UNO D:\\MSG\\UNO -$ -$m",
                                      "EchoArea PASO passthrough -0", "EchoArea SOLO",
                                      "Include nada.cfg", "Include mas.cfg", "Include"}));
    dir.Write("mas.cfg", DosLines({"EchoArea DOS D:\\MSG\\DOS -p", "Include SQUISH.CFG"}));
    const ProcessResult check = RunKaldra({.args = {"--check", "--words"}, .cwd = dir.Path()});
    const ProcessResult run = RunKaldra({.args = {"--words"}, .cwd = dir.Path()});
    EXPECT_NE(check.out.find("summary: 2 echo areas and 0 netmail areas, 0 local areas, 1 passthru "
                             "area and 6 lines left out"),
              std::string::npos)
        << check.out;
    EXPECT_NE(run.out.find("AREAS DE PASO (-0) SIN BLOQUE: 1   LINEAS NO USADAS: 6"),
              std::string::npos)
        << run.out;
  }
  // A Unix board's kaldra.ctl is found in small letters without --unix, and its Unix_Board
  // line makes the board a Unix board for both: each says what it says with --unix.
  for (const auto& switches : {std::vector<std::string>{}, {"-D", "-F"}}) {
    ScratchDir plain;
    ScratchDir with_unix;
    CopyExample("examples/unix", plain);
    CopyExample("examples/unix", with_unix);
    const std::vector<std::string> unix_switches = With(switches, {"--unix"});
    const ProcessResult check =
        RunKaldra({.args = With(switches, {"--check"}), .cwd = plain.Path()});
    const ProcessResult check_unix =
        RunKaldra({.args = With(unix_switches, {"--check"}), .cwd = with_unix.Path()});
    EXPECT_EQ(check.ExitCode(), 0) << check.out;
    EXPECT_EQ(check.out, check_unix.out);
    EXPECT_EQ(RunKaldra({.args = switches, .cwd = plain.Path()}).ExitCode(), 0);
    EXPECT_EQ(RunKaldra({.args = unix_switches, .cwd = with_unix.Path()}).ExitCode(), 0);
    for (const char* written : {"MSGAREA.PRO", "TITULOS.NA"}) {
      EXPECT_EQ(plain.Exists(written), with_unix.Exists(written)) << written;
      if (with_unix.Exists(written)) {
        EXPECT_EQ(plain.Read(written), with_unix.Read(written)) << written;
      }
    }
    EXPECT_TRUE(plain.Exists("MSGAREA.PRO"));
    EXPECT_EQ(plain.Read("MSGAREA.PRO").find('\r'), std::string::npos);
  }
}

// Applies a unified diff to the lines it was made from.
std::vector<std::string> Applied(const std::vector<std::string>& before, const std::string& diff) {
  std::vector<std::string> after;
  std::size_t next = 0;  // the first line of `before` not yet taken
  for (const std::string& line : LinesOf(diff)) {
    if (line.starts_with("@@ -")) {
      // "-START,LENGTH" or "-START" (a length of one); an empty range names the line before it.
      const std::string range = line.substr(4, line.find(' ', 4) - 4);
      const std::size_t start = std::stoul(range);
      const std::size_t comma = range.find(',');
      const std::size_t length =
          comma == std::string::npos ? 1 : std::stoul(range.substr(comma + 1));
      const std::size_t lines_before = length == 0 ? start : start - 1;
      while (next < lines_before) after.push_back(before[next++]);
      continue;
    }
    if (line.starts_with("---") || line.starts_with("+++") || line.empty()) continue;
    if (line[0] == ' ') {
      EXPECT_EQ(before[next], line.substr(1));
      after.push_back(before[next++]);
    } else if (line[0] == '-') {
      EXPECT_EQ(before[next], line.substr(1));
      ++next;
    } else if (line[0] == '+') {
      after.push_back(line.substr(1));
    }
  }
  while (next < before.size()) after.push_back(before[next++]);
  return after;
}

// The diff's own lines: its hunks, without the header and the summary.
std::string Hunks(const std::string& out) {
  const std::size_t start = out.find("\n@@ ");
  const std::size_t end = out.find("diff: ");
  if (start == std::string::npos || end == std::string::npos) return {};
  return out.substr(start + 1, end - start - 1);
}

TEST(CheckBeforeTheRun, TheDiffShowsWhatTheRunThenChangesInTheAreaFile) {
  for (const Example& example : kExamples) {
    ScratchDir dir;
    CopyExample(example.set, dir);
    ASSERT_EQ(
        RunKaldra({.args = With(example.options, {"-D", "-F"}), .cwd = dir.Path()}).ExitCode(), 0);
    const std::string before = dir.Read("MSGAREA.PRO");
    // An area added at the end, the first area of the second division removed, and a
    // description changed in the echolist.
    const bool unix_board = !example.options.empty();
    const std::string squish = unix_board ? "squish.cfg" : "SQUISH.CFG";
    const std::string list = unix_board ? "fidonet.na" : "BACKBONE.NA";
    const std::string end = unix_board ? "\n" : "\r\n";
    std::string config = dir.Read(squish);
    config += unix_board ? "EchoArea nueva /var/spool/ftn/echo/nueva -$" + end
                         : "EchoArea  NUEVA  D:\\MSG\\NUEVA  -$m100 " + end;
    const std::string removed = unix_board ? "Include fido.areas" : "EchoArea  FIDONEWS";
    const std::size_t at = config.find(removed);
    ASSERT_NE(at, std::string::npos);
    config.erase(at, config.find('\n', at) + 1 - at);
    dir.Write(squish, config);
    std::string echolist = dir.Read(list);
    const std::size_t text = echolist.find("Charla general de la red 34");
    ASSERT_NE(text, std::string::npos);
    echolist.replace(text, 6, "Tertulia");
    dir.Write(list, echolist);

    const ProcessResult check = RunKaldra(
        {.args = With(example.options, {"--check", "--diff", "-D", "-F"}), .cwd = dir.Path()});
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), before) << "the check wrote MSGAREA.PRO";
    ASSERT_EQ(
        RunKaldra({.args = With(example.options, {"-D", "-F"}), .cwd = dir.Path()}).ExitCode(), 0);
    const std::string after = dir.Read("MSGAREA.PRO");
    EXPECT_EQ(Applied(LinesOf(before), check.out), LinesOf(after)) << check.out;
    EXPECT_NE(check.out.find("+Desc [" + std::string(unix_board ? "Ecos" : "Iberia") +
                             "] Tertulia general de la red 34"),
              std::string::npos)
        << check.out;
    // The one line. The included file of the Unix set brings three areas, and the new area
    // takes the next number of the last division; on the DOS set FIDOTEST moves up.
    EXPECT_NE(check.out.find(unix_board ? "diff: 1 area added, 3 removed, 0 renamed, 1 "
                                          "description changed"
                                        : "diff: 1 area added, 1 removed, 1 renamed, 1 "
                                          "description changed"),
              std::string::npos)
        << check.out;

    // The hunks are the ones diff -u finds between the two files.
    if (!fs::exists("/usr/bin/diff")) continue;
    ScratchDir sides;
    std::string old_side, new_side;
    for (const std::string& line : LinesOf(before)) old_side += line + "\n";
    for (const std::string& line : LinesOf(after)) new_side += line + "\n";
    sides.Write("old", old_side);
    sides.Write("new", new_side);
    const ProcessResult diff =
        RunProcess("/usr/bin/diff", {.args = {"-u", "old", "new"}, .cwd = sides.Path()});
    EXPECT_EQ(Hunks(check.out), Hunks(diff.out + "diff: ")) << check.out << diff.out;
  }
}

}  // namespace
}  // namespace kaldra::testing
