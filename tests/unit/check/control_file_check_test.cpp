#include "check/control_file_check.h"

#include <gtest/gtest.h>

#include "check_fixture.h"

namespace kaldra::testing {
namespace {

// CheckFiles has no clean Squish configuration to fall back on, so each call here must pass one.
const std::string kSquish = DosLines({"%&", kCleanArea});

// A line one character off can mean something else, so the cases count blanks exactly: "Blq_ID []
// " is six characters of key, a separator, two marks and one more blank, which makes 10 where 9
// are wanted.
TEST(CheckControlFile, EachLineGetsTheFindingOfTheKeyRule) {
  const struct {
    std::string_view line;     // added as line 7, after the clean control file
    std::string_view finding;  // part of the finding about line 7; empty: none about it
  } cases[] = {
      {"; comentario: Address 2:341/5", ""},
      {"O_Upload 2", ""},
      {"Fido_Path BACKBONE.NA ; la lista de ecos", ""},
      {"address 2:341/5",
       "\"address\" is not the key Address (keys are case-sensitive): the run ignores the line"},
      {"  BBS_NAME Otro nodo",
       "\"BBS_NAME\" is not the key BBS_Name (keys are case-sensitive): the run ignores the line, "
       "which also starts after 2 blanks"},
      {" Address 2:341/5",
       "the key Address stands after one blank: the run ignores the line, keys must start in "
       "column 1"},
      {"AddressBook 2:341/5",
       "the line begins with the key Address, so the run takes it as the Address line although its "
       "first word is \"AddressBook\""},
      {"BBS_Name  Nodo Ejemplo",
       "the value begins with a blank: only the one character after BBS_Name is skipped, so the "
       "run takes \" Nodo Ejemplo\""},
      {"Address 2:341/5  ",
       "the address ends in 2 blanks, which stay part of it: the origin lines read \"Origin "
       "2:341/5   2:341/5   \""},
      {"SQ_Path  SQUISH.CFG",
       "the SQ_Path value is empty (it must follow the key after exactly one separator): the run "
       "reads SQUISH.CFG"},
      {"SQ_Path SQUISH.CFG ARCHIVO VIEJO",
       "the SQ_Path value ends at the first blank: the run opens \"SQUISH.CFG\", and \"ARCHIVO "
       "VIEJO\" after it is not part of the name"},
      {"O_Reply -3", "the offset \"-3\" is below 1, so the run adds 0 levels"},
      {"O_Reply dos", "no number after O_Reply: the run adds 0 levels"},
      {"ACS Normal", "ACS is accepted but has no effect"},
      {"Blq_ID [] ",
       "a Blq_ID line must be exactly 9 characters (the key, one separator, the opening and the "
       "closing mark); this one has 10 (1 trailing blank): the run ignores it, and the marks of "
       "line 5 stay"},
      {"Blq_ID  ]", "the opening mark is a blank: the description pass (-D) puts no division name"},
  };
  for (const auto& c : cases) {
    const CheckOutcome outcome = CheckFiles(
        {{"KALDRA.CTL", CleanControlFile() + DosLines({c.line})}, {"SQUISH.CFG", kSquish}});
    // At cuts off "KALDRA.CTL:7: ", so a text starts with its severity. The table leaves the
    // severity out, and a change from warning to error would pass here.
    const std::vector<std::string> found = outcome.At("KALDRA.CTL", 7);
    if (c.finding.empty()) {
      // Notes are printed too, so an empty finding means that the line draws no remark of even the
      // mildest kind.
      EXPECT_TRUE(found.empty()) << c.line << "\n" << outcome.All();
    } else {
      EXPECT_TRUE(AnyHolds(found, c.finding)) << c.line << "\n" << outcome.All();
    }
  }
}

TEST(CheckControlFile, AreaDivisionLinesByReading) {
  const std::string control =
      CleanControlFile() + DosLines({"Area_Division ecos PRUEBAS", "Area_Division falta *"});
  CommandLine words;
  words.read_words = true;
  const CheckOutcome read_by_words =
      CheckFiles({{"KALDRA.CTL", control}, {"SQUISH.CFG", kSquish}}, words);
  EXPECT_TRUE(read_by_words.At("KALDRA.CTL", 7).empty()) << read_by_words.All();
  EXPECT_TRUE(AnyHolds(read_by_words.At("KALDRA.CTL", 8),
                       "error: no line of DIVISION.LST opens the division \"falta\""))
      << read_by_words.All();
  const CheckOutcome by_columns = CheckFiles({{"KALDRA.CTL", control}, {"SQUISH.CFG", kSquish}});
  for (const long line : {7L, 8L}) {
    EXPECT_TRUE(AnyHolds(by_columns.At("KALDRA.CTL", line),
                         "note: the default reading passes over Area_Division lines"))
        << by_columns.All();
  }
}

TEST(CheckControlFile, TheLastLineOfAKeyWinsAndTheEarlierOneIsSaidToHaveNoEffect) {
  const CheckOutcome outcome = CheckFiles(
      {{"KALDRA.CTL", CleanControlFile() + DosLines({"Renum Max 100"})}, {"SQUISH.CFG", kSquish}});
  EXPECT_EQ(outcome.At("KALDRA.CTL", 6),
            std::vector<std::string>{
                "warning: Renum is given again on line 7, and the last line wins: this one has no "
                "effect"});
}

TEST(CheckControlFile, SettingsTheAreasNeedButTheFileLeavesUnsetAreNamedWithTheirCount) {
  // UNO has neither -p nor -$m and DOS has both. That is why the Address and Renum findings count
  // 1 area while the BBS_Name and Style findings count 2.
  const std::string squish = DosLines({"%&", "EchoArea  UNO  D:\\MSG\\UNO  2:341/1",
                                       "EchoArea  DOS  D:\\MSG\\DOS  -p2:341/9 -$m10 "});
  const CheckOutcome outcome =
      CheckFiles({{"KALDRA.CTL", DosLines({"; nada"})}, {"SQUISH.CFG", squish}}, "-I");
  // The lists are compared as they stand, so the order of the findings is fixed as well as their
  // words.
  const std::vector<std::string> expected = {
      "warning: no Address line: the origin lines of 1 area without -p get ten blanks where the "
      "board's address goes",
      "warning: no BBS_Name line: the origin lines of 2 areas end in ten blanks instead of the "
      "board's name",
      "error: no Style line: the blocks of 2 areas get a line of ten blanks where their Style line "
      "goes, so Maximus' compiler (SILT) makes every one of them a local area",
      "note: no Renum line: 1 area without -$m or -$d gets a line of ten blanks where the Renum "
      "line goes",
      "warning: no usable Blq_ID line: with -I the division name stands right in front of the tag, "
      "without marks or a blank (\"Desc ecosUNO \")",
  };
  EXPECT_EQ(outcome.At("KALDRA.CTL", 0), expected) << outcome.All();

  // A key given with nothing after it stores the empty text.
  const CheckOutcome empty =
      CheckFiles({{"KALDRA.CTL", DosLines({"Address", "BBS_Name x", "Style s", "Renum r"})},
                  {"SQUISH.CFG", squish}});
  EXPECT_EQ(empty.At("KALDRA.CTL", 1),
            std::vector<std::string>{
                "warning: the Address value is empty: the origin lines of 1 area without -p get no "
                "address"});
}

TEST(CheckControlFile, AMissingOrEmptyControlFileStopsTheCheckAsItStopsTheRun) {
  // kNoFile keeps the file from being written; the other file holds just the DOS end-of-file
  // character, so it exists but has no text before its end.
  for (const std::string& bytes : {std::string(kNoFile), std::string("\x1a")}) {
    const CheckOutcome outcome = CheckFiles({{"KALDRA.CTL", bytes}, {"SQUISH.CFG", kSquish}});
    EXPECT_EQ(outcome.status, kCheckFileMissing);
    // Two lines are the one finding and the summary, so the check went no further. This must be an
    // ASSERT, because the next lines index into the list.
    ASSERT_EQ(outcome.lines.size(), 2u) << outcome.All();
    EXPECT_TRUE(outcome.lines[0].starts_with("KALDRA.CTL: "));
    EXPECT_NE(outcome.lines[0].find("the run shows FALTA EL FICHERO DE CONFIGURACION and stops"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kaldra::testing
