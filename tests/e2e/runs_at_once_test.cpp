// Several -D -F runs started at the same moment in one board folder, in both readings, as cron
// jobs that overlap start them: they wait for each other, every one ends with status 0, and the
// folder ends with exactly the files one run writes and nothing else of theirs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "board_files.h"
#include "board_readings.h"
#include "process.h"
#include "scratch_dir.h"
#include "started_process.h"

namespace kaldra::testing {
namespace {

// Each reading gets 3 rounds of 6 runs, 18 in all. Whether runs overlap depends on timing, so one
// round alone could pass by luck.
constexpr int kRuns = 6;
constexpr int kRounds = 3;

class RunsAtOnce : public ::testing::TestWithParam<Reading> {
 protected:
  Reading reading() const { return GetParam(); }
};

TEST_P(RunsAtOnce, EveryRunEndsWellAndTheFolderHoldsTheFilesOfOne) {
  // Taken once for all rounds: each round starts from the same board and earlier files, so each
  // must end with these same bytes.
  const CleanFiles clean = CleanRunFiles(reading());
  // The logs stay out of the board folder, so they can't mix with the files checked there. Each
  // run has its own pair: run 5 of round 2 writes 2-5.out and 2-5.err.
  const ScratchDir logs;
  CaseFaults faults;
  for (int round = 1; round <= kRounds; ++round) {
    const ScratchDir dir;
    CopyBoard(reading(), dir);
    WriteEarlierFiles(reading(), dir);
    // Declared before the runs, which are given its address: locals are destroyed in reverse
    // order, so the gate outlives them.
    StartingGate gate;
    std::vector<std::unique_ptr<StartedProcess>> runs;
    for (int run = 0; run < kRuns; ++run) {
      const std::string log = logs.PathOf(std::to_string(round) + "-" + std::to_string(run));
      runs.push_back(
          std::make_unique<StartedProcess>(KaldraBinary(), StartOptions{.args = ArgsIn(reading()),
                                                                        .cwd = dir.Path(),
                                                                        .out_path = log + ".out",
                                                                        .err_path = log + ".err",
                                                                        .unset_env = {"COMSPEC"},
                                                                        .gate = &gate}));
    }
    // Opened only once all six processes have been created, so that they compete for the folder
    // instead of following one another.
    gate.Open();
    const std::string which = "round " + std::to_string(round);
    for (int run = 0; run < kRuns; ++run) {
      // Every run is waited for before the folder is read below, since one still working could
      // change the files. The result is a raw wait status, so WIFEXITED must be asked before
      // WEXITSTATUS or WTERMSIG means anything.
      const int status = runs[static_cast<std::size_t>(run)]->Wait(60);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string log = std::to_string(round) + "-" + std::to_string(run);
        const std::string end = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                                  : "signal " + std::to_string(WTERMSIG(status));
        faults.Add(which, "run " + std::to_string(run) + " ended with " + end + ": " +
                              logs.Read(log + ".err"));
      }
    }
    if (dir.Read("MSGAREA.PRO") != clean.area_file)
      faults.Add(which, "MSGAREA.PRO is not the file one run writes");
    if (dir.Read("TITULOS.NA") != clean.title_list)
      faults.Add(which, "TITULOS.NA is not the file one run writes");
    if (dir.Exists("MSGAREA.DEF")) faults.Add(which, "a MSGAREA.DEF was left");
    for (const std::string& name : LeftoverNewFiles(dir.Path()))
      faults.Add(which, name + " was left");
  }
  // Faults are gathered up to here, so a bad round doesn't keep the later ones from running.
  faults.Report();
}

INSTANTIATE_TEST_SUITE_P(BothReadings, RunsAtOnce, ::testing::ValuesIn(kBothReadings),
                         ReadingCaseName);

}  // namespace
}  // namespace kaldra::testing
