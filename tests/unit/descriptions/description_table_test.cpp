// Loading the echolist into the description table, and its order.
#include "descriptions/description_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_console.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// The load tests write a list into a scratch directory, run the loader inside TestRun::Ends so
// that an early end of the run comes back as an exit code, and read the table back through
// EntriesOf. The sort tests need no file: they work on the table directly, so order is checked
// apart from line reading. Table, list file, settings and screen all belong to one TestRun, so a
// new one gives each case a fresh start.
const char* const kMissingList =
    "FICHEROS DE DESCRIPCIONES NO ENCONTRADO, SE USA DESCRIPCION POR DEFECTO";

// Loads `list` (no file when there is none) as BACKBONE.NA and returns the exit code, -1 when
// the load went on.
int Load(TestRun& t, const ScratchDir& dir, const std::optional<std::string>& list) {
  // No value leaves the file missing, while an empty string creates a file of zero bytes; the two
  // are separate cases below.
  if (list) dir.Write("BACKBONE.NA", *list);
  t.run.settings.DescriptionListFile = "BACKBONE.NA";
  // The list name is relative, so this object has to stay in scope until the load has finished.
  const ChangeDir in_dir(dir.Path());
  return t.Ends([](Run& run) {
    LoadDescriptionTable(run.console, run.steps, run.description_list,
                         run.settings.DescriptionListFile, run.description_table);
  });
}

std::vector<std::string> EntriesOf(const DescriptionTable& table) {
  std::vector<std::string> entries;
  // Entries are numbered from 1 and Count() is the last valid number.
  for (int k = 1; k <= table.Count(); ++k) entries.push_back(table.Entry(k));
  return entries;
}

TEST(DescriptionTable, StoresLinesOf22CharactersOrMoreAsTheyStand) {
  ScratchDir dir;
  TestRun t;
  const std::string list = DosLines({
      "AREA.ONE            Charla general",    // stored
      "123456789012345678901",                 // 21: skipped
      "1234567890123456789012",                // 22: stored
      "",                                      // skipped
      "                      ",                // 22 blanks: stored
      "; comentario de cabecera del listado",  // no comment syntax: stored
      "TAB\tAREA  \x01 texto con control   ",  // control characters and trailing blanks kept
  });
  EXPECT_EQ(Load(t, dir, list), -1);
  EXPECT_EQ(
      EntriesOf(t.run.description_table),
      (std::vector<std::string>{"AREA.ONE            Charla general", "1234567890123456789012",
                                std::string(22, ' '), "; comentario de cabecera del listado",
                                "TAB\tAREA  \x01 texto con control   "}));
  EXPECT_FALSE(t.run.description_list.IsOpen());
}

TEST(DescriptionTable, AListOfShortLinesOnlyLoadsNothingAndGoesOn) {
  ScratchDir dir;
  TestRun t;
  // Having lines, even if none reaches 22 characters, is enough for the run to go on; an empty
  // file ends it.
  EXPECT_EQ(Load(t, dir, "SHORT  text\r\nX\r\n"), -1);
  EXPECT_EQ(t.run.description_table.Count(), 0);
}

TEST(DescriptionTable, BareLineFeedsMakeOneLongEntry) {
  ScratchDir dir;
  TestRun t;
  // A bare line feed does not end a line: the 28 bytes stay together and pass the limit, whereas
  // two lines of 13 would both be skipped.
  EXPECT_EQ(Load(t, dir, "AREA.ONE  Uno\nAREA.TWO  Dos\n"), -1);
  EXPECT_EQ(EntriesOf(t.run.description_table),
            (std::vector<std::string>{"AREA.ONE  Uno\nAREA.TWO  Dos\n"}));
}

TEST(DescriptionTable, KeepsTheFirst2000StoredLinesAndIgnoresTheRest) {
  ScratchDir dir;
  TestRun t;
  std::string list;
  for (int i = 1; i <= 2100; ++i) {
    list += "AREA." + std::to_string(i) + "               texto\r\n";
    // Nineteen short lines precede AREA.2000, so a limit counted in file lines would stop at
    // AREA.1981.
    if (i % 100 == 0) list += "short\r\n";  // skipped lines do not count
  }
  EXPECT_EQ(Load(t, dir, list), -1);
  ASSERT_EQ(t.run.description_table.Count(), 2000);
  EXPECT_EQ(t.run.description_table.Entry(1), "AREA.1               texto");
  EXPECT_EQ(t.run.description_table.Entry(2000), "AREA.2000               texto");
  // A number past the end gives an empty string.
  EXPECT_EQ(t.run.description_table.Entry(2001), "");
}

TEST(DescriptionTable, MissingEmptyOrCtrlZListEndsWithItsMessageAtRow12Column3) {
  const struct {
    const char* name;
    std::optional<std::string> list;
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"Ctrl-Z first",
       "\x1a"
       "AREA.ONE            Charla general\r\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    TestRun t;
    EXPECT_EQ(Load(t, dir, c.list), kExitInputStopped) << c.name;
    EXPECT_EQ(t.Row(12), std::string("  ") + kMissingList) << c.name;
    EXPECT_EQ(t.console.CursorRow(), 13) << c.name;
    EXPECT_FALSE(t.run.description_list.IsOpen()) << c.name;
  }
}

TEST(DescriptionTable, SortsByUnsignedBytesWithPrefixesFirst) {
  TestRun t;
  // The literal is split after \xA5 because the A of ANDU would otherwise be read as another hex
  // digit.
  for (const char* line : {"ZULU  Zulu", "alfa  minusculas",
                           "\xA5"
                           "ANDU  n con tilde",
                           "ALFA.B  Alfa B", "ALFA  Alfa", "ALFA  Alfa", "ALFA"}) {
    t.run.description_table.Add(line);
  }
  t.run.errors.Install();
  SortDescriptionTable(t.run.console, t.run.description_table);
  // Byte A5 is 165, after 'a' at 97; compared as a signed char it would come first. A blank (32)
  // sorts before a dot (46), and duplicates are both kept.
  EXPECT_EQ(EntriesOf(t.run.description_table),
            (std::vector<std::string>{"ALFA", "ALFA  Alfa", "ALFA  Alfa", "ALFA.B  Alfa B",
                                      "ZULU  Zulu", "alfa  minusculas",
                                      "\xA5"
                                      "ANDU  n con tilde"}));
  EXPECT_EQ(t.Row(1), "   ORDENANDO BASE DE DATOS");
  EXPECT_EQ(t.console.CursorRow(), 2);
}

TEST(DescriptionTable, AnEmptyTableStillShowsTheSortLine) {
  TestRun t;
  SortDescriptionTable(t.run.console, t.run.description_table);
  EXPECT_EQ(t.run.description_table.Count(), 0);
  EXPECT_EQ(t.Row(1), "   ORDENANDO BASE DE DATOS");
}

}  // namespace
}  // namespace kaldra::testing
