#include "maximus/area_file_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kaldra {
namespace {

TEST(AreaFileLinesByWords, ADescLineIsItsFirstWordInColumnOneInAnyCase) {
  struct Case {
    std::string_view line;
    bool desc;
  };
  const Case cases[] = {
      {"Desc Ecos de la red", true},
      {"DESC\tEcos", true},
      {"desc", true},
      {"Desc", true},
      {" Desc Ecos", false},
      {"Description Ecos", false},
      {"Des", false},
      {"", false},
      {"Desc\x01x", true},
      {"DescEcos", false},
      {"Tag Desc", false},
      {"\tDesc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsDescLine(c.line), c.desc);
  }
}

TEST(AreaFileLinesByWords, TheTagOfATagLineIsItsSecondWord) {
  struct Case {
    std::string_view line;
    std::optional<std::string_view> tag;
  };
  const Case cases[] = {
      {"Tag R34.GENERAL", "R34.GENERAL"},
      {"  tag\tr34.general  resto", "r34.general"},
      {"TAG", std::nullopt},
      {"Tag   ", std::nullopt},
      {"Tags R34.GENERAL", std::nullopt},
      {"Desc R34.GENERAL", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TagOfTagLineWords(c.line), c.tag);
  }
}

}  // namespace
}  // namespace kaldra
