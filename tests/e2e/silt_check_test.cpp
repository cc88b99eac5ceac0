// The area files of the example sets, and of the Unix fixtures, compiled by the Maximus 3.03
// compiler for Unix (SILT) through ../shared/maximus/silt-check, where a checkout has it beside
// it: no error and no warning; on a Unix board every line also stored as it says. Skipped where
// the compiler is not there, or cannot run (it needs root for its chroot).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

std::string SiltCheck() { return std::string(KALDRA_SOURCE_DIR) + "/../shared/maximus/silt-check"; }

struct SiltCase {
  const char* name;
  const char* folder;  // under the source tree
  std::vector<std::string> args;
  const char* reading;  // silt-check's: "dos" (CR LF, Ctrl-Z) or "raw" (the bytes as they are)
  const char* verdict;
};

// Named by its case in the test list.
void PrintTo(const SiltCase& c, std::ostream* out) { *out << c.name; }

class CompiledBySilt : public ::testing::TestWithParam<SiltCase> {};

TEST_P(CompiledBySilt, WithNoErrorOrWarning) {
  const SiltCase& c = GetParam();
  if (!std::filesystem::exists(SiltCheck())) {
    GTEST_SKIP() << "no Maximus compiler at " << SiltCheck() << ": the SILT check is skipped";
  }
  if (::geteuid() != 0) GTEST_SKIP() << "silt-check runs SILT in a chroot and needs root";
  ScratchDir board;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KALDRA_SOURCE_DIR) + "/" + c.folder)) {
    if (!entry.is_regular_file()) continue;
    std::filesystem::copy_file(entry.path(), board.PathOf(entry.path().filename().string()));
  }
  const ProcessResult run =
      RunKaldra({.args = c.args, .cwd = board.Path(), .env = {{"COMSPEC", "\x01unset"}}});
  ASSERT_EQ(run.ExitCode(), 0) << run.out << run.err;
  // Its own scratch folder: the compiler's tree unpacks there, apart from any other check.
  ScratchDir scratch;
  const ProcessResult check = RunProcess(SiltCheck(), {.args = {board.Path(), c.reading},
                                                       .env = {{"TMPDIR", scratch.Path()}},
                                                       .timeout_seconds = 120});
  EXPECT_EQ(check.ExitCode(), 0) << check.out << check.err;
  EXPECT_NE(check.out.find("== VERDICT: " + std::string(c.verdict)), std::string::npos)
      << check.out << check.err;
}

const char* const kStoredAsItSays =
    "SILT accepted the file with no error or warning, and stored what it says";

INSTANTIATE_TEST_SUITE_P(
    ExampleSets, CompiledBySilt,
    ::testing::Values(
        // The DOS set as it is, in the DOS reading: its Tag and Desc lines keep their blank.
        SiltCase{"DosSetAsItIs",
                 "examples",
                 {"-D", "-F"},
                 "dos",
                 "SILT accepted the file with no error or warning"},
        SiltCase{"DosSetFirstPass",
                 "examples",
                 {},
                 "dos",
                 "SILT accepted the file with no error or warning"},
        SiltCase{"DosSetOnUnix", "examples", {"--unix", "-D", "-F"}, "raw", kStoredAsItSays},
        SiltCase{"DosSetOnUnixFirstPass", "examples", {"--unix"}, "raw", kStoredAsItSays},
        SiltCase{"UnixSet", "examples/unix", {"--unix", "-D", "-F"}, "raw", kStoredAsItSays},
        SiltCase{"UnixSetFirstPass", "examples/unix", {"--unix"}, "raw", kStoredAsItSays},
        SiltCase{
            "UnixNode", "tests/fixtures/unix_node", {"--unix", "-D", "-F"}, "raw", kStoredAsItSays},
        // Blocks with a Renum Max and a Renum Days line, both stored.
        SiltCase{"SquishWordsSet",
                 "tests/fixtures/squish_words",
                 {"--unix", "-D"},
                 "raw",
                 kStoredAsItSays}),
    [](const ::testing::TestParamInfo<SiltCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kaldra::testing
