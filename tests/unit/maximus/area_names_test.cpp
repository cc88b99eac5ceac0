/*
 * Pins down how areas get their six-digit names. An area file is read back into division, tag,
 * number and line; NameAreas takes those areas together with the highest number remembered for
 * each division, and numbers a new list either by keeping names or by position. NamedAreasReader
 * has to be fed through Read and closed with Finish to give what ReadNamedAreas gives at once. The
 * remembered numbers make the round trip through text lines, and damaged text must give none.
 */
#include "maximus/area_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldra {
namespace {

// An area file in place: NETMAIL, one area outside every division, two in Iberia (one tag twice,
// in another case, and a name that is not six digits).
constexpr std::string_view kPrevious =
    "MsgArea NETMAIL\r\nTag     NetMail\r\nEnd MsgArea\r\n"
    "MsgArea 000004\r\nTag fuera \r\nEnd MsgArea\r\n"
    "MsgDivisionBegin Iberia Normal . Ecos\r\n"
    "MsgArea 000007\r\nTag R34.General \r\nEnd MsgArea\r\n"
    "MsgArea 000002\r\nTag r34.GENERAL\r\nEnd MsgArea\r\n"
    "MsgArea charla\r\nTag R34.CHARLA\r\nEnd MsgArea\r\n"
    "MsgDivisionEnd\r\n";

TEST(ReadNamedAreas, SixDigitNamesByDivisionAndTagInCapitals) {
  const NamedAreas areas = ReadNamedAreas(kPrevious);
  // NETMAIL and charla are passed over, as their names are not six digits, so three of the five
  // blocks remain.
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].division, "");
  EXPECT_EQ(areas[0].tag_key, "FUERA");
  EXPECT_EQ(areas[0].number, 4);
  EXPECT_EQ(areas[0].line, 4);
  EXPECT_EQ(areas[1].division, "Iberia");
  EXPECT_EQ(areas[1].tag_key, "R34.GENERAL");
  EXPECT_EQ(areas[1].number, 7);
  // The repeated tag stays as a second area, in file order and not by number: 7 comes before 2.
  EXPECT_EQ(areas[2].number, 2);
}

// Each line of a block read alone: its keys in any case, as whole words, before any blanks and
// tabs and a CR; a MsgArea name of six digits and nothing else; a Tag line only in a block
// whose tag is yet to come.
TEST(ReadNamedAreas, KeysAsWholeWordsInAnyCaseAndOnlySixDigitNames) {
  struct Case {
    std::string_view bytes;
    long number;  // 0: no area
    std::string_view tag_key;
  };
  // In ASCII the colon follows 9 and the slash precedes 0, so those two names catch a digit test
  // that is off by one at either end. A Tag line without a tag leaves the block waiting, so x.y is
  // still taken; an End line closes the block, so the same x.y is lost.
  const Case cases[] = {
      {"MsgArea 000001\nTag a\n", 1, "A"},
      {"  msgAREA\t909090\r\n\ttAg\t r34.general.largo \r\n", 909090, "R34.GENERAL.LARGO"},
      {"MSGAREA 123456\nTAG 12345678\nTag otro\n", 123456, "12345678"},
      {"MsgArea 999999\nTag abcdefghijklmnop\n", 999999, "ABCDEFGHIJKLMNOP"},
      {"MsgArea 000010\nTag\nTag x.y\n", 10, "X.Y"},
      {"MsgArea 000010\nEnd\nTag x.y\n", 0, ""},
      {"MsgArea 000010\nTagX x.y\nTag-x x.y\n", 0, ""},
      {"MsgAreaX 000001\nTag a\n", 0, ""},
      {"MsgArea 00001\nTag a\n", 0, ""},
      {"MsgArea 0000012\nTag a\n", 0, ""},
      {"MsgArea 00001:\nTag a\n", 0, ""},
      {"MsgArea 00001/\nTag a\n", 0, ""},
      {"MsgArea 0a0001\nTag a\n", 0, ""},
      {"MsgArea 000001x\nTag a\n", 0, ""},
      {"MsgArea\nTag a\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    const NamedAreas areas = ReadNamedAreas(c.bytes);
    if (c.number == 0) {
      EXPECT_TRUE(areas.empty());
      continue;
    }
    // An ASSERT, since going on would read areas[0] of an empty list.
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].number, c.number);
    EXPECT_EQ(areas[0].tag_key, c.tag_key);
    EXPECT_EQ(areas[0].line, 1);
  }
}

TEST(NamedAreasReader, BytesInPiecesSplitAnywhereReadAsTheWholeFile) {
  const auto same = [](const NamedAreas& a, const NamedAreas& b) {
    // Comes first because the loop indexes b by the size of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].division != b[i].division || a[i].tag_key != b[i].tag_key ||
          a[i].number != b[i].number || a[i].line != b[i].line) {
        return false;
      }
    }
    return true;
  };
  const std::string without_end(kPrevious.substr(0, kPrevious.size() - 2));
  // Area 000002 has its tag in a last line without an LF, so only Finish can tell the reader that
  // the tag is complete.
  const std::string lf_only =
      "MsgArea 000001\n  \nTag  a.b\nMsgDivisionBegin X\nMsgArea 000002\nTag c";
  for (const std::string_view bytes :
       {kPrevious, std::string_view(without_end), std::string_view(lf_only)}) {
    const NamedAreas whole = ReadNamedAreas(bytes);
    // Two empty lists would compare equal and the cuts below would prove nothing.
    ASSERT_FALSE(whole.empty());
    // Two cuts at every place, so that a line split in three pieces is read too.
    for (std::size_t first = 0; first <= bytes.size(); ++first) {
      // Starting at first makes the middle piece empty once for each first cut. Steps of 3 keep
      // the number of pairs down, and each place still serves as a second cut, because first
      // visits them all.
      for (std::size_t second = first; second <= bytes.size(); second += 3) {
        NamedAreasReader reader;
        reader.Read(bytes.substr(0, first));
        reader.Read(bytes.substr(first, second - first));
        reader.Read(bytes.substr(second));
        EXPECT_TRUE(same(reader.Finish(), whole)) << "cut at " << first << " and " << second;
      }
    }
  }
}

TEST(RememberedNumbers, LinesReadBackAndDamageIsNoFile) {
  const HighestNumbers highest{{"", 12}, {"Iberia", 340}};
  const std::vector<std::string> lines = RememberedNumbersLines(highest);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with(";"));
  // A dash stands for the empty division name, so that the line still has two words.
  EXPECT_EQ(lines[1], "000012 -");
  EXPECT_EQ(lines[2], "000340 Iberia");
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  const RememberedNumbers read = ReadRememberedNumbers(bytes);
  EXPECT_TRUE(read.readable);
  EXPECT_EQ(read.highest, highest);
  // Apart from the two without any entry, each has one flaw: too few digits, no division, a word
  // too many, a division given twice, a letter among the digits, a blank in front.
  for (const std::string_view damaged :
       {"", "; only a comment\n", "12 Iberia\n", "000012\n", "000012 Iberia x\n",
        "000012 Iberia\n000013 Iberia\n", "00001x Iberia\n", " 000012 Iberia\n"}) {
    SCOPED_TRACE(std::string(damaged));
    EXPECT_FALSE(ReadRememberedNumbers(damaged).readable);
    // Nothing read before the damage is handed back: with Iberia given twice the first line is
    // sound, yet its 12 is dropped.
    EXPECT_TRUE(ReadRememberedNumbers(damaged).highest.empty());
  }
}

TEST(NameAreas, KeptNamesNewNumbersAfterTheHighestAndByPosition) {
  const NamedAreas previous = ReadNamedAreas(kPrevious);
  RememberedNumbers remembered;
  remembered.readable = true;
  // Higher than the 7 and 2 Iberia has in the file, so a new name there must be 10; going by the
  // file alone would give 8.
  remembered.highest = {{"Iberia", 9}};
  struct Case {
    const char* what;
    std::vector<AreaToName> areas;
    Numbering numbering;
    std::vector<long> numbers;
    HighestNumbers highest;
  };
  // With kKeepNames a division's next number is one above the larger of its remembered number and
  // its highest in the file. The second r34.general gets 10, not the 2 of the second block in
  // place, as only the first name of a tag counts. Iberia's 9 survives even when no area is left
  // there, but kByPosition ignores it and ends at 2.
  const Case cases[] = {
      {"a tag keeps its first name in its division; a new one takes the next after the highest",
       {{"Iberia", "NUEVA"}, {"Iberia", "R34.GENERAL"}, {"", "FUERA"}, {"", "OTRA"}},
       Numbering::kKeepNames,
       {10, 7, 4, 5},
       {{"", 5}, {"Iberia", 10}}},
      {"a tag moved to another division takes a new name there",
       {{"", "R34.GENERAL"}, {"Nueva", "FUERA"}},
       Numbering::kKeepNames,
       {5, 1},
       {{"", 5}, {"Iberia", 9}, {"Nueva", 1}}},
      {"in the order of the file in place, a tag given twice keeps its name once",
       {{"", "fuera"}, {"Iberia", "R34.GENERAL"}, {"Iberia", "r34.general "}, {"Iberia", "X"}},
       Numbering::kKeepNames,
       {4, 7, 10, 11},
       {{"", 4}, {"Iberia", 11}}},
      {"by position every division counts from 1 and the file is written anew",
       {{"Iberia", "NUEVA"}, {"Iberia", "R34.GENERAL"}, {"", "FUERA"}},
       Numbering::kByPosition,
       {1, 2, 1},
       {{"", 1}, {"Iberia", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AreaNaming naming = NameAreas(c.areas, previous, remembered, c.numbering);
    EXPECT_EQ(naming.numbers, c.numbers);
    EXPECT_EQ(naming.highest, c.highest);
    EXPECT_FALSE(naming.overflows);
  }
}

// A tag keeps its name in any case, whatever its length: shorter than eight bytes, eight, and
// past a multiple of eight; one that differs in a single byte is a new tag.
TEST(NameAreas, TagsOfEveryLengthKeepTheirNamesInAnyCase) {
  // The tags are 7, 8, 9, 15 and 16 bytes long. No block has an End line; the next MsgArea line
  // starts a new one.
  const NamedAreas previous = ReadNamedAreas(
      "MsgArea 000001\nTag abc.def\nMsgArea 000002\nTag abc.defg\n"
      "MsgArea 000003\nTag abc.defgh\nMsgArea 000004\nTag abc.defghijklmn\n"
      "MsgArea 000005\nTag abc.defghijklmno\n");
  RememberedNumbers remembered;
  remembered.readable = true;
  // The first five match in spite of case and a trailing tab. The last three are new and follow
  // the file's highest, 5, as 6, 7 and 8.
  const AreaNaming naming = NameAreas({{"", "ABC.DEF"},
                                       {"", "Abc.Defg"},
                                       {"", "abc.defgH"},
                                       {"", "ABC.DEFGHIJKLMN\t"},
                                       {"", "abc.defghijklmnO"},
                                       {"", "abc.defghijklmnp"},
                                       {"", "abc.dEfgh.x"},
                                       {"", "abc.deg"}},
                                      previous, remembered, Numbering::kKeepNames);
  EXPECT_EQ(naming.numbers, (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(NameAreas, ANewNameAboveSixDigitsOverflowsItsDivision) {
  RememberedNumbers remembered;
  remembered.readable = true;
  // B has no earlier name, so it needs the number after the highest and a seventh digit. A gets a
  // number in the division without a name, which must not be the one reported.
  remembered.highest = {{"Iberia", kHighestAreaNumber}};
  const AreaNaming naming =
      NameAreas({{"", "A"}, {"Iberia", "B"}}, {}, remembered, Numbering::kKeepNames);
  EXPECT_TRUE(naming.overflows);
  EXPECT_EQ(naming.seventh_digit_division, "Iberia");
}

TEST(TagKey, CapitalsWithoutTrailingBlanksOrTabs) {
  EXPECT_EQ(TagKey("r34.General \t "), "R34.GENERAL");
}

}  // namespace
}  // namespace kaldra
