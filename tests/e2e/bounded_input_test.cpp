// Inputs that could keep a run reading for ever or make it write what the board would regret:
// a device or a pipe where a file should be, a file larger than any input, an Include whose
// folder is missing, and a configuration read by words that lost every echo area.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// Each test copies the Unix example board into a scratch folder, spoils an input, starts kaldra
// there as a process of its own and judges it by exit status, messages and the MSGAREA.PRO it
// leaves. The first and last tests expect status 1 and an untouched area file; the middle one
// expects status 0, as a missing Include costs only its own line.
constexpr int kInputStopped = 1;

// Call this before the test writes its own files: copy_file without an overwrite option throws
// when the target name already exists.
void WriteUnixBoard(const ScratchDir& dir) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KALDRA_SOURCE_DIR) + "/examples/unix")) {
    std::filesystem::copy_file(entry.path(), dir.PathOf(entry.path().filename().string()));
  }
}

TEST(BoundedInput, AnInputThatIsNoPlainFileOrTooLargeIsRefusedAtOnce) {
  const struct {
    const char* what;
    std::string sq_path;
    std::string err;
  } cases[] = {
      {"a device that never ends", "/dev/zero",
       "kaldra: /dev/zero: opening: a device, not a plain file: not read\n"},
      {"a pipe", "FIFO", "kaldra: FIFO: opening: a pipe or socket, not a plain file: not read\n"},
      {"a file of 65 MiB", "BIG.CFG",
       "kaldra: BIG.CFG: opening: larger than 64 MiB, more than any input: not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteUnixBoard(dir);
    dir.Write("kaldra.ctl", UnixLines({"Unix_Board Yes", "SQ_Path " + c.sq_path}));
    // Opening a FIFO for reading normally blocks until a writer opens it, and none does here. Each
    // case makes both the FIFO and the big file, but names at most one.
    ASSERT_EQ(::mkfifo(dir.PathOf("FIFO").c_str(), 0644), 0);
    // truncate needs an existing file, so the left side of the comma creates it and the right side
    // gives its path. 65 * 1024 * 1024 = 68157440 bytes, one MiB over the limit.
    ASSERT_EQ(
        ::truncate((dir.Write("BIG.CFG", ""), dir.PathOf("BIG.CFG")).c_str(), 65LL * 1024 * 1024),
        0);
    dir.Write("MSGAREA.PRO", "anterior\n");
    const ProcessResult run = RunKaldra({.cwd = dir.Path(), .timeout_seconds = 20});
    EXPECT_EQ(run.ExitCode(), kInputStopped) << run.out;
    EXPECT_EQ(run.err, c.err);
    EXPECT_NE(run.out.find("FICHERO RECHAZADO, NO SE ESCRIBE NADA: " + c.sq_path + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\n");
  }
}

TEST(BoundedInput, ReadByWordsAnIncludeInAMissingFolderIsLeftOutAsAMissingFile) {
  ScratchDir dir;
  WriteUnixBoard(dir);
  // Includes and areas alternate, so a run that gave up at the first missing Include would not
  // write uno. The messages count lines from 1, which puts the Includes at 1 and 3.
  dir.Write("squish.cfg",
            UnixLines({"Include nohay/areas.cfg", "EchoArea uno /var/spool/ftn/uno -$",
                       "Include nohay.cfg", "EchoArea dos /var/spool/ftn/dos -$"}));
  const ProcessResult run = RunKaldra({.args = {"--unix"}, .cwd = dir.Path()});
  EXPECT_EQ(run.ExitCode(), 0) << run.out << run.err;
  EXPECT_NE(run.out.find("squish.cfg:1 INCLUDE NO ENCONTRADO: nohay/areas.cfg"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("squish.cfg:3 INCLUDE NO ENCONTRADO: nohay.cfg"), std::string::npos)
      << run.out;
  EXPECT_NE(dir.Read("MSGAREA.PRO").find("Tag uno\n"), std::string::npos);
}

TEST(BoundedInput, ReadByWordsAConfigurationWithoutEchoAreasKeepsTheAreaFileThatHasSome) {
  ScratchDir dir;
  WriteUnixBoard(dir);
  // The guard needs an area file that already holds areas, so a good run makes one first; its
  // bytes are what the last comparison expects.
  ASSERT_EQ(RunKaldra({.cwd = dir.Path()}).ExitCode(), 0);
  const std::string before = dir.Read("MSGAREA.PRO");
  // The areafix left a file without a single area: most likely a mistake, never the board's wish.
  dir.Write("squish.cfg", UnixLines({"NetArea NETMAIL /var/spool/ftn/netmail", "; nada mas"}));
  const ProcessResult check = RunKaldra({.args = {"--check"}, .cwd = dir.Path()});
  EXPECT_EQ(check.ExitCode(), 2) << check.out;
  EXPECT_NE(check.out.find("squish.cfg: error: no echo area, while MSGAREA.PRO holds some: the "
                           "run keeps MSGAREA.PRO as it is and ends with status 1"),
            std::string::npos)
      << check.out;
  const ProcessResult run = RunKaldra({.cwd = dir.Path()});
  EXPECT_EQ(run.ExitCode(), kInputStopped) << run.out;
  EXPECT_NE(run.out.find("NINGUN AREA DE ECOS EN LA CONFIGURACION: MSGAREA.PRO SE QUEDA COMO "
                         "ESTABA\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err,
            "kaldra: squish.cfg: no echo area, while MSGAREA.PRO holds some: it is left as it "
            "was\n");
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), before);
}

}  // namespace
}  // namespace kaldra::testing
