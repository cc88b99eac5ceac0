/*
 * Checks, by exact text, how an area record and the board's settings become the lines of a message
 * area block. Rows of cases go through a builder and the resulting strings are compared whole,
 * blanks included. BuildAccessLines turns a level into privilege lines, BuildAreaBlock turns a
 * record into the tag, description, path, style, origin and renumbering lines, and the functions
 * for single lines are also called alone. Both builders receive a privilege table that has already
 * been filled.
 */
#include "maximus/area_block.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/privilege_names.h"
#include "settings/settings.h"

namespace kaldra {
namespace {

PrivilegeNames Filled() {
  PrivilegeNames names;
  names.Fill();
  return names;
}

TEST(BuildAccessLines, OverridesAreTheCappedLevelPlusTheirOffsets) {
  const PrivilegeNames names = Filled();
  Settings settings;
  settings.O_Enter = 1;
  settings.O_Upload = 2;
  settings.O_Reply = 0;
  // Level 4 is Normal, so offsets 1, 2 and 0 give levels 5, 6 and 4: Worthy, Privil and Normal.
  // From 11 the sums 12 and 13 both end at Hidden. Level 0 has an empty name, which leaves the key
  // and its blank, yet its offsets still reach the names of 1 and 2.
  const struct {
    float area_level;
    const char* acs;
    const char* enter;
    const char* upload;
    const char* reply;
  } cases[] = {
      {4, "ACS Normal", "Worthy", "Privil", "Normal"},
      {7, "ACS Favored", "Extra", "Clerk", "Favored"},
      {11, "ACS Sysop", "Hidden", "Hidden", "Sysop"},
      {0, "ACS ", "Transient", "Demoted", ""},
  };
  for (const auto& c : cases) {
    AreaBlock block;
    BuildAccessLines(c.area_level, settings, names, block);
    EXPECT_EQ(block.AcsLine, c.acs);
    EXPECT_EQ(block.EnterLine, std::string("Override MESSAGE Msg_Enter ") + c.enter);
    EXPECT_EQ(block.UploadLine, std::string("Override MESSAGE Msg_Upload ") + c.upload);
    EXPECT_EQ(block.ReplyLine, std::string("Override MESSAGE Msg_Reply ") + c.reply);
  }
}

// The record-to-lines rules on their own: every line of the block from a record, read by
// columns (blanks as written) or by words (a blank after the tag on a DOS board).
TEST(BuildAreaBlock, EveryLineComesFromTheRecordOrTheSettings) {
  const PrivilegeNames names = Filled();
  Settings settings;
  settings.Address = "9:999/1";
  settings.BBS_Name = "Nodo Ejemplo";
  settings.Style = "Style Squish Echo";
  settings.Renum = "Renum Days 60";
  const struct {
    AreaRecord record;
    bool blank_after_tag;
    const char* tag;
    // The record's description, or its tag when it has none; blank_after_tag puts a blank after
    // this text as well as after the tag.
    const char* desc;
    const char* path;
    const char* style;
    // A record that leaves origin_address unset takes the address of the settings, while one that
    // sets it to an empty string keeps it empty: three blanks then stand before the board's name.
    const char* origin;
    // A limit in the record replaces the Renum line of the settings, which is used only when the
    // record has neither max_messages nor keep_days.
    const char* renum;
    // Filled only when the record gives both limits: the message count then takes RenumLine and
    // the days go here. With keep_days alone, the days are in RenumLine.
    const char* renum_days;
  } cases[] = {
      {{.tag = "PRUEBAS ", .path = "D:\\MSG\\PRUEBAS", .max_messages = "500 ", .number = 7},
       false,
       "Tag PRUEBAS ",
       "PRUEBAS ",
       "Path D:\\MSG\\PRUEBAS",
       "Style Squish Echo",
       "Origin 9:999/1 9:999/1 Nodo Ejemplo",
       "Renum Max 500 ",
       ""},
      // Column 11 holds a blank: the tag is that blank, and the Desc line gets nothing.
      {{.tag = " ", .path = "D:\\MSG\\PRUEBAS", .keep_days = "30", .origin_address = ""},
       false,
       "Tag  ",
       "",
       "Path D:\\MSG\\PRUEBAS",
       "Style Squish Echo",
       "Origin   Nodo Ejemplo",
       "Renum Days 30",
       ""},
      {{.tag = "LOCAL",
        .path = "/m/local",
        .format = MessageFormat::kMsg,
        .local = true,
        .max_messages = "500",
        .keep_days = "30",
        .origin_address = "2:2/2",
        .description = "Mensajes locales"},
       true,
       "Tag LOCAL ",
       "Mensajes locales ",
       "Path /m/local",
       "Style *.MSG Local",
       "Origin 2:2/2 2:2/2 Nodo Ejemplo",
       "Renum Max 500",
       "Renum Days 30"},
      {{.tag = "ECO", .path = "/m/eco", .format = MessageFormat::kSquish},
       false,
       "Tag ECO",
       "ECO",
       "Path /m/eco",
       "Style Squish Echo",
       "Origin 9:999/1 9:999/1 Nodo Ejemplo",
       "Renum Days 60",
       ""},
  };
  // One block serves all the rows, so a line left over from the record before would show: the
  // third row fills RenumDaysLine and the fourth expects it empty again.
  AreaBlock block;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    BuildAreaBlock(c.record, {settings, names, c.blank_after_tag}, block);
    EXPECT_EQ(block.TagLine, c.tag);
    EXPECT_EQ(DescTextOf(block), c.desc);
    EXPECT_EQ(block.PathLine, c.path);
    EXPECT_EQ(block.StyleLine, c.style);
    EXPECT_EQ(block.OriginLine, c.origin);
    EXPECT_EQ(block.RenumLine, c.renum);
    EXPECT_EQ(block.RenumDaysLine, c.renum_days);
  }
}

// The Style line of the control file, made the line of an area of each format and kind; a
// local area's line names Local, in SILT's long or short name, and no echo kind beside it.
TEST(StyleLineFor, PutsTheFormatAndForALocalAreaTheKindInTheSettingsLine) {
  // The format replaces the one in the line, or goes in right after Style when there is none, as
  // in Style Echo. For a local area, Local takes the place of Echo or EchoMail, a Loc or local
  // already there stays as written, and a line without a kind gets Local at its end.
  const struct {
    const char* style;
    MessageFormat format;
    bool local;
    const char* line;
  } cases[] = {
      {"Style Squish Echo Pvt", MessageFormat::kSquish, false, "Style Squish Echo Pvt"},
      {"Style Squish Echo Pvt", MessageFormat::kMsg, false, "Style *.MSG Echo Pvt"},
      {"Style Echo", MessageFormat::kSquish, false, "Style Squish Echo"},
      {"Style Squish Echo Pvt", MessageFormat::kSquish, true, "Style Squish Local Pvt"},
      {"Style Squish EchoMail Pvt", MessageFormat::kSquish, true, "Style Squish Local Pvt"},
      {"Style Squish Loc Pvt", MessageFormat::kSquish, true, "Style Squish Loc Pvt"},
      {"Style Squish local", MessageFormat::kMsg, true, "Style *.MSG local"},
      {"Style Squish Pvt", MessageFormat::kSquish, true, "Style Squish Pvt Local"},
  };
  Settings settings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    settings.Style = c.style;
    EXPECT_EQ(StyleLineFor(settings, c.format, c.local), c.line);
  }
}

TEST(BuildAreaBlock, NumbersTheMsgAreaLineWithItsLastSixDigits) {
  // Shorter numbers are filled with zeros to six digits and longer ones lose their leading digits:
  // 1234567 leaves 234567. Areas whose numbers differ by 1000000 therefore get the same line.
  const struct {
    long number;
    const char* msg_area;
  } cases[] = {{1, "MsgArea 000001"},
               {32768, "MsgArea 032768"},
               {1000000, "MsgArea 000000"},
               {1234567, "MsgArea 234567"}};
  for (const auto& c : cases) {
    std::string line;
    SetMsgAreaLine(line, c.number);
    EXPECT_EQ(line, c.msg_area);
  }
}

TEST(NetMailBlock, PathAndStyleFollowTheRecord) {
  EXPECT_EQ(NetMailPathLine({.path = "D:\\MSG\\NETMAIL"}), "Path   D:\\MSG\\NETMAIL");
  EXPECT_EQ(NetMailPathLine({}), "Path   ");
  // Here the format is the last word, whereas StyleLineFor puts it right after Style.
  EXPECT_EQ(NetMailStyleLine(MessageFormat::kSquish),
            "Style           Net RealName HiBit Pvt Squish");
  EXPECT_EQ(NetMailStyleLine(MessageFormat::kMsg), "Style           Net RealName HiBit Pvt *.MSG");
}

TEST(OriginLine, TheAddressTwiceAndTheBoardsNameEachAfterABlank) {
  // The separating blanks are written even around empty parts, so an empty address leaves three in
  // a row and an empty name leaves one at the end.
  const struct {
    const char* address;
    const char* bbs_name;
    const char* line;
  } cases[] = {
      {"4:900/1", "La BBS", "Origin 4:900/1 4:900/1 La BBS"},
      {"4:900/1  ", "", "Origin 4:900/1   4:900/1   "},  // blanks kept, in both places
      {"", "La BBS", "Origin   La BBS"},
  };
  for (const auto& c : cases) EXPECT_EQ(OriginLineWith(c.address, c.bbs_name), c.line);
}

}  // namespace
}  // namespace kaldra

namespace kaldra::testing {
namespace {

TEST(AcsLineNamesALevel, OnlyAPrivilegeNameAfterTheKeyIsALevel) {
  // A key with nothing but its blank is what BuildAccessLines writes for level 0, so such a line
  // must count as naming no level.
  EXPECT_FALSE(AcsLineNamesALevel("ACS "));
  EXPECT_FALSE(AcsLineNamesALevel("ACS"));
  EXPECT_TRUE(AcsLineNamesALevel("ACS Normal"));
  EXPECT_EQ(PathLineWith("D:\\MSG\\UNO"), "Path D:\\MSG\\UNO");
}

}  // namespace
}  // namespace kaldra::testing
