// The unattended run as cron makes it, on a Unix board with a stand-in for the board's
// compiler: a file whose bytes do not change stays untouched, the compile runs once for each
// change, waits while a caller is on line, stays owed when it fails or is put off, and the log
// tells what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

constexpr int kCompilePutOff = 4;
constexpr int kCompileFailed = 5;

std::string ReadFileOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Unix board (the bundled example) whose kaldra.ctl compiles with `compile` in the folder
// `max` beside it, where each compile adds a line to COMPILED.
struct UnattendedBoard {
  ScratchDir dir;
  std::string board = dir.PathOf("board");
  std::string max = dir.PathOf("max");

  explicit UnattendedBoard(const std::string& compile = "echo compilado >> COMPILED",
                           const std::string& wait = "0.02") {
    std::filesystem::create_directories(board);
    std::filesystem::create_directories(max);
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KALDRA_SOURCE_DIR) + "/examples/unix")) {
      std::filesystem::copy_file(entry.path(), board + "/" + entry.path().filename().string());
    }
    std::ofstream ctl(board + "/kaldra.ctl", std::ios::app | std::ios::binary);
    ctl << "Board_Compile " << compile << "\nBoard_Path " << max << "\nBoard_Wait " << wait
        << "\nLog_File kaldra.log\n";
  }
  ProcessResult Run(std::vector<std::string> args = {"-D", "-F"}) const {
    return RunKaldra({.args = std::move(args), .cwd = board, .timeout_seconds = 60});
  }
  int Compiles() const {
    std::ifstream in(max + "/COMPILED");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }
  bool Owed() const { return std::filesystem::exists(board + "/KALDRA.PND"); }
  std::string Log() const { return ReadFileOf(board + "/kaldra.log"); }
  void AddArea(const std::string& tag) const {
    std::ofstream cfg(board + "/squish.cfg", std::ios::app | std::ios::binary);
    cfg << "EchoArea " << tag << " /var/spool/ftn/" << tag << " -$\n";
  }
};

TEST(Unattended, AnUnchangedRunLeavesTheFilesUntouchedAndCompilesNothing) {
  const UnattendedBoard board;
  const ProcessResult first = board.Run();
  ASSERT_EQ(first.ExitCode(), 0) << first.out << first.err;
  EXPECT_EQ(board.Compiles(), 1);
  const auto before = ListFolder(board.board);

  const ProcessResult second = board.Run();
  EXPECT_EQ(second.ExitCode(), 0) << second.out << second.err;
  EXPECT_EQ(board.Compiles(), 1);  // nothing changed, nothing owed: no compile
  // Same inode, same time, nothing new beside them; only the log grew.
  auto after = ListFolder(board.board);
  EXPECT_NE(after.at("kaldra.log"), before.at("kaldra.log"));
  after.erase("kaldra.log");
  auto before_but_log = before;
  before_but_log.erase("kaldra.log");
  EXPECT_EQ(after, before_but_log);
  EXPECT_NE(second.out.find("SIN CAMBIOS, NO SE REEMPLAZA: TITULOS.NA\n"), std::string::npos)
      << second.out;
  EXPECT_NE(second.out.find("SIN CAMBIOS, NO SE REEMPLAZA: MSGAREA.PRO\n"), std::string::npos)
      << second.out;
  EXPECT_NE(board.Log().find(" KLDR MSGAREA.PRO unchanged, left as it was\n"), std::string::npos)
      << board.Log();

  // A new echo: the area file is replaced and compiled once more, and the log names the tag.
  board.AddArea("nuevo.eco");
  const ProcessResult third = board.Run();
  EXPECT_EQ(third.ExitCode(), 0) << third.out << third.err;
  EXPECT_EQ(board.Compiles(), 2);
  EXPECT_NE(ListFolder(board.board).at("MSGAREA.PRO").inode, before.at("MSGAREA.PRO").inode);
  EXPECT_NE(board.Log().find(" KLDR added: NUEVO.ECO\n"), std::string::npos) << board.Log();
  EXPECT_NE(board.Log().find("+ "), std::string::npos);
}

TEST(Unattended, ACallerOnLinePutsTheCompileOffAndTheNextRunMakesIt) {
  const UnattendedBoard board;
  { std::ofstream(board.max + "/active01.bbs") << "1"; }
  const ProcessResult waited = board.Run();
  EXPECT_EQ(waited.ExitCode(), kCompilePutOff) << waited.out << waited.err;
  EXPECT_EQ(board.Compiles(), 0);
  EXPECT_TRUE(board.Owed());
  EXPECT_TRUE(board.Log().find(" KLDR a caller on line: active01.bbs, 0 minutes old\n") !=
              std::string::npos)
      << board.Log();
  EXPECT_NE(waited.err.find("kaldra: Board_Compile: put off: callers on line (active01.bbs)"),
            std::string::npos)
      << waited.err;
  // The area file is in place all the same.
  EXPECT_NE(ReadFileOf(board.board + "/MSGAREA.PRO").find("Tag r34.general"), std::string::npos);

  // The caller has gone: nothing changed, but the owed compile is made.
  std::filesystem::remove(board.max + "/active01.bbs");
  const ProcessResult next = board.Run();
  EXPECT_EQ(next.ExitCode(), 0) << next.out << next.err;
  EXPECT_EQ(board.Compiles(), 1);
  EXPECT_FALSE(board.Owed());
  EXPECT_NE(board.Log().find(" KLDR a compile is owed from an earlier run\n"), std::string::npos);
}

TEST(Unattended, AFailingCompileStaysOwedAndIsReported) {
  const struct {
    const char* what;
    std::string command;
    std::string err;
  } cases[] = {
      {"a non-zero status", "echo compilado >> COMPILED; exit 3",
       "kaldra: Board_Compile: ended with status 3\n"},
      {"SILT's warning with status 0",
       "echo compilado >> COMPILED; echo 'Warning! MSGAREA.PRO(12): Origin without an address'",
       "kaldra: Board_Compile: the compiler complained: Warning! MSGAREA.PRO(12): Origin "
       "without an address\n"},
      {"a folder that is not there", "true", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UnattendedBoard board(c.command);
    if (c.err.empty()) std::filesystem::remove_all(board.max);
    const ProcessResult run = board.Run();
    EXPECT_EQ(run.ExitCode(), kCompileFailed) << run.out << run.err;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(board.Compiles(), 1);
    } else {
      EXPECT_TRUE(run.err.starts_with("kaldra: Board_Compile: entering the folder: ")) << run.err;
    }
    EXPECT_TRUE(board.Owed());
    EXPECT_NE(board.Log().find("! "), std::string::npos) << board.Log();
    // Still owed: the next run, with nothing changed, tries again.
    board.Run();
    if (!c.err.empty()) {
      EXPECT_EQ(board.Compiles(), 2);
    }
  }
}

TEST(Unattended, ACommandFromAControlFileOthersMayWriteIsRefused) {
  const UnattendedBoard board;
  ::chmod((board.board + "/kaldra.ctl").c_str(), 0666);
  const ProcessResult check = RunKaldra({.args = {"--check", "-D", "-F"}, .cwd = board.board});
  EXPECT_EQ(check.ExitCode(), 2) << check.out;
  EXPECT_NE(check.out.find("error: the run refuses to run this command, as cron refuses a crontab "
                           "others can write: other users may write the control file (mode "
                           "0666)"),
            std::string::npos)
      << check.out;
  const ProcessResult run = board.Run();
  EXPECT_EQ(run.ExitCode(), kCompileFailed) << run.out << run.err;
  EXPECT_EQ(board.Compiles(), 0);
  EXPECT_TRUE(board.Owed());
  EXPECT_NE(run.err.find("Board_Compile refused: other users may write the control file"),
            std::string::npos)
      << run.err;
}

TEST(Unattended, TheDefaultReadingReplacesAndCompilesOnEveryRun) {
  ScratchDir dir;
  for (const char* name : {"KALDRA.CTL", "DIVISION.LST", "SQUISH.CFG", "BACKBONE.NA"}) {
    std::filesystem::copy_file(std::string(KALDRA_SOURCE_DIR) + "/examples/" + name,
                               dir.PathOf(name));
  }
  {
    std::ofstream ctl(dir.PathOf("KALDRA.CTL"), std::ios::app | std::ios::binary);
    ctl << "Board_Compile echo x >> COMPILED\r\n";
  }
  std::vector<long long> written;  // when MSGAREA.PRO was last written (an inode may come back)
  for (int run = 0; run < 2; ++run) {
    const ProcessResult result = RunKaldra({.args = {"-D", "-F"}, .cwd = dir.Path()});
    EXPECT_EQ(result.ExitCode(), 0) << result.out << result.err;
    written.push_back(ListFolder(dir.Path()).at("MSGAREA.PRO").modified_ns);
  }
  EXPECT_NE(written[0], written[1]);
  EXPECT_EQ(dir.Read("COMPILED"), "x\nx\n");
}

}  // namespace
}  // namespace kaldra::testing
