// The lookup by key, and the description text of an entry.
#include "descriptions/tag_lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "descriptions/description_table.h"

namespace kaldra::testing {
namespace {

std::string TagOf(int number) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "T%05d", number);
  return tag;
}

// Tables of even-numbered tags, each followed by a blank, so that odd numbers fall between.
DescriptionTable TableOf(int count) {
  DescriptionTable table;
  for (int i = 1; i <= count; ++i)
    table.Add(TagOf(2 * i) + "              Area " + std::to_string(i));
  table.Sort();
  return table;
}

TEST(TagLookup, FindsEveryEntryOfTablesOfAnySizeAndNothingElse) {
  for (const int count : {1, 2, 3, 4, 5, 8, 9, 16, 17, 1500}) {
    const DescriptionTable table = TableOf(count);
    for (int i = 1; i <= count; ++i) {
      EXPECT_EQ(FindDescription(table, TagOf(2 * i) + " "), i) << "entry " << i << " of " << count;
      EXPECT_EQ(FindDescription(table, TagOf(2 * i - 1) + " "), std::nullopt)
          << i << " of " << count;
      EXPECT_EQ(FindDescription(table, TagOf(2 * i) + "\t"), std::nullopt) << i << " of " << count;
      EXPECT_EQ(FindDescription(table, TagOf(2 * i) + "X"), std::nullopt) << i << " of " << count;
    }
    for (const std::string& absent :
         {std::string("A "), std::string("T "), TagOf(2 * count + 1) + " ", std::string("Z "),
          std::string("  ")}) {
      EXPECT_EQ(FindDescription(table, absent), std::nullopt) << absent << " in " << count;
    }
  }
}

TEST(TagLookup, MatchesBytesExactlyWithTheSeparator) {
  DescriptionTable table;
  for (const char* line : {"AREA.ONEX           Otra area", "area.one            minusculas",
                           "AREA.ONE\tcon tabulador y texto"}) {
    table.Add(line);
  }
  table.Sort();
  EXPECT_EQ(FindDescription(table, "AREA.ONE "), std::nullopt);
  EXPECT_TRUE(FindDescription(table, "AREA.ONE\t"));
  EXPECT_TRUE(FindDescription(table, "area.one "));
}

TEST(TagLookup, OfSeveralEntriesWithTheKeyTakesTheOneThatSortsFirst) {
  DescriptionTable table;
  for (const char* line :
       {"AREA.ONE   Segunda descripcion", "AREA.ONE   Primera descripcion", "AREA.ONE            ",
        "AREA.ONE   Tercera descripcion", "ZZZ        ultima"}) {
    table.Add(line);
  }
  table.Sort();
  const std::optional<int> found = FindDescription(table, "AREA.ONE ");
  ASSERT_TRUE(found);
  EXPECT_EQ(table.Entry(*found), "AREA.ONE            ");
}

// The keys a Tag line can give: any first byte, bytes above blank, and the separator.
std::vector<std::string> KeysNear(const std::vector<std::string>& entries) {
  std::vector<std::string> keys = {"  ", "A ", "\t\t", "\xff ", "ZZZZ\x01"};
  for (const std::string& entry : entries) {
    for (std::size_t end = 1; end <= entry.size() && end < 40; ++end) {
      const std::string head = entry.substr(0, end);
      if (end > 1 && static_cast<unsigned char>(head.back()) <= 32) break;
      for (const char separator : {' ', '\t', '\x01', '\x1f'}) keys.push_back(head + separator);
    }
  }
  return keys;
}

TEST(TagLookup, TheIndexOfASortedTableFindsWhatTheSearchInOrderFinds) {
  const std::vector<std::vector<std::string>> tables = {
      {},
      {"AREA.ONE            Charla general"},
      // Several entries with one key, a longer tag, a shorter one, the tab as separator.
      {"AREA.ONE   Segunda descripcion", "AREA.ONE   Primera descripcion", "AREA.ONE            ",
       "AREA.ONEX           Otra area", "AREA.ON             Corta", "AREA.ONE\tcon tabulador",
       "area.one            minusculas", "AREA                Sola"},
      // A blank or a control character first, a line without any separator, bytes above 127.
      {"  NetMail           Correo", " X                  Blanco delante",
       "\x01CTRL               Control", "SINSEPARADORNINGUNO", "\x81\xa4O.A\xd1O       Acentos",
       "\xff\xfe                Altos", "X\x1fY                 Unidad", "XY                  Dos"},
  };
  for (const std::vector<std::string>& lines : tables) {
    DescriptionTable table;
    for (const std::string& line : lines) table.Add(line);
    table.Sort();
    ASSERT_TRUE(table.Indexed());
    for (const std::string& key : KeysNear(lines)) {
      EXPECT_EQ(table.EntryWithKey(key), SearchDescription(table, key)) << "key \"" << key << '"';
    }
  }
  // A full table: every even tag found where the search in order finds it, every odd one not.
  const DescriptionTable full = TableOf(DescriptionTable::kCapacity);
  for (int i = 1; i <= 2 * DescriptionTable::kCapacity + 1; ++i) {
    const std::string key = TagOf(i) + " ";
    EXPECT_EQ(full.EntryWithKey(key), SearchDescription(full, key)) << key;
  }
}

TEST(TagLookup, ATableCopiedOrAddedToAfterItsSortFindsTheSameDescriptions) {
  DescriptionTable table;
  for (const char* line : {"BETA.AREA           Segunda", "ALFA.AREA           Primera"}) {
    table.Add(line);
  }
  table.Sort();
  const DescriptionTable copy = table;  // its index numbers its own entries
  ASSERT_TRUE(copy.Indexed());
  EXPECT_EQ(DescriptionFor("Tag ALFA.AREA ", copy).text, "Primera");
  EXPECT_EQ(DescriptionFor("Tag BETA.AREA ", copy).text, "Segunda");
  // Added to, the table is no longer sorted: its index is dropped and the new entry read like the
  // others once sorted again.
  table.Add("AAAA.AREA           Antes");
  EXPECT_FALSE(table.Indexed());
  table.Sort();
  EXPECT_EQ(DescriptionFor("Tag AAAA.AREA ", table).text, "Antes");
  EXPECT_EQ(DescriptionFor("Tag ALFA.AREA ", table).text, "Primera");
  EXPECT_EQ(table.EntryWithKey("ALFA.AREA "), 2);
  table.Clear();
  EXPECT_FALSE(table.Indexed());
}

TEST(TagLookup, TheTextStartsFourCharactersAfterTheKey) {
  // The key AREA.ONE and a blank ends at position 9, so the separator of the Tag line is 13.
  const struct {
    const char* entry;
    std::optional<std::string> text;
  } cases[] = {
      {"AREA.ONE            Charla general", "Charla general"},
      {"AREA.ONE    Charla general", "Charla general"},  // four blanks
      {"AREA.ONE   Charla general", "harla general"},
      {"AREA.ONE  Charla general", "arla general"},
      {"AREA.ONE Charla general", "rla general"},
      {"AREA.ONE    Charla\x01 general   ", "Charla\x01 general   "},  // trailing blanks stay
      {"AREA.ONE              ", std::nullopt},                        // blanks only
      {"AREA.ONE   x\t\t\t\t\t\t\t\t\t\t", std::nullopt},              // the x stands before p
      {"AREA.ONE    \t\t\t\x1f\t\t\t\t", std::nullopt},                // separators only
      {"AREA.ONE    \tCharla general general", "Charla general general"},
      // The first character above blank is looked for only up to L - p: here L is 28 and the
      // text starts at 19, beyond 15, so the text is taken from p, its tab and all.
      {"AREA.ONE    \t     Charla gen", "\t     Charla gen"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescriptionTextOf(c.entry, 13), c.text) << c.entry;
  }
}

}  // namespace
}  // namespace kaldra::testing
