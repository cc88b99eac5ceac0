// The lines of an area file read back: by columns, which lines are Tag lines and division lines
// to the description pass, and the search key of a Tag line; by words, the Desc and Tag lines.
#include "maximus/area_file_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kaldra {
namespace {

TEST(AreaFileLines, TheKeyIsTheTagAndTheSeparatorFromPosition6On) {
  const struct {
    const char* tag_line;
    std::size_t separator;
    const char* key;
  } cases[] = {
      {"Tag AREA.ONE ", 13, "AREA.ONE "},
      {"Tag     NetMail", 6, "  "},  // the NETMAIL block: two blanks
      {"Tag AREA.ONE\tx", 13, "AREA.ONE\t"},
      {"TAG X Y", 6, "X "},             // position 5 is never the separator
      {"Tag AREA.ONE", 0, "AREA.ONE"},  // no separator: nothing to look up
      {"Tag  X", 0, " X"},
      {"Tag ", 0, ""},
      {"Tag", 0, ""},
  };
  for (const auto& c : cases) {
    const SearchKey key = SearchKeyOf(c.tag_line);
    EXPECT_EQ(key.separator_position, c.separator) << c.tag_line;
    EXPECT_EQ(key.text, c.key) << c.tag_line;
  }
}

TEST(AreaFileLines, TagLinesStartWithTagAndDivisionLinesNameMsgDivisionBeginAnywhere) {
  const struct {
    const char* line;
    bool tag;
    bool division;
  } cases[] = {
      {"Tag AREA.ONE", true, false},
      {"tAG AREA.ONE", true, false},
      {"Tagline", true, false},  // whatever follows the three letters
      {"Tag", true, false},
      {" Tag AREA.ONE", false, false},  // not in column 1
      {"Ta", false, false},
      {"", false, false},
      {"MsgDivisionBegin ECOS Normal . Ecos", false, true},
      {"msgdivisionbegin ECOS", false, true},
      {"   MsgDivisionBegin ECOS", false, true},     // anywhere in the line
      {"% MsgDivisionBegin was here", false, true},  // a comment too
      {"MsgDivisionEnd", false, false},
      {"MsgDivisionBegi", false, false},
      {"Tag MSGDIVISIONBEGIN", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsAsTagLine(c.line), c.tag) << c.line;
    EXPECT_EQ(DivisionBeginTest()(c.line), c.division) << c.line;
  }
}

// The pass's finder against the lines tested one by one: the first line after an LF (or the
// first of all) that is a Tag line or a division line, the finder pointing inside it, at every
// place of a block in the eight-byte steps of the search.
TEST(AreaFileLines, TheFinderPointsIntoTheFirstLineThePassReadsOneByOne) {
  const std::string_view blocks[] = {
      "MsgArea 000001\nTag AREA.ONE\nDesc x\nEnd MsgArea\n",
      "x\nxtag\n tag\nTa\ng\nt\nTAG",
      "Path /a\ntAgline\n",
      "ACS Normal\n% MsgDivisionBegin here\nTag X\n",
      "Tag X MsgDivisionBegin\n",
      "no line ends at all, Tag MsgDivisionBegi",
      "a\r\nb\r\nTag x\r\n",
      "\n\n\n\n\n\n\n\n\nt\nT\n",
      "",
  };
  const RewrittenLineFinder finder;
  for (const std::string_view block : blocks) {
    for (std::size_t pad = 0; pad < 12; ++pad) {
      const std::string bytes = std::string(pad, 'p') + "\n" + std::string(block);
      // Line by line: the index of the first line read one by one, and where it ends.
      std::size_t start = 0;
      std::size_t line_start = bytes.size();
      std::size_t line_end = bytes.size();
      while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = std::string_view(bytes).substr(start, end - start);
        const bool one_by_one = StartsAsTagLine(line) || DivisionBeginTest()(line);
        if (one_by_one && line_start == bytes.size()) {
          line_start = start;
          line_end = end;
        }
        start = end + 1;
      }
      SCOPED_TRACE(bytes);
      const std::size_t found = finder.FirstIn(bytes);
      if (line_start == bytes.size()) {
        EXPECT_EQ(found, bytes.size());
      } else {
        EXPECT_GE(found, line_start);
        EXPECT_LE(found, line_end);
      }
    }
  }
}

// The finder goes through the bytes a block at a time: at every place of a Tag line, a division
// line and the marks it looks for first (an LF before T, IV), around the ends of its blocks, it
// finds exactly the first Tag line start or, before it, the first place naming MsgDivisionBegin.
TEST(AreaFileLines, TheFinderFindsTheFirstTagLineOrDivisionNameAtEveryPlace) {
  const std::string_view pieces[] = {"Tag X\n",
                                     "tAG\n",
                                     "\nta",
                                     "MsgDivisionBegin",
                                     "msgdIVISIONbegin",
                                     "MsgDivisionBegi",
                                     "iv iV Iv\n",
                                     "Privileged\n",
                                     "\n\n",
                                     "T",
                                     "DivisionBegin",
                                     "\nTa\ng\n",
                                     "\xA4\nTAG",
                                     "msgdivision\nbegin"};
  const DivisionBeginTest division;
  const RewrittenLineFinder finder;
  for (const std::string_view first : pieces) {
    for (const std::string_view second : pieces) {
      for (std::size_t pad = 0; pad < 40; ++pad) {
        const std::string bytes = std::string(pad, 'p') + std::string(first) +
                                  std::string(pad % 7, 'q') + std::string(second) +
                                  std::string(pad % 5, 'r');
        std::size_t tag = StartsAsTagLine(bytes) ? 0 : bytes.size();
        for (std::size_t at = bytes.find('\n'); tag == bytes.size() && at != bytes.npos;
             at = bytes.find('\n', at + 1)) {
          if (StartsAsTagLine(std::string_view(bytes).substr(at + 1))) tag = at + 1;
        }
        const std::size_t named = ToCapitals(bytes).find("MSGDIVISIONBEGIN");
        ASSERT_EQ(division.Find(bytes), named) << bytes;
        ASSERT_EQ(finder.FirstIn(bytes), named < tag ? named : tag) << bytes;
      }
    }
  }
}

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
      // Control characters are separators, bytes above 127 are not.
      {"tAg\x01\x1fR34.UNA.ETIQUETA.LARGA\x02resto", "R34.UNA.ETIQUETA.LARGA"},
      {std::string_view("Tag\0x", 5), "x"},
      {"Tag\x7fX Y", std::nullopt},
      {"Tag \xA0X", "\xA0X"},
      {"Tag x", "x"},
      {"Tag  ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TagOfTagLineWords(c.line), c.tag);
  }
}

}  // namespace
}  // namespace kaldra
