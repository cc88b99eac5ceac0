// kaldra --check through the real binary: the findings on real-world layouts, the run on the
// same files writing what they said, nothing on disk changed, the exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// The values come back in the expected texts below: Address and BBS_Name in "Origin 2:341/5
// 2:341/5 Nodo Ejemplo", Renum Days as the line an area gets when its own -$ switch is not
// recognised, and the Blq_ID brackets around the division name in "Desc [ecos]".
const std::string kControlFile = DosLines({"Address 2:341/5", "BBS_Name Nodo Ejemplo",
                                           "Style Squish Echo", "Renum Days 60", "Blq_ID []"});
// The one division these boards define. Its name, ecos, is what the tests look for in the
// descriptions and in TITULOS.NA, so renaming it means changing those texts too.
const std::string kDivisionList = DosLines({"MsgDivisionBegin ecos Normal . Areas de ecos"});

// Layouts that other tools write: one blank after the keyword, three blanks, a Unix path, a
// tab after the tag, a renumbering number that brings the next word along.
const std::string kSquishConfig = DosLines({
    "NetArea   NETMAIL  D:\\MSG\\NET\\",
    "%&",
    "EchoArea PRUEBAS D:\\MSG\\PRUEBAS -$m50 2:341/1",
    "EchoArea   CHARLA  D:\\MSG\\CHARLA  -$d120 ",
    "EchoArea  LINUX  /var/spool/fido/linux -$m300 ",
    "EchoArea  TABS\tD:\\MSG\\TABS -$m100 ",
    "EchoArea  AVISOS  D:\\MSG\\AVISOS  -$m500 ",
    "EchoArea  SOLO  D:\\MSG\\SOLO  -P2:341/9 -$M200 ",
});
// One blank between tag and text, as many echolists have it.
const std::string kEcholist = DosLines({
    "LINUX Linux y software libre",
    "AVISOS              Avisos de la red",
    "TABS                Tabulado",
    "SOLO                Un area solitaria",
});

// Cuts at the exact terminator, so with "\r\n" a lone LF stays inside its line instead of hiding
// as a line end. The terminator must not be empty, or start would never move on.
std::vector<std::string> SplitLines(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
    lines.push_back(text.substr(start, at - start));
  }
  // Keeps a last line that has no terminator. Text that ends in one gives no extra empty line:
  // "a\r\n" is one line, "a\r\nb" is two.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The texts the check quotes right after `marker`, with its escaped tabs made tabs again.
std::vector<std::string> QuotesAfter(const std::string& out, const std::string& marker) {
  // Marker and opening quote are searched for as one string, so the marker must carry its last
  // blank exactly as the check prints it. A marker that no longer matches gives an empty list, not
  // a failure.
  std::vector<std::string> quotes;
  const std::string opening = marker + "\"";
  for (std::size_t at = out.find(opening); at != std::string::npos;
       at = out.find(opening, at + 1)) {
    // The quote ends at the next double quote, so a quoted text that held one itself would be cut
    // there.
    const std::size_t start = at + opening.size();
    std::string quote = out.substr(start, out.find('"', start) - start);
    // Each pass turns one backslash-t pair into a real tab, which leaves one pair fewer, so the
    // loop ends. Other escapes, such as \x07 or \n, stay as printed and would not match a line of
    // the area file.
    for (std::size_t tab; (tab = quote.find("\\t")) != std::string::npos;)
      quote.replace(tab, 2, 1, '\t');  // a char: GCC 12 at -O3 warns falsely of "\t"
    quotes.push_back(quote);
  }
  return quotes;
}

// Compares whole lines, blanks at the end included, which is what lets "Tag  " with two blanks
// stand for an empty tag.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Writes the texts byte for byte as the caller built them, so a test can hand in LF lines where
// the others use DosLines. Tests that want another control file or a missing file change the
// folder after this call.
void WriteBoard(const ScratchDir& dir, const std::string& squish, const std::string& echolist) {
  dir.Write("KALDRA.CTL", kControlFile);
  dir.Write("DIVISION.LST", kDivisionList);
  dir.Write("SQUISH.CFG", squish);
  dir.Write("BACKBONE.NA", echolist);
}

// The check goes first and the run follows in the same folder, so the lines the check quotes can
// be looked up in the MSGAREA.PRO made from the very same input.
TEST(Check, RealWorldLayoutsGiveTheirFindingsAndTheRunThenWritesWhatTheySaid) {
  ScratchDir dir;
  WriteBoard(dir, kSquishConfig, kEcholist);
  const ProcessResult check =
      RunKaldra({.args = {"--check", "-D", "-F", "--verbose"}, .cwd = dir.Path()});
  EXPECT_EQ(check.ExitCode(), 2);
  EXPECT_EQ(check.err, "");
  const std::string& out = check.out;
  // The columns follow from EchoArea filling 1 to 8. One blank puts the P of PRUEBAS in column 10,
  // so reading from 11 gives RUEBAS; three blanks fill 9 to 11, so column 11 is a blank. In the
  // echolist "LINUX " ends in column 6 and the text is taken from column 10, which drops "Lin" and
  // leaves "ux y software libre".
  for (const char* finding : {
           "SQUISH.CFG:3: warning: the tag starts in column 10, not 11 (one blank after EchoArea): "
           "the run reads the tag from column 11 as \"RUEBAS\", so \"PRUEBAS\" loses \"P\"",
           "SQUISH.CFG:3: note: the run takes the four characters after -$m whatever they are and "
           "writes \"Renum Max 50 2\"",
           "SQUISH.CFG:4: error: the tag starts in column 12, not 11 (3 blanks after EchoArea): "
           "column 11 holds a separator, so the run reads an empty tag (the Tag line is \"Tag  \")",
           "SQUISH.CFG:5: note: no backslash in the line: the run takes the path by the rule for "
           "Unix paths, the first word after the tag: \"/var/spool/fido/linux\"",
           "SQUISH.CFG:6: warning: a tab follows the tag",
           "SQUISH.CFG:6: note: with -D: the echolist has no line for \"TABS\" followed by a tab",
           "SQUISH.CFG:8: warning: \"-P2:341/9\" is not recognised (only -p, in small letters, "
           "is): the origin line is \"Origin 2:341/5 2:341/5 Nodo Ejemplo\"",
           "SQUISH.CFG:8: warning: \"-$M200\" is not recognised (only -$m and -$d, in small "
           "letters, are): the renumbering line is \"Renum Days 60\"",
           "BACKBONE.NA:1: warning: the run takes the description from four characters after the "
           "end of \"LINUX \", so the area of SQUISH.CFG:5 gets \"Desc [ecos] ux y software "
           "libre\"",
           "BACKBONE.NA:3: warning: never matches the area of SQUISH.CFG:6: a blank follows the "
           "tag "
           "here, a tab in the Tag line",
       }) {
    EXPECT_NE(out.find(finding), std::string::npos) << finding << "\n" << out;
  }

  // The same switches as the check had, apart from --check and --verbose, since -D and -F change
  // what the run writes.
  const ProcessResult run = RunKaldra({.args = {"-D", "-F"}, .cwd = dir.Path()});
  ASSERT_EQ(run.ExitCode(), 0) << run.out;
  const std::vector<std::string> area_file = SplitLines(dir.Read("MSGAREA.PRO"), "\r\n");
  // Every line the check says the run writes is a line of the area file.
  const std::vector<std::string> written = [&] {
    // Each marker is the wording that comes right before a quoted output line. If a message is
    // reworded, its marker here has to change with it.
    std::vector<std::string> all = QuotesAfter(out, "writes ");
    for (const std::string& quote : QuotesAfter(out, " gets ")) all.push_back(quote);
    for (const std::string& quote : QuotesAfter(out, "the origin line is ")) all.push_back(quote);
    for (const std::string& quote : QuotesAfter(out, "even without -I: ")) all.push_back(quote);
    for (const std::string& quote : QuotesAfter(out, "the renumbering line is "))
      all.push_back(quote);
    return all;
  }();
  // Keeps the loop below from passing on an empty list. The findings listed above supply four
  // quotes (Renum Max, Desc, Origin, Renum Days), so at least one more has to come from the rest
  // of the output.
  EXPECT_GE(written.size(), 5u) << out;
  for (const std::string& line : written) EXPECT_TRUE(HasLine(area_file, line)) << line;
  // The message quotes the bare tag while the area file has "Tag ", the tag and one blank, so
  // PRUEBAS is looked up as "Tag RUEBAS ".
  for (const std::string& tag : QuotesAfter(out, "reads the tag from column 11 as ")) {
    EXPECT_TRUE(HasLine(area_file, "Tag " + tag + " ")) << tag;
  }
  // The empty tag of CHARLA is reported in other words, which the loop above does not pick up, so
  // its line is checked by itself: "Tag ", nothing, and the closing blank.
  EXPECT_TRUE(HasLine(area_file, "Tag  "));
  for (const std::string& path : QuotesAfter(out, "the first word after the tag: ")) {
    EXPECT_TRUE(HasLine(area_file, "Path " + path)) << path;
  }
  // The summary counts what the run writes.
  EXPECT_NE(out.find("summary: 6 echo areas and 1 netmail area, 1 division used (1 in "
                     "DIVISION.LST), descriptions found for 3 of 7 areas"),
            std::string::npos)
      << out;
  // The 0 belongs to the prefix: six blocks are expected to start this way, one for each echo
  // area, and the netmail area is not among them.
  const auto blocks =
      std::count_if(area_file.begin(), area_file.end(),
                    [](const std::string& line) { return line.starts_with("MsgArea 0"); });
  EXPECT_EQ(blocks, 6);
  const std::vector<std::string> titles = SplitLines(dir.Read("TITULOS.NA"), "\r\n");
  const auto found = std::count_if(titles.begin(), titles.end(), [](const std::string& line) {
    return line.find("     [ecos] ") != std::string::npos;
  });
  // The same 3 that the summary gives as descriptions found.
  EXPECT_EQ(found, 3) << dir.Read("TITULOS.NA");
}

// Both files are broken at first, and the check must report both at once. The run is then tried
// twice, with SQUISH.CFG repaired in between, to show that either file alone stops it.
TEST(Check, LfOnlyFilesAreSaidToBeOneLineAndTheRunReadsThemSo) {
  ScratchDir dir;
  WriteBoard(dir,
             "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS -$m500\nEchoArea  OTRA  D:\\MSG\\OTRA -$m500\n",
             "PRUEBAS             Pruebas\nOTRA                Otra\n");
  const ProcessResult check =
      RunKaldra({.args = {"--check", "-D", "--verbose"}, .cwd = dir.Path()});
  EXPECT_EQ(check.ExitCode(), 2);
  for (const char* file : {"SQUISH.CFG", "BACKBONE.NA"}) {
    EXPECT_NE(check.out.find(std::string(file) +
                             ":1: error: the line ends are LF only (as Unix editors write them): "
                             "the run reads the whole file, 2 lines, as this one line"),
              std::string::npos)
        << check.out;
  }
  // The LF counts as an ordinary character here: the four characters after -$m are 5, 0, 0 and the
  // LF, which the check prints as \n.
  EXPECT_NE(check.out.find("writes \"Renum Max 500\\n\""), std::string::npos) << check.out;
  // Two EchoArea lines are in the file, but read as one line they make a single area.
  EXPECT_NE(check.out.find("summary: 1 echo area and 0 netmail areas"), std::string::npos)
      << check.out;

  // The run reads them so too, and so writes nothing: the area file in place stays as it is.
  dir.Write("MSGAREA.PRO", "anterior\r\n");
  const ProcessResult run = RunKaldra({.args = {"-D"}, .cwd = dir.Path()});
  ASSERT_EQ(run.ExitCode(), 1);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
  EXPECT_FALSE(dir.Exists("MSGAREA.DEF"));
  EXPECT_EQ(run.err,
            "kaldra: SQUISH.CFG: LF line ends without a CR, read as one line (a Unix board's files "
            "want --unix)\n");
  // An echolist of LF lines stops the run as well, before the first pass's file is in place.
  dir.Write("SQUISH.CFG", "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS -$m500\r\n");
  // BACKBONE.NA still has the LF lines from WriteBoard and SQUISH.CFG now ends in CR LF, so the
  // echolist is the one thing left to stop this run.
  const ProcessResult echolist = RunKaldra({.args = {"-D"}, .cwd = dir.Path()});
  ASSERT_EQ(echolist.ExitCode(), 1);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
  EXPECT_NE(echolist.err.find("BACKBONE.NA: LF line ends"), std::string::npos) << echolist.err;
}

// Every file of a folder with its bytes, its permissions and its modification time.
std::map<std::string, std::string> Snapshot(const ScratchDir& dir) {
  // The time with its nanoseconds shows up a file rewritten with the same bytes. Access times are
  // left out, since the check may read the files.
  const auto stamp = [](const std::filesystem::path& path) {
    // Zeroed first because the result of lstat is not looked at: a failed call gives a fixed stamp
    // instead of stray memory. lstat describes a link itself, not its target.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return std::to_string(info.st_mode) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + " ";
  };
  // The folder's own time changes when an entry is created, renamed or removed in it, so even a
  // temporary file that is gone again leaves a trace here.
  std::map<std::string, std::string> files = {{".", stamp(dir.Path())}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    const std::string name = std::filesystem::relative(entry.path(), dir.Path()).string();
    // Folders have no bytes to read and are recorded by their stamp alone. Comparing two maps also
    // finds names that were added or lost.
    files[name] = stamp(entry.path()) + (entry.is_regular_file() ? dir.Read(name) : std::string());
  }
  return files;
}

TEST(Check, LeavesEveryFileByteIdenticalAndCreatesNone) {
  const struct {
    std::string squish;
    std::vector<std::string> args;
    // The status a case gets when it names none; the --unix case sets 0.
    int status = 2;
  } cases[] = {
      {kSquishConfig, {"--check", "-D", "-F"}},
      {kSquishConfig, {"--check", "-I"}},
      {DosLines({"%&", "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS"}), {"--check", "-D", "-F"}},
      // The run in memory that --diff shows, on a Unix board's way of replacing files too
      // (where the words of the same lines read as they were meant).
      {kSquishConfig, {"--check", "--diff", "-D", "-F"}},
      {kSquishConfig, {"--check", "--diff", "--unix", "-D", "-F"}, 0},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteBoard(dir, c.squish, kEcholist);
    dir.Write("MSGAREA.PRO", "anterior\r\n");
    dir.Write("MSGAREA.DEF", "definicion anterior\r\n");
    dir.Write("TITULOS.NA", "");
    dir.MakeDir("MSG");
    // Taken after the old output files and the MSG folder are in place, so that the setup itself
    // does not count as a change.
    const auto before = Snapshot(dir);
    const ProcessResult check = RunKaldra({.args = c.args, .cwd = dir.Path()});
    EXPECT_EQ(check.ExitCode(), c.status) << check.out;
    EXPECT_EQ(Snapshot(dir), before);
  }
  // Nor when the files the run needs are missing.
  for (const char* missing : {"KALDRA.CTL", "SQUISH.CFG", "BACKBONE.NA"}) {
    ScratchDir dir;
    WriteBoard(dir, kSquishConfig, kEcholist);
    // The removal changes the folder's time, so it has to come before the snapshot.
    std::filesystem::remove(dir.PathOf(missing));
    const auto before = Snapshot(dir);
    const ProcessResult check = RunKaldra({.args = {"--check", "-D", "-F"}, .cwd = dir.Path()});
    EXPECT_EQ(check.ExitCode(), 2) << missing << "\n" << check.out;
    EXPECT_EQ(Snapshot(dir), before) << missing;
  }
}

TEST(Check, ExitStatusSaysCleanFindingsOrMissingFile) {
  // Two blanks after EchoArea put the tag in column 11, and the blank after 500 fills the fourth
  // character that -$m takes, so this line gives neither of the findings seen above.
  const std::string clean_squish = DosLines({"%&", "EchoArea  AVISOS  D:\\MSG\\AVISOS  -$m500 "});
  const std::string clean_control =
      DosLines({"Address 2:341/5", "BBS_Name Nodo Ejemplo", "Style Squish Echo", "Renum Days 60"});
  // The last two groups are a pair: without BACKBONE.NA the check fails with -D but passes without
  // it, as the echolist is needed for the descriptions alone.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> missing;
    int status;
    std::string_view first_line;
  } cases[] = {
      {{"--check", "-D"},
       {},
       0,
       "summary: 1 echo area and 0 netmail areas, 1 division used (1 in DIVISION.LST), "
       "descriptions found for 1 of 1 areas, 0 errors, 0 warnings"},
      // Without the division list the area stands in no division, where everyone gets in.
      {{"-I", "--check"},
       {"DIVISION.LST"},
       2,
       "SQUISH.CFG:1: warning: a division marker, but DIVISION.LST is missing"},
      {{"--check"},
       {"KALDRA.CTL"},
       2,
       "KALDRA.CTL: error: missing: the run shows FALTA EL FICHERO DE CONFIGURACION"},
      {{"--check"},
       {"SQUISH.CFG"},
       2,
       "SQUISH.CFG: error: missing: the run shows FICHERO DE CONFIGURACION SQUISH"},
      {{"--check", "-D"},
       {"BACKBONE.NA"},
       2,
       "BACKBONE.NA: error: missing: after the first pass the run shows"},
      {{"--check"}, {"BACKBONE.NA"}, 0, "summary: 1 echo area"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteBoard(dir, clean_squish, DosLines({"AVISOS              Avisos de la red"}));
    // Replaces the control file WriteBoard has just written, and must come before the removals, or
    // the case without KALDRA.CTL would get it back.
    dir.Write("KALDRA.CTL", clean_control);
    for (const std::string& name : c.missing) std::filesystem::remove(dir.PathOf(name));
    const ProcessResult check = RunKaldra({.args = c.args, .cwd = dir.Path()});
    EXPECT_EQ(check.ExitCode(), c.status) << check.out;
    // Matching at the start, not anywhere in the text, requires this finding or summary to be the
    // first thing printed.
    EXPECT_TRUE(check.out.starts_with(c.first_line)) << check.out;
    EXPECT_EQ(check.err, "");
  }
}

TEST(Check, PrintsPlainUtf8LinesWithTheFilesControlBytesEscaped) {
  ScratchDir dir;
  // Byte A5 is Ñ in the DOS code pages 437 and 850, and \x1b[1m is a terminal sequence for bold.
  // After -$m three characters are left before the line end, 5, \x07 and a blank, and the quote
  // expected below holds just those.
  WriteBoard(dir, DosLines({"%&", "EchoArea  A\xA5O\x1b[1m  D:\\MSG\\A\xA5O -$m5\x07 "}),
             kEcholist);
  const ProcessResult check =
      RunKaldra({.args = {"--check", "--verbose"}, .cwd = dir.Path(), .env = {{"TERM", "xterm"}}});
  // Findings without the status 2 that the boards with an error get.
  EXPECT_EQ(check.ExitCode(), 1);
  for (const char c : check.out) {
    // The cast matters where char is signed: the bytes of a UTF-8 Ñ would be negative there and
    // fail the comparison. Tabs fail too, so the line feed is the one control character let
    // through.
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << static_cast<int>(c);
  }
  EXPECT_NE(check.out.find("\"Renum Max 5\\x07 \""), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("the control character \\x1b follows the tag"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("\"Path D:\\MSG\\AÑO\""), std::string::npos) << check.out;
}

TEST(Check, AQuestionMarkOrHelpBesideItShowsTheHelpAndReadsNothing) {
  ScratchDir dir;
  dir.MakeDir("KALDRA.CTL");  // would be reported as unreadable if the check read it
  const ProcessResult help = RunKaldra({.args = {"--help"}, .cwd = dir.Path()});
  // --help is the long help, which holds the help screen's lines that ? shows.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check", "?"}, {"--check", "--help"}}) {
    const ProcessResult check = RunKaldra({.args = args, .cwd = dir.Path()});
    EXPECT_EQ(check.ExitCode(), 0);
    // An empty text is found in any string, so without this line the search below would pass on no
    // output at all.
    EXPECT_FALSE(check.out.empty());
    if (args[1] == "--help") {
      EXPECT_EQ(check.out, help.out);
    } else {
      // The short help must appear in the long one as one unbroken piece, line ends included.
      EXPECT_NE(help.out.find(check.out), std::string::npos) << check.out;
    }
  }
}

}  // namespace
}  // namespace kaldra::testing
