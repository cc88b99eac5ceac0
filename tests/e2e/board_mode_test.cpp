// How a run is told the board's layout, through the real binary: the long options taken out
// before the switch search (an unknown one ends the run before anything is read), the
// Unix_Board and Read_Words keys of KALDRA.CTL in a file of either line ends, the command line
// winning, input names found in any case in every reading (a control file in small letters and
// its Unix_Board line among them) while written files keep their names; and --check reading as
// the run with the same options would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Lines = std::vector<std::string>;

// How the run read the configuration, as its area file shows it.
enum class Reading { kColumns, kWords, kUnix, kNone };

const char* NameOf(Reading reading) {
  switch (reading) {
    case Reading::kColumns:
      return "by columns";
    case Reading::kWords:
      return "by words";
    case Reading::kUnix:
      return "as a Unix board";
    case Reading::kNone:
      return "not at all";
  }
  return "";
}

// The one area "uno" has one blank after EchoArea: by columns its tag starts a letter late.
Reading ReadingOf(const std::string& area_file) {
  if (area_file.find("MsgArea 000001") == std::string::npos) return Reading::kNone;
  if (area_file.find("\nTag uno\nDesc uno\n") != std::string::npos &&
      area_file.find('\r') == std::string::npos) {
    return Reading::kUnix;
  }
  if (area_file.find("\r\nTag uno \r\nDesc uno \r\n") != std::string::npos) return Reading::kWords;
  return Reading::kColumns;
}

// A board whose files have CR LF line ends, except the control file's, given by `ends`.
void WriteBoard(const ScratchDir& dir, const Lines& mode_lines, const std::string& ends) {
  Lines control = {"Address 2:341/27", "BBS_Name Nodo Boreal", "Style Squish Echo", "Renum Days 90",
                   "Blq_ID []"};
  control.insert(control.begin() + 1, mode_lines.begin(), mode_lines.end());
  std::string bytes;
  for (const std::string& line : control) bytes += line + ends;
  dir.Write("KALDRA.CTL", bytes);
  dir.Write("DIVISION.LST", DosLines({"MsgDivisionBegin Ecos Normal . Ecos de la red"}));
  dir.Write("SQUISH.CFG", DosLines({"%& Ecos", "EchoArea uno /msg/uno -$ 2:341/1"}));
  dir.Write("BACKBONE.NA", DosLines({"OTRO                Otra area"}));
}

TEST(BoardMode, TheControlFileKeysWhateverItsLineEndsAndTheCommandLineWinning) {
  const struct {
    Lines keys;
    Lines args;
    Reading reading;
  } cases[] = {
      {{}, {}, Reading::kColumns},
      {{"Unix_Board Yes"}, {}, Reading::kUnix},
      {{"Unix_Board yes"}, {}, Reading::kUnix},
      {{"Unix_Board"}, {}, Reading::kUnix},
      {{"Unix_Board No"}, {}, Reading::kColumns},
      {{"Unix_Board off"}, {}, Reading::kColumns},
      {{"Unix_Board 0"}, {}, Reading::kColumns},
      {{"Unix_Board FALSE"}, {}, Reading::kColumns},
      {{"Unix_Board Yes", "Unix_Board No"}, {}, Reading::kColumns},
      {{"Read_Words Yes"}, {}, Reading::kWords},
      {{"Read_Words"}, {}, Reading::kWords},
      {{"Read_Words No"}, {}, Reading::kColumns},
      {{"Unix_Board Yes"}, {"--no-unix"}, Reading::kColumns},
      {{"Unix_Board Yes", "Read_Words Yes"}, {"--no-unix"}, Reading::kWords},
      {{"Unix_Board No"}, {"--unix"}, Reading::kUnix},
      {{"Read_Words Yes"}, {"--no-words"}, Reading::kColumns},
      {{"Read_Words No"}, {"--words"}, Reading::kWords},
      // A Unix board is always read by words.
      {{"Unix_Board Yes"}, {"--no-words"}, Reading::kUnix},
      {{}, {"--words", "--unix"}, Reading::kUnix},
  };
  for (const char* ends : {"\r\n", "\n"}) {
    for (const auto& c : cases) {
      // A DOS board's control file with LF ends reads as one line: only the Unix cases (and
      // --unix on the command line) make sense of it.
      if (std::string(ends) == "\n" && c.reading != Reading::kUnix) continue;
      std::string trace = std::string(ends == std::string("\n") ? "LF" : "CR LF") + ":";
      for (const std::string& key : c.keys) trace += " [" + key + "]";
      for (const std::string& arg : c.args) trace += " " + arg;
      SCOPED_TRACE(trace);
      ScratchDir dir;
      WriteBoard(dir, c.keys, ends);
      const ProcessResult result = RunKaldra({.args = c.args, .cwd = dir.Path()});
      EXPECT_EQ(result.ExitCode(), 0);
      const std::string area_file = dir.Read("MSGAREA.PRO");
      EXPECT_STREQ(NameOf(ReadingOf(area_file)), NameOf(c.reading)) << area_file;
      // The settings are read without the CR of their line.
      if (c.reading == Reading::kUnix) {
        EXPECT_NE(area_file.find("\nOrigin 2:341/27 2:341/27 Nodo Boreal\n"), std::string::npos)
            << area_file;
      }
    }
  }
}

// A Unix board's kaldra.ctl says Unix_Board itself: the run and --check find it in small
// letters with no --unix on the command line and read the board as a Unix board's; --no-unix
// still wins over the line.
TEST(BoardMode, AControlFileInSmallLettersIsFoundAndItsUnixBoardLineTakesEffect) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  dir.Write("kaldra.ctl", UnixLines({"Unix_Board Yes"}) + dir.Read("kaldra.ctl"));
  const ProcessResult check = RunKaldra({.args = {"--check", "-D", "-F"}, .cwd = dir.Path()});
  EXPECT_EQ(check.out.find("missing"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("summary: 2 echo areas and 1 netmail area, 0 local areas, 1 passthru "
                           "area and 0 lines left out, 1 division used (1 in division.lst)"),
            std::string::npos)
      << check.out;
  const ProcessResult first_pass = RunKaldra({.cwd = dir.Path()});
  EXPECT_EQ(first_pass.ExitCode(), 0) << first_pass.out;
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), SmallUnixBoard::AreaFile(false));
  const ProcessResult run = RunKaldra({.args = {"-D", "-F"}, .cwd = dir.Path()});
  EXPECT_EQ(run.ExitCode(), 0) << run.out;
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), SmallUnixBoard::AreaFile(true));
  EXPECT_EQ(dir.Read("TITULOS.NA"), SmallUnixBoard::TitleList());
  EXPECT_FALSE(dir.Exists("MSGAREA.DEF"));
  // --no-unix: read as a DOS board, whose LF files are one line each.
  const ProcessResult dos = RunKaldra({.args = {"--no-unix"}, .cwd = dir.Path()});
  EXPECT_EQ(dos.ExitCode(), 1) << dos.out;
  EXPECT_NE(dos.err.find("kaldra.ctl: LF line ends without a CR, read as one line"),
            std::string::npos)
      << dos.err;
}

// In every reading an input file missing under the name written is found in any case in its
// folder: the name as written when it exists, else the first other spelling in byte order. The
// run and --check read the same file, and the area file keeps its own name.
TEST(BoardMode, InEveryReadingAnInputNameIsFoundInAnyCaseTheNameAsWrittenFirst) {
  const struct {
    const char* what;
    Lines names;       // files of the Squish configuration; the nth holds n areas
    std::size_t read;  // the one the run and the check read
  } cases[] = {
      {"only small letters", {"squish.cfg"}, 0},
      {"the name as written", {"squish.cfg", "SQUISH.CFG", "Squish.cfg"}, 1},
      {"the first in byte order", {"squish.cfg", "Squish.CFG", "SQUISH.cfg"}, 2},
  };
  const struct {
    Lines args;
    const char* ends;
  } readings[] = {{{}, "\r\n"}, {{"--words"}, "\r\n"}, {{"--unix"}, "\n"}};
  for (const auto& reading : readings) {
    for (const auto& c : cases) {
      std::string trace = c.what;
      for (const std::string& arg : reading.args) trace += " " + arg;
      SCOPED_TRACE(trace);
      ScratchDir dir;
      WriteBoard(dir, {}, reading.ends);
      std::filesystem::remove(dir.PathOf("SQUISH.CFG"));
      for (std::size_t i = 0; i < c.names.size(); ++i) {
        std::string bytes = std::string("%& Ecos") + reading.ends;
        for (std::size_t area = 0; area <= i; ++area) {
          bytes += "EchoArea  F" + std::to_string(i) + "A" + std::to_string(area) +
                   "  D:\\MSG\\AREA  -$m500" + reading.ends;
        }
        dir.Write(c.names[i], bytes);
      }
      const std::size_t areas = c.read + 1;
      Lines check_args = reading.args;
      check_args.push_back("--check");
      const ProcessResult check = RunKaldra({.args = check_args, .cwd = dir.Path()});
      EXPECT_NE(check.out.find("summary: " + std::to_string(areas) +
                               (areas == 1 ? " echo area and" : " echo areas and")),
                std::string::npos)
          << check.out;
      EXPECT_EQ(check.out.find("missing"), std::string::npos) << check.out;
      const ProcessResult run = RunKaldra({.args = reading.args, .cwd = dir.Path()});
      EXPECT_EQ(run.ExitCode(), 0) << run.out;
      const std::string area_file = dir.Read("MSGAREA.PRO");
      EXPECT_NE(area_file.find("Tag F" + std::to_string(c.read) + "A" + std::to_string(c.read)),
                std::string::npos)
          << area_file;
      std::size_t blocks = 0;
      for (std::size_t at = 0; (at = area_file.find("End MsgArea", at)) != std::string::npos;
           ++at) {
        ++blocks;
      }
      EXPECT_EQ(blocks, areas) << area_file;
      EXPECT_FALSE(dir.Exists("msgarea.pro"));
    }
  }
}

TEST(BoardMode, AUnixBoardFindsItsFilesInAnyCaseAndWritesItsOwnUnderTheirNames) {
  ScratchDir dir;
  SmallUnixBoard::Write(dir);
  // Named as the control file's defaults name them, in capitals, while the board's files are
  // in small letters.
  dir.Write("kaldra.ctl", UnixLines({"Unix_Board Yes", "Address 2:341/27", "BBS_Name Nodo Boreal",
                                     "Style Squish Echo", "Renum Days 90", "SQ_Path SQUISH.CFG",
                                     "Fido_Path FIDONET.NA"}));
  const ProcessResult result = RunKaldra({.args = {"--unix", "-D", "-F"}, .cwd = dir.Path()});
  EXPECT_EQ(result.ExitCode(), 0);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), SmallUnixBoard::AreaFile(true));
  EXPECT_EQ(dir.Read("TITULOS.NA"), SmallUnixBoard::TitleList());
  EXPECT_FALSE(dir.Exists("msgarea.pro"));
  EXPECT_FALSE(dir.Exists("titulos.na"));
}

TEST(LongOptions, AnUnknownOneEndsTheRunBeforeAnythingIsReadOrWritten) {
  const std::vector<Lines> arg_sets = {
      {"--dry-run"}, {"-D", "--dry-run"}, {"--unix", "--dry-run", "-F"}, {"--dry-run", "-I", "-D"}};
  for (const Lines& args : arg_sets) {
    std::string trace;
    for (const std::string& arg : args) trace += arg + " ";
    SCOPED_TRACE(trace);
    ScratchDir dir;
    WriteBoard(dir, {}, "\r\n");
    const auto before = ListFolder(dir.Path());
    const ProcessResult result = RunKaldra({.args = args, .cwd = dir.Path()});
    EXPECT_EQ(result.ExitCode(), 64);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kaldra: unknown option '--dry-run'")) << result.err;
    EXPECT_EQ(ListFolder(dir.Path()), before);
  }
}

TEST(LongOptions, NoLongOptionTurnsOnASwitchAndTheSwitchesBesideThemStillCount) {
  const struct {
    Lines args;
    bool descriptions;  // -D: the description pass runs
    bool prefix;        // -I: the division name before the description
    bool title_list;    // -D -F
  } cases[] = {
      {{"--diff"}, false, false, false},  // holds "-d" as a long option does
      {{"--verbose"}, false, false, false},
      {{"--words"}, false, false, false},
      {{"--no-words"}, false, false, false},
      {{"--unix"}, false, false, false},
      {{"--no-unix"}, false, false, false},
      {{"--unix", "--words", "--no-words", "--diff"}, false, false, false},
      {{"--words", "-D"}, true, false, false},
      {{"-i", "--unix"}, false, true, false},
      {{"--unix", "-D", "--diff", "-F"}, true, false, true},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    ScratchDir dir;
    WriteBoard(dir, {}, "\r\n");
    const ProcessResult result =
        RunKaldra({.args = c.args, .cwd = dir.Path(), .env = {{"COMSPEC", "\x01unset"}}});
    EXPECT_EQ(result.ExitCode(), 0);
    EXPECT_EQ(result.out.find("ADIENDO DESCRIPCIONES") != std::string::npos, c.descriptions)
        << result.out;
    EXPECT_EQ(dir.Read("MSGAREA.PRO").find("Desc [Ecos] ") != std::string::npos, c.prefix)
        << dir.Read("MSGAREA.PRO");
    EXPECT_EQ(dir.Exists("TITULOS.NA"), c.title_list);
    EXPECT_EQ(result.err, "");
  }
}

// --check reads the files as the run with the same options does: a Unix board's files in small
// letters with --unix, and the configuration by words with --words or --unix, where a passthru
// area gets no block.
TEST(CheckOptions, TheCheckReadsTheFilesAsTheRunWithTheSameOptions) {
  {
    SCOPED_TRACE("--check --unix");
    ScratchDir dir;
    SmallUnixBoard::Write(dir);
    const ProcessResult check = RunKaldra({.args = {"--check", "--unix"}, .cwd = dir.Path()});
    EXPECT_NE(check.ExitCode(), 2) << check.out;
    EXPECT_EQ(check.out.find("missing"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("summary: 2 echo areas and 1 netmail area"), std::string::npos)
        << check.out;
  }
  {
    SCOPED_TRACE("--check --words");
    ScratchDir dir;
    WriteBoard(dir, {}, "\r\n");
    dir.Write("SQUISH.CFG", DosLines({"%& Ecos", "EchoArea uno /msg/uno -$ 2:341/1",
                                      "EchoArea paso passthrough -0 2:341/1"}));
    const ProcessResult check = RunKaldra({.args = {"--check", "--words"}, .cwd = dir.Path()});
    EXPECT_EQ(check.out.find("column"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("writes a message area for it"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("summary: 1 echo area and 0 netmail areas"), std::string::npos)
        << check.out;
  }
}

}  // namespace
}  // namespace kaldra::testing
