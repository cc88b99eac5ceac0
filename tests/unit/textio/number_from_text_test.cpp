/*
 * Checks the number reader, the half-to-even rounding and the byte-wise text rules against fixed
 * tables and against slow reference answers. The number tests compare floats exactly, so a result
 * one step off fails. The text tests go through byte values, places and lengths by brute force and
 * take the expected answer from a plain loop, from ToCapital applied to one byte, or from a search
 * in a copy folded by ToCapitals. Those references are therefore part of what is tested: a change
 * to the folding rule moves both sides at once, and only the literal cases would show it.
 */
#include "textio/number_from_text.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "base/failure.h"
#include "base/text_rules.h"

namespace kaldra {
namespace {

// Blanks, tabs and line ends are skipped even between digits, so "1 2" is 12, while another
// character that cannot continue the number ends it, so " 2 x 3" is 2. An exponent letter without
// digits adds nothing: "2e+" stays 2. After &H or &O the digits count in base 16 or 8: "&H1F" is 1
// * 16 + 15 = 31, and "&o8" is 0 because 8 is no octal digit.
TEST(NumberFromText, ReadsTheNumberTheTextBeginsWith) {
  const struct {
    std::string text;
    float value;
  } cases[] = {
      {"", 0},          {"abc", 0},      {"2", 2},      {" 2", 2},    {"02", 2},     {"1 2", 12},
      {"\t1\r\n5", 15}, {"-3", -3},      {"- 3", -3},   {"+4", 4},    {"0.5", 0.5f}, {".5", 0.5f},
      {"1.", 1},        {"1.5.3", 1.5f}, {"1e2", 100},  {"1E2", 100}, {"1d2", 100},  {"1D-1", 0.1f},
      {"2e", 2},        {"2e+", 2},      {"12abc", 12}, {"x12", 0},   {"--1", 0},    {".", 0},
      {"&H1F", 31},     {"&hff", 255},   {"&O17", 15},  {"&o8", 0},   {"&Hx", 0},    {"&", 0},
      {"&12", 0},       {" 2 x 3", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberFromText, ComputesInSinglePrecision) {
  // 16777217 is 2^24 + 1, which a float's 24 significant bits cannot hold; the tie goes to the
  // even neighbour, 16777216.
  EXPECT_EQ(NumberFromText("16777217"), 16777216.0f);
  EXPECT_EQ(NumberFromText("0.1"), 0.1f);
}

TEST(NumberFromText, ExaminesOnlyTheFirst128Characters) {
  // Skipped blanks use up the limit too: after 127 of them the digit is character 128 and counts,
  // after 128 it is out of reach.
  EXPECT_EQ(NumberFromText(std::string(127, ' ') + "7"), 7);
  EXPECT_EQ(NumberFromText(std::string(128, ' ') + "7"), 0);
  EXPECT_EQ(NumberFromText(std::string(127, '0') + "5"), 5);
  EXPECT_EQ(NumberFromText(std::string(128, '0') + "5"), 0);
}

TEST(NumberFromText, AValueBeyondSinglePrecisionIsOverflow) {
  for (const char* text : {"1e39", "-4e38", "1e99999", "&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}) {
    try {
      NumberFromText(text);
      // Reached only when the call returns; it records the failure without leaving the loop, so
      // the remaining texts are still tried.
      ADD_FAILURE() << text << " gave no failure";
    } catch (const StepFailure& failure) {
      EXPECT_EQ(failure.number, 6) << text;
    }
  }
  EXPECT_EQ(NumberFromText("3e38"), 3e38f);
  // A value too small for a float becomes 0 and is no failure, unlike one too large.
  EXPECT_EQ(NumberFromText("1e-99999"), 0);
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
  const struct {
    float value;
    float result;
  } cases[] = {{2.5f, 2},      {3.5f, 4},        {-2.5f, -2},       {4.4f, 4},          {4.6f, 5},
               {32767, 32767}, {-32768, -32768}, {32767.4f, 32767}, {-32768.5f, -32768}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.result) << c.value;
}

TEST(TextRules, FindSeparatorFindsTheFirstByteUpTo32) {
  // Every byte value at every place of texts around the eight-byte steps, among ordinary
  // letters or among bytes of 128 and above, searched from every start; and a second
  // separator after the first, which must not hide it.
  const auto naive = [](std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
      // Where char is signed, a byte such as 0xA1 is negative and would pass as a separator
      // without the cast.
      if (static_cast<unsigned char>(text[i]) <= 32) return i;
    }
    return std::string_view::npos;
  };
  // '!' is 33, the lowest byte that is not a separator.
  for (const char filler : {'x', '\xA1', '\xFF', '!'}) {
    for (std::size_t length = 0; length <= 19; ++length) {
      for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t place = 0; place < length; ++place) {
          std::string text(length, filler);
          text[place] = static_cast<char>(byte);
          if (place + 3 < length) text[place + 3] = ' ';
          // Adding eight to either start wraps around to a small index, so a bounds check written
          // as a sum would let it through.
          for (const std::size_t from : {std::string_view::npos, std::string_view::npos - 3}) {
            ASSERT_EQ(FindSeparator(text, from), std::string_view::npos);  // from past the end
          }
          for (std::size_t from = 0; from <= length + 1; ++from) {
            ASSERT_EQ(FindSeparator(text, from), naive(text, from))
                << "byte " << byte << " at " << place << " of " << length << " from " << from;
          }
        }
      }
    }
  }
}

TEST(TextRules, MakeCapitalsFoldsEveryByteOfEveryLengthOnce) {
  // Texts around the eight-byte steps, whose last bytes are folded as the last eight again:
  // every byte value at every place, each folded as ToCapital folds it alone.
  for (std::size_t length = 0; length <= 19; ++length) {
    for (int byte = 0; byte < 256; ++byte) {
      for (std::size_t place = 0; place < length; ++place) {
        std::string text;
        // The pattern holds the bytes just outside a to z (` and {), the one just before A (@),
        // and 0xE1, which is 'a' with the top bit set; none of these may change.
        for (std::size_t i = 0; i < length; ++i) text += "aZ`{z\xE1m@"[i % 8];
        text[place] = static_cast<char>(byte);
        std::string expected = text;
        for (char& c : expected) c = ToCapital(c);
        MakeCapitals(text.data(), text.size());
        ASSERT_EQ(text, expected) << "byte " << byte << " at " << place << " of " << length;
      }
    }
  }
}

TEST(TextRules, StartsWithInCapitalsFoldsOnlyAToZInEveryPlace) {
  // Every byte value in every place of a prefix longer than eight, against the byte rule.
  const std::string prefix = "ECHOAREA=ECHOAREAZ";
  for (std::size_t place = 0; place < prefix.size(); ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = "echoArea=EchoAreaz and more";
      text[place] = static_cast<char>(byte);
      // The other places already match once folded, so this byte alone decides: at place 0 both
      // 'E' and 'e' match, at place 8 only '='.
      const bool expected = ToCapital(static_cast<char>(byte)) == prefix[place];
      ASSERT_EQ(StartsWithInCapitals(text, prefix), expected) << byte << " at " << place;
      // The prefix has 18 characters, so a text cut to 17 cannot match, whatever the byte.
      ASSERT_EQ(StartsWithInCapitals(text.substr(0, 17), prefix), false);
    }
  }
}

TEST(TextRules, FoldOnlyAToZAndCompareUnsignedBytes) {
  EXPECT_EQ(ToCapitals("echoArea \xA4z"), "ECHOAREA \xA4Z");
  EXPECT_TRUE(StartsWithInCapitals("EchoArea  X", "ECHOAREA"));
  EXPECT_FALSE(StartsWithInCapitals(" EchoArea", "ECHOAREA"));
  EXPECT_TRUE(ContainsInCapitals("x msgdivisionbegin y", "MSGDIVISIONBEGIN"));
  EXPECT_LT(CompareBytes("ALFA", "ALFA.B"), 0);
  // Comparison does not fold: 'Z' is 90 and 'a' is 97, so capitals sort before small letters.
  EXPECT_LT(CompareBytes("ZULU", "alfa"), 0);
  EXPECT_LT(CompareBytes("a", "\xA4"), 0);  // bytes above 127 sort last
  EXPECT_LT(CompareBytes(" ", "!"), 0);
  EXPECT_EQ(CompareBytes("ab", "ab"), 0);
}

TEST(TextRules, APreparedNeedleFindsTheFirstOccurrenceAsASearchInCapitals) {
  // Every place and every overlap of a needle whose letters repeat, in texts around its length;
  // the first of two occurrences, also where both lie around the same probe.
  const std::string needle = "MSGDIVISIONBEGIN";
  const CapitalsNeedle prepared(needle);
  for (const std::string& text :
       {std::string(), std::string("msgdivisionbegin"), std::string("MsgDivisionBegi"),
        std::string("x MsgDivisionBegin y"), std::string("MSGDIVISIONBEGIMSGDIVISIONBEGIN"),
        std::string("MSGMSGDIVISIONBEGINN"), std::string(37, 'I') + "MsgDivisionBegin",
        std::string("Tag MSGDIVISIONBEGI N"), std::string("\xA4msgDivisionBegin\xA4"),
        std::string("msgdivisionbeginMSGDIVISIONBEGIN"),
        std::string("ab MsgDivisionBegin MsgDivisionBegin")}) {
    // Cutting from the front moves the match down to place 0 and then breaks it, so the search
    // must go on to a second occurrence or report none. In the last text the match is at 3; with 4
    // bytes cut, the next is at 20 - 4 = 16.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      const std::string_view part = std::string_view(text).substr(cut);
      const std::size_t first = ToCapitals(part).find(needle);
      EXPECT_EQ(prepared.Find(part), first) << part;
      EXPECT_EQ(FindInCapitals(part, needle), first) << part;
      EXPECT_EQ(prepared.In(part), ContainsInCapitals(part, needle)) << part;
    }
  }
  EXPECT_TRUE(CapitalsNeedle("TAG").In("xx tag"));
  EXPECT_FALSE(CapitalsNeedle("TAG").In("ta g"));
}

}  // namespace
}  // namespace kaldra
