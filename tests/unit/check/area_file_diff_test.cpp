// The diff of --check --diff: a shortest edit script that turns the old file into the new one,
// its hunks as diff -u writes them, and the areas it counts.
#include "check/area_file_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "maximus/areas_in_place.h"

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
