/*
 * Checks how a configuration is read line by line with its included files put in place of their
 * Include lines. The fixture keeps each file twice, as bytes in a memory file system that the walk
 * asks about and as ready lines that it reads. The helper Walk plays the caller: it takes a line,
 * asks Decide about an Include, and either calls Follow with the lines of the file found or notes
 * why it was refused. After a refusal the walk simply goes on with the next line.
 */
#include "areafile/configuration_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"

namespace kaldra::testing {
namespace {

// The lines of one file in memory, split at LF; counts the included files let go.
struct FileLines {
  std::vector<std::string> lines;
  std::size_t next = 0;
  // Points at the fixture's counter, so it must be set before Done is called; LinesOf does so.
  int* done = nullptr;

  bool Next(std::string& buffer, std::string_view& line) {
    if (next == lines.size()) return false;
    buffer = lines[next++];
    // The view looks into the caller's buffer and holds only until that buffer is filled again.
    line = buffer;
    return true;
  }
  void Done() { ++*done; }
};

class ConfigurationWalkTest : public ::testing::Test {
 protected:
  void SetUp() override { files_.MakeDirectory("cfg"); }

  // Both copies must come from the same call: a file in only one of them would be found but not
  // readable, or the reverse.
  void Put(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\n";
    files_.Put(name, bytes);
    lines_[name] = lines;
  }
  // Each call gives a fresh reader at the first line. `at` throws for a name that was never Put,
  // so a wrong name from Decide makes the test fail.
  FileLines LinesOf(const std::string& name) { return {lines_.at(name), 0, &done_}; }

  // Every line the walk gives, as "file:number text", following each "Include" it may.
  std::vector<std::string> Walk(const BoardMode& mode, std::vector<std::string>* left_out) {
    ConfigurationWalk<FileLines> walk(files_, mode, "cfg/SQUISH.CFG", "SQUISH.CFG",
                                      LinesOf("cfg/SQUISH.CFG"));
    std::vector<std::string> seen;
    std::string_view line;
    while (walk.Next(line)) {
      // The line is copied here, before Follow can change what the walk is reading.
      seen.push_back(walk.Name() + ":" + std::to_string(walk.Number()) + " " + std::string(line));
      if (!line.starts_with("Include")) continue;
      // "Include " is eight characters long. A bare "Include" has seven, and substr(8) on it would
      // throw, so it is passed on as an empty name.
      const std::string file(line.size() > 8 ? line.substr(8) : std::string_view());
      const IncludeDecision include = walk.Decide(file);
      if (include.verdict == IncludeVerdict::kFollow) {
        walk.Follow(LinesOf(include.name), include);
      } else {
        left_out->push_back(seen.back() + (include.verdict == IncludeVerdict::kLoop ? " loop"
                                           : include.verdict == IncludeVerdict::kNoFile
                                               ? " no file"
                                               : " too deep"));
      }
    }
    return seen;
  }

  MemoryFileSystem files_;
  std::map<std::string, std::vector<std::string>> lines_;
  int done_ = 0;
};

// The name is looked for in the folder of the configuration, so "one.cfg" becomes cfg/one.cfg. A
// file that includes itself, or one still open above it, is a loop and is not followed.
TEST_F(ConfigurationWalkTest, ReadsAnIncludedFileInPlaceOfItsLineWithEachLinesPlace) {
  Put("cfg/SQUISH.CFG", {"EchoArea A", "Include one.cfg", "Include", "EchoArea B"});
  Put("cfg/one.cfg", {"EchoArea C", "Include SQUISH.CFG", "Include one.cfg", "EchoArea D"});
  std::vector<std::string> left_out;
  EXPECT_EQ(
      Walk(BoardMode{true, false}, &left_out),
      (std::vector<std::string>{"SQUISH.CFG:1 EchoArea A", "SQUISH.CFG:2 Include one.cfg",
                                "cfg/one.cfg:1 EchoArea C", "cfg/one.cfg:2 Include SQUISH.CFG",
                                "cfg/one.cfg:3 Include one.cfg", "cfg/one.cfg:4 EchoArea D",
                                "SQUISH.CFG:3 Include", "SQUISH.CFG:4 EchoArea B"}));
  EXPECT_EQ(left_out, (std::vector<std::string>{"cfg/one.cfg:2 Include SQUISH.CFG loop",
                                                "cfg/one.cfg:3 Include one.cfg loop",
                                                "SQUISH.CFG:3 Include no file"}));
  EXPECT_EQ(done_, 1);  // the included file let go, the configuration left to its owner
}

// SQUISH.CFG opens 1.cfg as level 1, and 7.cfg opens 8.cfg as level 8. That makes nine lines seen,
// one in the configuration and one in each of eight files. 9.cfg does exist, so it is the depth
// that refuses it.
TEST_F(ConfigurationWalkTest, FollowsEightLevelsAndLeavesOutTheNinth) {
  Put("cfg/SQUISH.CFG", {"Include 1.cfg"});
  for (int k = 1; k <= 9; ++k) {
    Put("cfg/" + std::to_string(k) + ".cfg", {"Include " + std::to_string(k + 1) + ".cfg"});
  }
  Put("cfg/10.cfg", {"EchoArea DEEP"});
  std::vector<std::string> left_out;
  const std::vector<std::string> seen = Walk(BoardMode{true, false}, &left_out);
  EXPECT_EQ(seen.size(), 9U);
  EXPECT_EQ(left_out, (std::vector<std::string>{"cfg/8.cfg:1 Include 9.cfg too deep"}));
}

TEST_F(ConfigurationWalkTest, AnIncludeFindsItsFileInAnyCaseWhenNoneHasItsName) {
  Put("cfg/SQUISH.CFG", {"Include MORE.CFG"});
  Put("cfg/more.cfg", {"EchoArea M"});
  std::vector<std::string> left_out;
  // The included lines carry the name the file really has, more.cfg, and not the capitals written
  // in the Include line.
  EXPECT_EQ(
      Walk(BoardMode{true, true}, &left_out),
      (std::vector<std::string>{"SQUISH.CFG:1 Include MORE.CFG", "cfg/more.cfg:1 EchoArea M"}));
  EXPECT_TRUE(left_out.empty());
}

}  // namespace
}  // namespace kaldra::testing
