// What Maximus' compiler, SILT, makes of the lines of MSGAREA.PRO, on lines as strings.
#include "maximus/silt_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kaldra {
namespace {

// The comment position is an index from 0: in "Desc 100% Linux" the percent sign is byte 8. A line
// without a comment gives nullopt, as 0 would be a valid position.
TEST(SiltRules, ALineOfMoreThan119BytesComesInPiecesAndPercentOrSemicolonStartsAComment) {
  const std::string fits = "Desc " + std::string(114, 'x');  // 119 bytes
  // The first piece ends after byte 119, so of these 123 bytes exactly TAIL is left for the
  // second.
  const std::string longer = fits + "TAIL";
  const struct {
    std::string line;
    std::string second_piece;
    std::optional<std::size_t> comment;
  } cases[] = {
      {fits, "", std::nullopt},   {longer, "TAIL", std::nullopt},
      {"Desc 100% Linux", "", 8}, {"Origin 4:900/1 4:900/1 La BBS; la mejor", "", 29},
      {"Desc a;b%c", "", 6},  // the first of either
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SiltSecondPiece(c.line), c.second_piece) << c.line;
    EXPECT_EQ(SiltCommentStart(c.line), c.comment) << c.line;
  }
}

// The word may stand anywhere after Style and in any case. Words such as Squish, Pub or HiBit do
// not count, so a line made only of those names no kind.
TEST(SiltRules, AStyleLineNamesAKindOfAreaOnlyWithAWordSiltKnowsForOne) {
  const struct {
    const char* line;
    bool names_kind;
  } cases[] = {
      {"Style Squish Echo", true},
      {"Style Squish echomail Pub", true},
      {"Style *.MSG Net", true},
      {"Style Squish MATRIX", true},
      {"Style Squish Conf", true},
      {"Style Squish Conference", true},
      {"Style Squish Local", true},
      {"Style Squish loc Pvt", true},  // SILT's short name of Local
      {"Style Squish Locale", false},
      {"Style Squish Pub HiBit", false},
      {"Style Squish Echoes", false},  // a whole word only
      {"Style", false},
      {"          ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleNamesAreaKind(c.line), c.names_kind) << c.line;
}

// Net and node are required, each with digits, and a slash between them. The zone before a colon,
// the point after a dot and the domain after an at sign may be left out, but a separator with
// nothing beside it, as in "4:/1" or "4:900/1.", spoils the address.
TEST(SiltRules, TheFirstWordAfterOriginMustBeANetworkAddress) {
  const struct {
    const char* word;
    bool address;
  } cases[] = {
      {"4:900/1", true},
      {"900/1", true},
      {"4:900/1.2", true},
      {"4:900/1@fidonet", true},
      {"4:900/1.2@fidonet", true},
      {"4:900", false},
      {"4:/1", false},
      {":900/1", false},
      {"4:900/", false},
      {"4:900/1.", false},
      {"4:900/1x", false},
      {"", false},
      {"La", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNetworkAddress(c.word), c.address) << c.word;
    // The empty word leaves just blanks before La, so La is what gets judged and the line fails
    // like the word alone.
    const std::string origin = std::string("Origin ") + c.word + " " + c.word + " La BBS";
    EXPECT_EQ(OriginStartsWithAddress(origin), c.address) << origin;
  }
  EXPECT_FALSE(OriginStartsWithAddress("Origin"));
  EXPECT_FALSE(OriginStartsWithAddress("Origin  La BBS"));
}

// A line counts as long once something follows the number. Reading stops at the first byte that is
// not a digit, so "100x" gives 100 and "abc" gives no digits at all, which leaves "Days " with its
// blank. nullopt means the line is not long, which differs from a long line read without digits.
TEST(SiltRules, SiltReadsOfALongRenumLineTheKeyWordAndTheDigitsOfTheNext) {
  const struct {
    const char* line;
    std::optional<std::string> read;
  } cases[] = {
      {"Renum Max 100", std::nullopt}, {"Renum Days 30", std::nullopt},
      {"Renum Max", std::nullopt},     {"Renum Max 100 Days 30", "Max 100"},
      {"Renum Max 100x y", "Max 100"}, {"Renum Days abc 30", "Days "},
  };
  for (const auto& c : cases) EXPECT_EQ(SiltPartOfLongRenum(c.line), c.read) << c.line;
}

// The fields go by position, so a line without a display file loses the first word of its
// description to it: "Ecos de la red" splits into Ecos and "de la red". ReadsAsDisplayFile exposes
// that case, accepting a lone dot or a path with a slash or backslash but not a plain word or
// nothing.
TEST(SiltRules, ADivisionLineIsNameAccessDisplayFileAndDescription) {
  const struct {
    const char* line;
    const char* name;
    const char* access;
    const char* display;
    const char* description;
    bool refused;
    bool reads_as_display;
  } cases[] = {
      {"MsgDivisionBegin ECOS Normal . Ecos de la red", "ECOS", "Normal", ".", "Ecos de la red",
       false, true},
      {"MsgDivisionBegin ECOS Normal C:\\MAX\\ECOS Ecos", "ECOS", "Normal", "C:\\MAX\\ECOS", "Ecos",
       false, true},
      {"MsgDivisionBegin ECOS Normal misc/ecos", "ECOS", "Normal", "misc/ecos", "", false, true},
      {"MsgDivisionBegin ECOS Normal Ecos de la red", "ECOS", "Normal", "Ecos", "de la red", false,
       false},
      {"MsgDivisionBegin EC.OS Normal", "EC.OS", "Normal", "", "", true, false},
      {"MsgDivisionBegin ECOS", "ECOS", "", "", "", false, false},
      {"MsgDivisionBegin", "", "", "", "", false, false},
  };
  for (const auto& c : cases) {
    const SiltDivision division = SiltDivisionOf(c.line);
    EXPECT_EQ(division.name, c.name) << c.line;
    EXPECT_EQ(division.access, c.access) << c.line;
    EXPECT_EQ(division.display_file, c.display) << c.line;
    EXPECT_EQ(division.description, c.description) << c.line;
    // A dot in the name is what gets EC.OS refused; an empty name is not refused here.
    EXPECT_EQ(SiltRefusesDivisionName(division.name), c.refused) << c.line;
    EXPECT_EQ(ReadsAsDisplayFile(division.display_file), c.reads_as_display) << c.line;
  }
}

}  // namespace
}  // namespace kaldra
