// The diff of --check --diff: a shortest edit script that turns the old file into the new one,
// its hunks as diff -u writes them, and the areas it counts.
#include "check/area_file_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "check/report.h"
#include "maximus/areas_in_place.h"
#include "platform/file_bytes.h"

namespace kaldra::testing {
namespace {

// The changes of the areas of two files, either of them perhaps missing.
AreaChanges ChangesOf(const std::optional<std::string>& before,
                      const std::optional<std::string>& after) {
  return ChangesOfAreas(ReadAreasInPlace(before.value_or("")),
                        ReadAreasInPlace(after.value_or("")));
}

// A file's bytes as the diff takes them, held in memory.
std::optional<FileBytes> Held(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return FileBytes(*bytes, kKeepInMemory);
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
  return {lines.begin(), lines.end()};
}

// The length of a longest common subsequence, by the table every textbook gives.
std::size_t CommonLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      table[i][j] =
          a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    }
  }
  return table[0][0];
}

TEST(LineDiff, TurnsTheOldLinesIntoTheNewWithTheFewestChangesBetweenItsUniqueLines) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 300; ++round) {
    // Few distinct lines, so that many of them repeat, as the lines of an area file do.
    std::vector<std::string> before, after;
    for (int i = static_cast<int>(random() % 30); i > 0; --i)
      before.push_back(std::to_string(random() % 6));
    after = before;
    for (int edits = static_cast<int>(random() % 8); edits > 0; --edits) {
      const std::size_t at = after.empty() ? 0 : random() % (after.size() + 1);
      if (random() % 2 == 0 && at < after.size()) {
        after.erase(after.begin() + static_cast<long>(at));
      } else {
        after.insert(after.begin() + static_cast<long>(at), std::to_string(random() % 8));
      }
    }
    const std::vector<DiffLine> script = LineDiff(Views(before), Views(after));
    std::vector<std::string> old_side, new_side;
    std::size_t kept = 0;
    for (const DiffLine& line : script) {
      if (line.mark != '+') old_side.emplace_back(line.text);
      if (line.mark != '-') new_side.emplace_back(line.text);
      if (line.mark == ' ') ++kept;
    }
    ASSERT_EQ(old_side, before) << round;
    ASSERT_EQ(new_side, after) << round;
    // With no line found once in each, the whole script is the shortest.
    const bool anchored = std::any_of(before.begin(), before.end(), [&](const std::string& line) {
      return std::count(before.begin(), before.end(), line) == 1 &&
             std::count(after.begin(), after.end(), line) == 1;
    });
    if (!anchored) {
      ASSERT_EQ(kept, CommonLines(before, after)) << round;
    }
  }
}

TEST(LineDiff, AFileWithNoLineInCommonIsRemovedAndAddedWhole) {
  const std::vector<std::string> before = {"a", "b"};
  const std::vector<std::string> after = {"c"};
  const std::vector<DiffLine> script = LineDiff(Views(before), Views(after));
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[0].mark, '-');
  EXPECT_EQ(script[1].mark, '-');
  EXPECT_EQ(script[2].mark, '+');
}

std::string Block(const std::string& number, const std::string& tag, const std::string& desc) {
  return "MsgArea " + number + "\r\nTag " + tag + " \r\nDesc " + desc + "\r\nPath D:\\MSG\\" + tag +
         "\r\nEnd MsgArea\r\n";
}

// The hunks are the ones diff -u writes for the same two files.
TEST(AreaFileDiff, HunksAsDiffWritesThemAndTheAreasCountedByTheirTags) {
  const std::string before = Block("000001", "UNO", "Uno") + Block("000002", "DOS", "Dos") +
                             Block("000003", "TRES", "Tres") + Block("000004", "CUATRO", "Cuatro");
  const std::string after = Block("000001", "UNO", "Uno") + Block("000002", "TRES", "Tres") +
                            Block("000003", "CUATRO", "Cuatro nuevo") +
                            Block("000004", "CINCO", "Cinco");
  std::string out;
  WriteAreaFileDiff(Held(before), Held(after), ChangesOf(before, after),
                    [&](std::string_view text) { out += text; });
  EXPECT_EQ(out,
            "--- MSGAREA.PRO\t(on disk)\n"
            "+++ MSGAREA.PRO\t(after the run)\n"
            "@@ -4,17 +4,17 @@\n"
            " Path D:\\MSG\\UNO\n"
            " End MsgArea\n"
            " MsgArea 000002\n"
            "-Tag DOS \n"
            "-Desc Dos\n"
            "-Path D:\\MSG\\DOS\n"
            "-End MsgArea\n"
            "-MsgArea 000003\n"
            " Tag TRES \n"
            " Desc Tres\n"
            " Path D:\\MSG\\TRES\n"
            " End MsgArea\n"
            "-MsgArea 000004\n"
            "+MsgArea 000003\n"
            " Tag CUATRO \n"
            "-Desc Cuatro\n"
            "+Desc Cuatro nuevo\n"
            " Path D:\\MSG\\CUATRO\n"
            " End MsgArea\n"
            "+MsgArea 000004\n"
            "+Tag CINCO \n"
            "+Desc Cinco\n"
            "+Path D:\\MSG\\CINCO\n"
            "+End MsgArea\n"
            "diff: 1 area added, 1 removed, 2 renamed, 1 description changed\n");
}

TEST(AreaFileDiff, SaysWhenNothingChangesAndWhenThereIsNoFileOnEitherSide) {
  const std::string file = Block("000001", "UNO", "Uno");
  const auto diff = [](const std::optional<std::string>& before,
                       const std::optional<std::string>& after) {
    std::string out;
    WriteAreaFileDiff(Held(before), Held(after), ChangesOf(before, after),
                      [&](std::string_view text) { out += text; });
    return out;
  };
  EXPECT_EQ(diff(file, file), "diff: MSGAREA.PRO stays as it is\n");
  EXPECT_EQ(diff(std::nullopt, std::nullopt),
            "diff: MSGAREA.PRO is not there, and the run writes none\n");
  EXPECT_TRUE(diff(std::nullopt, file)
                  .starts_with("--- /dev/null\n+++ MSGAREA.PRO\t(after the run)\n@@ -0,0 +1,5 @@\n"
                               "+MsgArea 000001\n"));
  EXPECT_TRUE(diff(file, std::nullopt)
                  .ends_with("-End MsgArea\ndiff: 0 areas added, 1 removed, 0 "
                             "renamed, 0 descriptions changed\n"));
  // The same lines with other line ends: said once, not as a change of every line.
  std::string unix_file = file;
  for (std::size_t cr; (cr = unix_file.find('\r')) != std::string::npos;) unix_file.erase(cr, 1);
  EXPECT_EQ(diff(file, unix_file),
            "diff: MSGAREA.PRO keeps its lines; their ends change from CR LF to LF\n");
  EXPECT_TRUE(diff(file, Block("000001", "UNO", "Otra"))
                  .ends_with("diff: 0 areas added, 0 removed, 0 renamed, 1 description "
                             "changed\n"));
}

}  // namespace
}  // namespace kaldra::testing

namespace kaldra::testing {
namespace {

// The areas matched by tag in any case, a tag found more than once matched in file order; the
// lists in tag order.
TEST(ChangesOfAreas, MatchesAreasByTagAndEachTagsAreasInFileOrder) {
  const std::string before = Block("000001", "UNO", "Uno") + Block("000002", "DOS", "Dos") +
                             Block("000003", "dos", "Dos") + Block("000004", "BORRADA", "B") +
                             Block("000005", "ZETA", "Z");
  const std::string after = Block("000001", "ZETA", "Z") + Block("000002", "uno", "Uno nueva") +
                            Block("000003", "DOS", "Dos") + Block("000004", "NUEVA", "N") +
                            Block("000005", "ALFA", "A");
  const AreaChanges changes = ChangesOfAreas(ReadAreasInPlace(before), ReadAreasInPlace(after));
  EXPECT_EQ(changes.added, (std::vector<std::string>{"ALFA", "NUEVA"}));
  EXPECT_EQ(changes.removed, (std::vector<std::string>{"BORRADA", "DOS"}));
  EXPECT_EQ(changes.removed_lines, (std::vector<long>{16, 11}));
  EXPECT_EQ(changes.renamed, (std::vector<std::string>{"DOS", "UNO", "ZETA"}));
  EXPECT_EQ(changes.renamed_names,
            (std::vector<std::pair<std::string, std::string>>{
                {".000002", ".000003"}, {".000001", ".000002"}, {".000005", ".000001"}}));
  EXPECT_EQ(changes.described, 1);
}

}  // namespace
}  // namespace kaldra::testing

namespace kaldra::testing {
namespace {

// Against the plain way (every tag's areas listed in a map, the i-th before matched with the
// i-th after), on random files of few tags, many of them repeated.
TEST(ChangesOfAreas, AgreesWithMatchingEachTagsAreasInTurn) {
  std::mt19937 random(20261226);
  for (int round = 0; round < 300; ++round) {
    const auto some = [&] {
      AreasInPlace areas;
      for (int i = static_cast<int>(random() % 12); i > 0; --i) {
        AreaInPlace area;
        area.tag_key = std::string(1, static_cast<char>('A' + random() % 5));
        area.name = "D." + std::to_string(random() % 4);
        area.desc_hash = random() % 3;
        area.line = static_cast<long>(areas.size()) + 1;
        areas.push_back(area);
      }
      return areas;
    };
    const AreasInPlace before = some();
    const AreasInPlace after = some();
    std::map<std::string, std::vector<const AreaInPlace*>> old_areas, new_areas;
    for (const AreaInPlace& area : before) old_areas[area.tag_key].push_back(&area);
    for (const AreaInPlace& area : after) new_areas[area.tag_key].push_back(&area);
    AreaChanges expected;
    for (const auto& [tag, entries] : new_areas) {
      const auto& olds = old_areas[tag];
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i >= olds.size()) {
          expected.added.push_back(tag);
          continue;
        }
        if (olds[i]->name != entries[i]->name) {
          expected.renamed.push_back(tag);
          expected.renamed_names.emplace_back(olds[i]->name, entries[i]->name);
        }
        if (olds[i]->desc_hash != entries[i]->desc_hash) ++expected.described;
      }
    }
    for (const auto& [tag, entries] : old_areas) {
      for (std::size_t i = new_areas[tag].size(); i < entries.size(); ++i) {
        expected.removed.push_back(tag);
        expected.removed_lines.push_back(entries[i]->line);
      }
    }
    const AreaChanges changes = ChangesOfAreas(before, after);
    EXPECT_EQ(changes.added, expected.added) << "round " << round;
    EXPECT_EQ(changes.removed, expected.removed) << "round " << round;
    EXPECT_EQ(changes.removed_lines, expected.removed_lines) << "round " << round;
    EXPECT_EQ(changes.renamed, expected.renamed) << "round " << round;
    EXPECT_EQ(changes.renamed_names, expected.renamed_names) << "round " << round;
    EXPECT_EQ(changes.described, expected.described) << "round " << round;
  }
}

}  // namespace
}  // namespace kaldra::testing

namespace kaldra::testing {
namespace {

// Every line of the bytes, read back in pieces of every size from one byte to the whole file,
// so that a line is cut at each of its bytes in turn.
TEST(LinesBack, GivesEachLineWithoutItsEndWhereverThePiecesCutIt) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<bool> crlf;  // of each line
  };
  const std::vector<Case> cases = {
      {"", {}, {}},
      {"\n", {""}, {false}},
      {"\r\n\r\n", {"", ""}, {true, true}},
      {"uno\r\ndos\ntres\r\n", {"uno", "dos", "tres"}, {true, false, true}},
      // The last line without LF keeps its CR, as diff sees it.
      {"uno\r\ndos", {"uno", "dos"}, {true, false}},
      {"uno\r\ndos\r", {"uno", "dos\r"}, {true, false}},
      {"a\rb\r\n\r", {"a\rb", "\r"}, {true, false}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
      for (const std::size_t spill_past : {kKeepInMemory, std::size_t{0}}) {
        const FileBytes bytes(c.bytes, spill_past);
        LinesBack back(&bytes, piece);
        std::vector<std::string> lines;
        std::vector<bool> crlf;
        for (std::string_view line; back.Next(line);) {
          lines.emplace_back(line);
          crlf.push_back(back.EndedInCrLf());
        }
        EXPECT_EQ(lines, c.lines) << Shown(c.bytes) << " in pieces of " << piece;
        EXPECT_EQ(crlf, c.crlf) << Shown(c.bytes) << " in pieces of " << piece;
      }
    }
  }
  std::string_view line;
  EXPECT_FALSE(LinesBack(nullptr).Next(line));
}

// Hashes that many different lines share: the diff compares such lines by their bytes, and
// writes what it writes with hashes that tell every two lines apart.
std::uint64_t FirstByte(std::string_view line) {
  return line.empty() ? 0 : static_cast<unsigned char>(line[0]);
}
std::uint64_t Nothing(std::string_view) { return 7; }
std::uint64_t TagsAlike(std::string_view line) {
  return HashOfLine(line == "Tag B" ? std::string_view("Tag A") : line);
}

// The diff with these hashes is the one with hashes that tell every two lines apart.
void ExpectTheSameDiffWithWeakHashes(const std::optional<std::string>& before,
                                     const std::string& after) {
  const auto diff = [&](LineHash hash, std::size_t spill_past) {
    std::string out;
    const std::optional<FileBytes> old_bytes =
        before ? std::optional<FileBytes>(FileBytes(*before, spill_past)) : std::nullopt;
    WriteAreaFileDiff(
        old_bytes, FileBytes(after, spill_past), ChangesOf(before, after),
        [&](std::string_view text) { out += text; }, hash);
    return out;
  };
  const std::string expected = diff(&HashOfLine, kKeepInMemory);
  EXPECT_EQ(diff(&FirstByte, kKeepInMemory), expected)
      << Shown(before.value_or("")) << Shown(after);
  EXPECT_EQ(diff(&Nothing, 0), expected) << Shown(before.value_or("")) << Shown(after);
  EXPECT_EQ(diff(&TagsAlike, 0), expected) << Shown(before.value_or("")) << Shown(after);
}

TEST(AreaFileDiff, LinesOfOneHashAreToldApartByTheirBytes) {
  // The last lines are Tag A against Tag B, twice: the common end of the two files by their
  // hashes, which the run of lines moved down past them hides from the lines kept side by side.
  ExpectTheSameDiffWithWeakHashes("x\nx\nTag B\nTag A\n", "Tag B\nx\nTag B\nTag A\nTag B\n");

  std::mt19937 random(20261227);
  const std::vector<std::string> words = {"MsgArea 1", "MsgArea 2",   "Tag A", "Tag B",
                                          "Desc",      "End MsgArea", "",      "Extra"};
  const auto some_file = [&] {
    std::string file;
    for (int i = static_cast<int>(random() % 40); i > 0; --i) {
      file += words[random() % words.size()] + (random() % 5 == 0 ? "\n" : "\r\n");
    }
    if (random() % 4 == 0) file += words[random() % words.size()];  // no line end at its end
    return file;
  };
  for (int round = 0; round < 300; ++round) {
    const std::optional<std::string> before =
        random() % 10 == 0 ? std::nullopt : std::optional<std::string>(some_file());
    // A few lines added, the rest kept, or the file made anew.
    std::string after = random() % 6 == 0 ? some_file() : before.value_or("");
    for (int edits = static_cast<int>(random() % 4); edits > 0; --edits) {
      const std::size_t at = after.empty() ? 0 : random() % after.size();
      after.insert(at, words[random() % words.size()]);
    }
    ExpectTheSameDiffWithWeakHashes(before, after);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace kaldra::testing
