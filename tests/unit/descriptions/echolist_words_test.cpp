/*
 * Feeds an echo list line by line to a table and looks tags up in it. Add takes a line's first
 * word as the tag and the trimmed rest as its text; Sort has to run between the last Add and the
 * first Find.
 */
#include "descriptions/echolist_words.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldra {
namespace {

TEST(EcholistTable, ATagIsFoundInAnyCaseAndTheFirstEntryReadWins) {
  EcholistTable table;
  for (const char* line : {"R34.GENERAL  Charla general", "; R34.OCULTA comentario", "",
                           "r34.general Otra vez", "Z2.SYSOP\tSysops de la zona 2  ", "SOLO"}) {
    table.Add(line);
  }
  // Tags in text order differ from the order added: ECO.10 goes before ECO.2. The last one is
  // ECO.299, so ECO.300 must be missing.
  for (int i = 0; i < 300; ++i) table.Add("ECO." + std::to_string(i) + " Eco " + std::to_string(i));
  table.Sort();
  struct Case {
    std::string_view tag;
    const char* text;  // nullptr: not found
  };
  const Case cases[] = {
      {"R34.GENERAL", "Charla general"},
      {"r34.General", "Charla general"},
      {"z2.sysop", "Sysops de la zona 2"},
      {"SOLO", ""},
      {"R34.OCULTA", nullptr},
      {"R34.GENERA", nullptr},
      {"R34.GENERAL ", nullptr},
      {"", nullptr},
      {"eco.0", "Eco 0"},
      {"ECO.299", "Eco 299"},
      {"ECO.300", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string* text = table.Find(c.tag);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr);
    } else {
      // Stops the test here, since the next line dereferences the pointer.
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(*text, c.text);
    }
  }
}

TEST(EcholistTable, ALineAddedAfterTheSortIsFoundOnceSortedAgain) {
  EcholistTable table;
  table.Add("B.ECO Be");
  table.Sort();
  // Sorts before B.ECO although added later, so the second Sort has to move it to the front.
  table.Add("A.ECO A");
  table.Sort();
  ASSERT_NE(table.Find("a.eco"), nullptr);
  EXPECT_EQ(*table.Find("a.eco"), "A");
  EXPECT_EQ(*table.Find("B.ECO"), "Be");
  table.Clear();
  EXPECT_EQ(table.Find("B.ECO"), nullptr);
}

}  // namespace
}  // namespace kaldra
