#include "squish/squish_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/words.h"

#include "maximus/area_block.h"
#include "settings/control_file.h"
#include "settings/privilege_names.h"
#include "squish/echo_area.h"
#include "squish/pass_state.h"

namespace kaldra::testing {
namespace {

// The findings of a reading, one word each: "slash /$m5", "format -f over -$",
// "repeated -p2:1/2 over -p2:1/1", "unknown -$x", "editor -$gA", separated by "; ".
std::string FindingsOf(const AreaWords& area) {
  std::string text;
  for (const WordsFinding& finding : area.findings) {
    if (!text.empty()) text += "; ";
    switch (finding.rule) {
      case WordsRule::kSlashOption:
        text += "slash ";
        break;
      case WordsRule::kFormatReplaced:
        text += "format ";
        break;
      case WordsRule::kOptionRepeated:
        text += "repeated ";
        break;
      case WordsRule::kUnknownAfterDollar:
        text += "unknown ";
        break;
      case WordsRule::kEditorOption:
        text += "editor ";
        break;
    }
    text += finding.word;
    if (!finding.other.empty()) text.append(" over ").append(finding.other);
  }
  return text;
}

// What a line read by words gives. Fields left as they are hold for the case too: no passthru,
// *.MSG, no limits, no address, no finding.
struct Reading {
  std::string tag = "A";
  std::string path = "D:\\M";
  bool squish = false;
  bool passthru = false;
  std::string max;
  std::string days;
  std::string origin;
  std::string comment;
  std::string description;
  std::string findings;
};

enum class Squish { kDos, kUnix, kBoth };

struct WordsCase {
  const char* rule;
  const char* line;
  Reading reading;
  Squish squish = Squish::kBoth;
};

const WordsCase kCases[] = {
    // A ";" ends the line wherever it stands.
    {"a ; between words",
     "EchoArea A D:\\M -$ ; -$m100 -p2:1/1",
     {.squish = true, .comment = "; -$m100 -p2:1/1"}},
    {"a ; inside a word",
     "EchoArea A D:\\M -$d30;-$m100",
     {.squish = true, .days = "30", .comment = ";-$m100"}},
    {"a ; inside quotes",
     "EchoArea A D:\\M -$n\"Uno; dos\"",
     {.squish = true, .comment = "; dos\"", .description = "Uno", .findings = "editor -$n\"Uno"}},
    {"a ; inside the tag leaves no path",
     "EchoArea A;B D:\\M -$",
     {.path = "", .comment = ";B D:\\M -$"}},
    // Options start with "-" or "/", in any case.
    {"options with /",
     "EchoArea A D:\\M /$m300 /p2:1/5",
     {.squish = true, .max = "300", .origin = "2:1/5", .findings = "slash /$m300; slash /p2:1/5"}},
    {"options in capitals",
     "EchoArea A D:\\M -$M300 -$D7 -P2:1/5",
     {.squish = true, .max = "300", .days = "7", .origin = "2:1/5"}},
    {"a Unix path is the path, not an option",
     "EchoArea A /msg/a -$",
     {.path = "/msg/a", .squish = true}},
    // The later of -f and -$ sets the format.
    {"-$ then -f", "EchoArea A D:\\M -$ -f", {.findings = "format -f over -$"}},
    {"-f then -$", "EchoArea A D:\\M -F -$", {.squish = true, .findings = "format -$ over -F"}},
    {"/$ alone", "EchoArea A D:\\M /$", {.squish = true, .findings = "slash /$"}},
    {"-f alone", "EchoArea A D:\\M -f", {}},
    {"a -$m sets the format too",
     "EchoArea A D:\\M -f -$m50",
     {.squish = true, .max = "50", .findings = "format -$m50 over -f"}},
    {"-$ -f -$", "EchoArea A D:\\M -$ -f -$", {.squish = true, .findings = "format -$ over -f"}},
    {"the option that changed the format",
     "EchoArea A D:\\M -f -$ -$m5",
     {.squish = true, .max = "5", .findings = "format -$ over -f"}},
    // -0 and /0: a passthru area.
    {"-0", "EchoArea A passthru -0", {.path = "passthru", .passthru = true}},
    {"/0",
     "EchoArea A passthru /0 -$",
     {.path = "passthru", .squish = true, .passthru = true, .findings = "slash /0"}},
    // The last -p, -$m and -$d with a value win.
    {"two -p",
     "EchoArea A D:\\M -p2:1/1 -p2:1/2",
     {.origin = "2:1/2", .findings = "repeated -p2:1/2 over -p2:1/1"}},
    {"a -p without its address keeps the one before",
     "EchoArea A D:\\M -p2:1/1 -p",
     {.origin = "2:1/1"}},
    {"two -$m and two -$d",
     "EchoArea A D:\\M -$m5 -$d1 -$m7 -$d2",
     {.squish = true,
      .max = "7",
      .days = "2",
      .findings = "repeated -$m7 over -$m5; repeated -$d2 over -$d1"}},
    {"both limits", "EchoArea A D:\\M -$m500 -$d30", {.squish = true, .max = "500", .days = "30"}},
    // One closing backslash is dropped, and the Unix Squish then drops one closing slash.
    {"a closing backslash", "EchoArea A D:\\M\\ -$", {.squish = true}},
    {"two closing backslashes", "EchoArea A D:\\M\\\\ -$", {.path = "D:\\M\\", .squish = true}},
    {"a drive's root on DOS", "EchoArea A D:\\ -$", {.path = "D:\\", .squish = true}, Squish::kDos},
    {"a drive's root on Unix", "EchoArea A D:\\ -$", {.path = "D:", .squish = true}, Squish::kUnix},
    {"a closing slash on DOS",
     "EchoArea A /msg/a/ -$",
     {.path = "/msg/a/", .squish = true},
     Squish::kDos},
    {"a closing slash on Unix",
     "EchoArea A /msg/a/ -$",
     {.path = "/msg/a", .squish = true},
     Squish::kUnix},
    {"a backslash, then a slash, on Unix",
     "EchoArea A /msg/a/\\ -$",
     {.path = "/msg/a", .squish = true},
     Squish::kUnix},
    {"a slash, then a backslash, on Unix",
     "EchoArea A /msg/a\\/ -$",
     {.path = "/msg/a\\", .squish = true},
     Squish::kUnix},
    // After -$ Squish knows m, s and d; g and n are GoldED's and ParToss's.
    {"-$s", "EchoArea A D:\\M -$s10", {.squish = true}},
    {"-$ and a letter Squish does not know",
     "EchoArea A D:\\M -$x9",
     {.squish = true, .findings = "unknown -$x9"}},
    {"-$g", "EchoArea A D:\\M -$gA", {.squish = true, .findings = "editor -$gA"}},
    {"-$n",
     "EchoArea A D:\\M -f -$n\"Ecos de la red\"",
     {.squish = true,
      .description = "Ecos de la red",
      .findings = "editor -$n\"Ecos de la red\"; format -$n\"Ecos de la red\" over -f"}},
};

TEST(ReadAreaWords, EachRuleOfSquishsReading) {
  for (const WordsCase& c : kCases) {
    for (const bool unix_board : {false, true}) {
      if (c.squish == (unix_board ? Squish::kDos : Squish::kUnix)) continue;
      SCOPED_TRACE(std::string(c.rule) + (unix_board ? " (Unix)" : " (DOS)") + ": " + c.line);
      const AreaWords area = ReadAreaWords(c.line, unix_board);
      const Reading& want = c.reading;
      EXPECT_EQ(area.tag, want.tag);
      EXPECT_EQ(area.path, want.path);
      EXPECT_EQ(area.squish, want.squish);
      EXPECT_EQ(area.passthru, want.passthru);
      EXPECT_EQ(area.max_messages, want.max);
      EXPECT_EQ(area.keep_days, want.days);
      EXPECT_EQ(area.origin_address, want.origin);
      EXPECT_EQ(area.comment, want.comment);
      EXPECT_EQ(area.description.value_or(""), want.description);
      EXPECT_EQ(FindingsOf(area), want.findings);
    }
  }
}

TEST(ReadAreaWords, OptionsWithoutTheirValueAreDroppedAndTheWrittenPathKept) {
  const AreaWords area = ReadAreaWords("EchoArea A D:\\M\\ -$m -$dX -p /P", false);
  EXPECT_EQ(area.dropped, (std::vector<std::string_view>{"-$m", "-$dX", "-p", "/P"}));
  EXPECT_EQ(area.written_path, "D:\\M\\");
  EXPECT_EQ(area.path, "D:\\M");
  EXPECT_TRUE(area.max_messages.empty());
  EXPECT_TRUE(area.origin_address.empty());
}

// The words are found eight bytes at a time: shifted by every number of blanks, each word
// of the line starts and ends at every place of a block of eight, and the last ones in the few
// bytes past the last whole block. Every separator counts, 33 ('!') and the bytes of 128 and
// above do not, and a quote groups blanks up to its close.
TEST(ReadAreaWords, FindsEachWordWhereverItStandsInTheLine) {
  for (std::size_t blanks = 1; blanks <= 17; ++blanks) {
    for (const std::string_view separator :
         {std::string_view(" "), std::string_view("\t"), std::string_view("\0", 1),
          std::string_view("\x1f \t")}) {
      const std::string gap = std::string(blanks, ' ') + std::string(separator);
      const std::string line = "EchoArea" + gap + "T!\xa9G" + gap + "/p/ath" + gap + "-$m12" + gap +
                               "-$n\"a b\"!" + gap + "-p1:2/3";
      SCOPED_TRACE(line);
      const AreaWords area = ReadAreaWords(line, true);
      EXPECT_EQ(area.tag, "T!\xa9G");
      EXPECT_EQ(area.path, "/p/ath");
      EXPECT_EQ(area.max_messages, "12");
      EXPECT_EQ(area.description.value_or(""), "a b");
      EXPECT_EQ(area.origin_address, "1:2/3");
      EXPECT_EQ(KindOfWordsLine(line), WordsLineKind::kEchoArea);
      const std::vector<Word> words = WordsOf(line);
      ASSERT_EQ(words.size(), 7u);  // without quotes "a b" is two words
      EXPECT_EQ(words[1].text, "T!\xa9G");
      EXPECT_EQ(words[1].column, 8 + gap.size() + 1);
      EXPECT_EQ(words[6].text, "-p1:2/3");
    }
  }
}

TEST(KindOfWordsLine, TheLineEndsAtItsFirstSemicolon) {
  EXPECT_EQ(KindOfWordsLine("EchoArea;comentario"), WordsLineKind::kEchoArea);
  EXPECT_EQ(KindOfWordsLine("  ; EchoArea A D:\\M -$"), WordsLineKind::kComment);
  EXPECT_EQ(KindOfWordsLine("Echo;Area A D:\\M -$"), WordsLineKind::kOther);
  EXPECT_EQ(IncludedFile("Include areas.cfg;viejo.cfg"), "areas.cfg");
  EXPECT_EQ(IncludedFile("Include ;areas.cfg"), "");
}

// One block serves every area: an area with one limit after one with both must not keep the
// Renum Days line of the area before.
TEST(ReadAreaByWords, BothLimitsGiveTwoRenumLinesAndTheNextAreaOnlyItsOwn) {
  Settings settings;
  settings.Renum = "Renum Days 90";
  settings.Address = "2:341/27";
  const PrivilegeNames names;
  PassState pass;
  AreaBlock block;
  const BlockContext context{settings, names};
  const struct {
    const char* line;
    const char* renum;
    const char* days;
  } areas[] = {
      {"EchoArea A D:\\A -$d30 -$m500", "Renum Max 500", "Renum Days 30"},
      {"EchoArea B D:\\B -$m200", "Renum Max 200", ""},
      {"EchoArea C D:\\C -$m1 -$d1", "Renum Max 1", "Renum Days 1"},
      {"EchoArea D D:\\D -$d45", "Renum Days 45", ""},
      {"EchoArea E D:\\E -$m1 -$d1", "Renum Max 1", "Renum Days 1"},
      {"EchoArea F D:\\F -$", "Renum Days 90", ""},
  };
  for (const auto& area : areas) {
    SCOPED_TRACE(area.line);
    const EchoAreaReading reading = ReadAreaByWords(area.line, false, false, pass);
    EXPECT_TRUE(reading.Written());
    BuildAreaBlock(reading.record, context, block);
    EXPECT_EQ(block.RenumLine, area.renum);
    EXPECT_EQ(block.RenumDaysLine, area.days);
  }
}

}  // namespace
}  // namespace kaldra::testing
