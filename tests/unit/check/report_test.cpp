/*
 * The first test covers how bytes of code page 850 are made printable and cut to a length, the
 * second how a Report collects findings in any order and writes them sorted. Files are registered
 * first, and the ids returned tie the findings to them.
 */
#include "check/report.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldra::testing {
namespace {

TEST(Shown, CodePage850ComesOutAsUtf8AndControlBytesEscaped) {
  // The NUL row passes its length, 6, because a plain literal would end at the NUL. The last row
  // splits its literal after \xA5, since the letters A and D that follow would be read as further
  // hex digits.
  const struct {
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"D:\\MSG\\PRUEBAS", "D:\\MSG\\PRUEBAS"},
      {"A\tB\nC\rD", "A\\tB\\nC\\rD"},
      {std::string("\x1b[0m\x7f\x00", 6), "\\x1b[0m\\x7f\\x00"},
      {"A\xA5"
       "ADIENDO \xA0rea",
       "AÑADIENDO área"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.bytes), c.shown);
  // Six characters against a limit of 4 are cut and marked.
  EXPECT_EQ(Shown("abcdef", 4), "abcd…");
  // A text exactly as long as the limit stays whole.
  EXPECT_EQ(Quoted("abc", 3), "\"abc\"");
}

TEST(Report, FindingsComeOutByFileThenByLineWithWholeFileFindingsFirst) {
  Report report;
  const FileId control = report.AddFile("KALDRA.CTL");
  const FileId squish = report.AddFile("etc/SQUISH.CFG");
  report.Add(squish, 7, Severity::kWarning, "siete");
  report.Add(control, 3, Severity::kNote, "tres");
  report.Add(squish, 2, Severity::kError, "dos");
  report.Add(squish, 0, Severity::kWarning, "todo");
  report.Add(squish, 2, Severity::kNote, "dos otra vez");
  std::string out;
  report.WriteFindings([&](std::string_view line) { out += line; }, true);
  EXPECT_EQ(out,
            "KALDRA.CTL:3: note: tres\n"
            "etc/SQUISH.CFG: warning: todo\n"
            "etc/SQUISH.CFG:2: error: dos\n"
            "etc/SQUISH.CFG:2: note: dos otra vez\n"
            "etc/SQUISH.CFG:7: warning: siete\n");
  EXPECT_EQ(report.Count(), 5);
  // Without notes the others keep their order; every kind is counted all the same.
  out.clear();
  report.WriteFindings([&](std::string_view line) { out += line; }, false);
  EXPECT_EQ(out,
            "etc/SQUISH.CFG: warning: todo\n"
            "etc/SQUISH.CFG:2: error: dos\n"
            "etc/SQUISH.CFG:7: warning: siete\n");
  EXPECT_EQ(report.Count(Severity::kError), 1);
  EXPECT_EQ(report.Count(Severity::kWarning), 2);
  EXPECT_EQ(report.Count(Severity::kNote), 2);
  EXPECT_EQ(report.FileNamed("etc/SQUISH.CFG"), squish);
}

}  // namespace
}  // namespace kaldra::testing
