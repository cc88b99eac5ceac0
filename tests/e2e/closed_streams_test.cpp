// kaldra started with a standard stream closed (kaldra -D -F <&-, >&-, 2>&-, or all three), as a
// careless crontab line or a daemon may start it: the files it opens never take the place of
// the closed stream, so no screen text, error line or key read goes to or comes from a board
// file. The folder ends as after a run with standard input from /dev/null, with the same status:
// 0 for a run that finishes, and 2 for a prompt that finds no key.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "board_files.h"
#include "board_readings.h"
#include "process.h"
#include "scratch_dir.h"
#include "started_process.h"

namespace kaldra::testing {
namespace {

// The bytes of every file in a folder, by name (links and folders by what they are); the new
// file of a replacing write by its name without the random part.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (const std::size_t mark = name.find(".kaldra-");
        name.starts_with('.') && mark != std::string::npos)
      name = name.substr(0, mark) + ".kaldra-XXXXXX";
    if (entry.is_symlink()) {
      files[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[name] = "a folder";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return files;
}

// The exit status of a wait status, or 128 + the signal that ended the process.
int ExitOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

struct Ending {
  int status = -1;
  std::map<std::string, std::string> files;
};

// Runs -D -F in a new copy of the board, with the given standard streams closed, and gives the
// status and the files of the folder; `prompt` makes the echolist a folder, so that the
// description pass asks for a key.
Ending RunWithClosed(Reading reading, const std::vector<int>& closed, bool prompt) {
  const ScratchDir dir;
  const ScratchDir logs;
  CopyBoard(reading, dir);
  WriteEarlierFiles(reading, dir);
  if (prompt) {
    std::filesystem::remove(dir.PathOf(EcholistOf(reading)));
    dir.MakeDir(EcholistOf(reading));
  }
  StartedProcess run(KaldraBinary(), {.args = ArgsIn(reading),
                                      .cwd = dir.Path(),
                                      .out_path = logs.PathOf("out"),
                                      .err_path = logs.PathOf("err"),
                                      .closed = closed,
                                      .unset_env = {"COMSPEC"}});
  Ending ending;
  ending.status = ExitOf(run.Wait(60));
  ending.files = FilesOf(dir.Path());
  return ending;
}

class ClosedStreams : public ::testing::TestWithParam<Reading> {
 protected:
  Reading reading() const { return GetParam(); }
};

TEST_P(ClosedStreams, TheFilesAndTheStatusAreAsWithStandardInputFromDevNull) {
  const CleanFiles clean = CleanRunFiles(reading());
  struct Case {
    const char* what;
    std::vector<int> closed;
  };
  const Case cases[] = {{"<&-", {0}}, {">&-", {1}}, {"2>&-", {2}}, {"<&- >&- 2>&-", {0, 1, 2}}};
  CaseFaults faults;
  for (const bool prompt : {false, true}) {
    const Ending expected = RunWithClosed(reading(), {}, prompt);
    // The reference runs end as they must: complete, or at a prompt with no key.
    ASSERT_EQ(expected.status, prompt ? 2 : 0);
    if (!prompt) {
      ASSERT_EQ(expected.files.at("MSGAREA.PRO"), clean.area_file);
      ASSERT_EQ(expected.files.at("TITULOS.NA"), clean.title_list);
    }
    for (const Case& each : cases) {
      const std::string which =
          std::string(each.what) + (prompt ? ", a prompt on the way" : ", a run that finishes");
      const Ending ending = RunWithClosed(reading(), each.closed, prompt);
      if (ending.status != expected.status) {
        faults.Add(which, "status " + std::to_string(ending.status) + ", not " +
                              std::to_string(expected.status));
      }
      for (const auto& [name, bytes] : expected.files) {
        if (!ending.files.contains(name)) {
          faults.Add(which, name + " is missing");
        } else if (name == "KALDRA.LCK") {
          // What a lock file holds may differ from run to run, but never the run's messages.
          const std::string& lock = ending.files.at(name);
          if (lock.find("CONFIGURACION") != std::string::npos ||
              lock.find("kaldra:") != std::string::npos)
            faults.Add(which, "the run's messages went into KALDRA.LCK");
        } else if (ending.files.at(name) != bytes && !name.starts_with(".")) {
          faults.Add(which, name + " differs (" + std::to_string(ending.files.at(name).size()) +
                                " bytes, not " + std::to_string(bytes.size()) + ")");
        }
      }
      for (const auto& [name, bytes] : ending.files)
        if (!expected.files.contains(name)) faults.Add(which, name + " was left in the folder");
    }
  }
  faults.Report();
}

INSTANTIATE_TEST_SUITE_P(BothReadings, ClosedStreams, ::testing::ValuesIn(kBothReadings),
                         ReadingCaseName);

}  // namespace
}  // namespace kaldra::testing
