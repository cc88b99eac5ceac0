// The description pass of the real binary, through pipes: -D, -D -F and -I -D -F on a small
// Squish configuration, what stays on disk when the echolist is missing or the delete is
// refused, and the rename through a COMSPEC program.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Lines = std::vector<std::string>;

// Expected right after the title-list line when the echolist gives no line to read, so the sorting
// line in kPassLines is never reached in that case.
const char* const kMissingList =
    "FICHEROS DE DESCRIPCIONES NO ENCONTRADO, SE USA DESCRIPCION POR DEFECTO\n";
// The literal is split after \x91 because a hex escape takes every hex digit that follows, and the
// A and D of ADIENDO are hex digits. The two escaped bytes are one letter in UTF-8.
const char* const kPassLines =
    "   A\xC3\x91"
    "ADIENDO DESCRIPCIONES\n"
    "   GENERANDO FICHERO TITULOS.NA\n"
    "   ORDENANDO BASE DE DATOS\n";

// A board with one division, Iberia, and two areas, of which the echolist knows AREA.ONE.
void WriteBoard(const ScratchDir& dir) {
  // Renum Days 60 is the board's default, which AREA.TWO gets; AREA.ONE has its own -$m500 in
  // SQUISH.CFG and gets Renum Max 500 instead.
  dir.Write("KALDRA.CTL", DosLines({"Address 9:999/1", "BBS_Name Nodo Ejemplo", "Style Squish Echo",
                                    "Blq_ID []", "Renum Days 60"}));
  dir.Write("DIVISION.LST", DosLines({"MsgDivisionBegin Iberia Normal Ecos de la red iberica"}));
  dir.Write("SQUISH.CFG", DosLines({"NetArea   NETMAIL  D:\\MSG\\NET\\", "%& Iberia",
                                    "EchoArea  AREA.ONE  D:\\MSG\\ONE  -$m500 9:999/2",
                                    "EchoArea  AREA.TWO  D:\\MSG\\TWO  9:999/2"}));
  // AREA.TWO is left out on purpose: with one area found and one not, a single run covers both
  // outcomes of the lookup.
  dir.Write("BACKBONE.NA", DosLines({"AREA.ONE            Charla general"}));
}

// MSGAREA.PRO with the two description lines given.
std::string AreaFile(const std::string& desc_one, const std::string& desc_two) {
  // Builds the block of one echo area. The blanks at the end of some lines are part of the
  // expected bytes, since the tests compare whole files.
  const auto block = [](const std::string& number, const std::string& tag, const std::string& desc,
                        const std::string& renum) {
    // substr(5) drops "AREA." from the tag, so AREA.ONE gives the path D:\MSG\ONE. A tag shorter
    // than five characters would throw.
    return Lines{"MsgArea " + number,
                 "Tag " + tag + " ",
                 desc,
                 "ACS Normal",
                 "Override MESSAGE Msg_Enter Normal",
                 "Override MESSAGE Msg_Upload Normal",
                 "Override MESSAGE Msg_Reply Normal",
                 "Path D:\\MSG\\" + tag.substr(5),
                 "Style Squish Echo",
                 "Origin 9:999/1 9:999/1 Nodo Ejemplo",
                 renum,
                 "End MsgArea"};
  };
  // The netmail block stands before the division and has its Desc above its Tag, with Style next
  // after Tag. In the echo areas Desc comes next after Tag. This is why the expected title lists
  // open with a Style line.
  Lines lines = {"MsgArea NETMAIL",
                 "ACS     Limited",
                 "Desc        Correo privado (Net Mail)",
                 "Path   D:\\MSG\\NET",
                 "Tag     NetMail",
                 "Style           Net RealName HiBit Pvt *.MSG",
                 "End MsgArea",
                 "MsgDivisionBegin Iberia Normal Ecos de la red iberica"};
  for (const Lines& area : {block("000001", "AREA.ONE", desc_one, "Renum Max 500 "),
                            block("000002", "AREA.TWO", desc_two, "Renum Days 60")}) {
    lines.insert(lines.end(), area.begin(), area.end());
  }
  lines.push_back("MsgDivisionEnd");
  return DosLines(lines);
}

// Both areas still carry their tag as description: the state before any echolist text is put in,
// and what must stay on disk when the list cannot be used.
const std::string kFirstPassFile = AreaFile("Desc AREA.ONE ", "Desc AREA.TWO ");

// COMSPEC is named in every run, so the value in the tester's own environment cannot change how
// the rename is done. `keys` goes to standard input; by default there are none.
ProcessResult RunIn(const ScratchDir& dir, std::vector<std::string> args,
                    std::string comspec = "\x01unset", std::string keys = "") {
  return RunKaldra({.args = std::move(args),
                    .cwd = dir.Path(),
                    .stdin_bytes = std::move(keys),
                    .env = {{"COMSPEC", std::move(comspec)}}});
}

bool EndsWith(const std::string& text, const std::string& end) { return text.ends_with(end); }

TEST(DescriptionPassRun, ReplacesFoundDescriptionsAndWritesTheTitleList) {
  // The cases differ in what happens to AREA.TWO, which the list lacks: without -I it keeps "Desc
  // AREA.TWO ", with -I it becomes "Desc [Iberia] AREA.TWO ". The lower-case -d runs the same
  // pass, and without -F no title list is made.
  const struct {
    std::vector<std::string> args;
    std::string area_file;
    std::string titles;  // empty: no TITULOS.NA
  } cases[] = {
      {{"-D", "-F"},
       AreaFile("Desc [Iberia] Charla general", "Desc AREA.TWO "),
       DosLines({"       Style           Net RealName HiBit Pvt *.MSG",
                 "AREA.ONE      [Iberia] Charla general", "AREA.TWO      Desc AREA.TWO "})},
      {{"-d"}, AreaFile("Desc [Iberia] Charla general", "Desc AREA.TWO "), ""},
      {{"-I", "-D", "-F"},
       AreaFile("Desc [Iberia] Charla general", "Desc [Iberia] AREA.TWO "),
       DosLines({"       Style           Net RealName HiBit Pvt *.MSG",
                 "AREA.ONE      [Iberia] Charla general",
                 "AREA.TWO      Desc [Iberia] AREA.TWO "})},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteBoard(dir);
    const ProcessResult result = RunIn(dir, c.args);
    // The number of arguments (2, 1 or 3) differs in each case, so it is enough to tell which one
    // failed.
    EXPECT_EQ(result.ExitCode(), 0) << c.args.size();
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), c.area_file) << c.args.size();
    // Existence is checked apart from the bytes: for the -d case the next line expects an empty
    // string, which alone would not tell a missing file from an empty one.
    EXPECT_EQ(dir.Exists("TITULOS.NA"), !c.titles.empty()) << c.args.size();
    EXPECT_EQ(dir.Read("TITULOS.NA"), c.titles) << c.args.size();
    EXPECT_FALSE(dir.Exists("MSGAREA.DEF")) << c.args.size();
    EXPECT_EQ(result.err, "");
  }
}

TEST(DescriptionPassRun, ShowsItsLinesInOrder) {
  ScratchDir dir;
  WriteBoard(dir);
  const ProcessResult result = RunIn(dir, {"-D", "-F"});
  // Only the end is compared, because the first pass shows its own lines before these.
  EXPECT_TRUE(EndsWith(result.out, kPassLines)) << result.out;
}

TEST(DescriptionPassRun, RenamesThroughTheComspecProgramWhoseOutputFollowsThePassLines) {
  ScratchDir dir;
  WriteBoard(dir);
  // The script stands in for a DOS command interpreter: it notes each argument on a line of its
  // own, then does the rename itself and reports it only if it worked.
  dir.Write("CMD.SH",
            "#!/bin/sh\n"
            "printf '%s\\n' \"$@\" > ARGUMENTS\n"
            "mv MSGAREA.DEF MSGAREA.PRO && echo '        1 archivo renombrado'\n");
  ::chmod(dir.PathOf("CMD.SH").c_str(), 0755);
  const ProcessResult result = RunIn(dir, {"-D", "-F"}, dir.PathOf("CMD.SH"));
  EXPECT_EQ(result.ExitCode(), 0);
  // Two lines mean two arguments: the whole REN command is passed as one, not split at its blanks.
  EXPECT_EQ(dir.Read("ARGUMENTS"), "/C\nREN MSGAREA.DEF MSGAREA.PRO\n");
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), AreaFile("Desc [Iberia] Charla general", "Desc AREA.TWO "));
  // Standard output is a pipe here, so this order holds only if kaldra's own lines are written out
  // before the program starts; lines still in a buffer would come after the script's.
  EXPECT_TRUE(EndsWith(result.out, std::string(kPassLines) + "        1 archivo renombrado\n"))
      << result.out;
}

TEST(DescriptionPassRun, AComspecThatCannotStartEndsWithError5AndLeavesTheDefinitionFile) {
  ScratchDir dir;
  WriteBoard(dir);
  const ProcessResult result = RunIn(dir, {"-D"}, dir.PathOf("NOSUCH.EXE"));
  EXPECT_EQ(result.ExitCode(), kExitNotRecovered);
  EXPECT_TRUE(
      EndsWith(result.out, "Error no capturado, remitir esta informacion al autor-Error 5\n"))
      << result.out;
  // The old name is already gone when the rename fails, so the finished text must survive under
  // MSGAREA.DEF.
  EXPECT_FALSE(dir.Exists("MSGAREA.PRO"));
  EXPECT_EQ(dir.Read("MSGAREA.DEF"), AreaFile("Desc [Iberia] Charla general", "Desc AREA.TWO "));
}

TEST(DescriptionPassRun, AMissingEmptyOrCtrlZListKeepsTheFirstPassFile) {
  // Three lists that give no line: a deleted file (the null pointer), an empty one, and one that
  // begins with Ctrl-Z, the DOS end-of-file mark, so that the valid line behind it must not count.
  // The cast gives all the elements one type, which the braced list needs.
  for (const char* list : {static_cast<const char*>(nullptr), "",
                           "\x1a"
                           "AREA.ONE            Charla general\r\n"}) {
    ScratchDir dir;
    WriteBoard(dir);
    if (list == nullptr) {
      ::unlink(dir.PathOf("BACKBONE.NA").c_str());
    } else {
      dir.Write("BACKBONE.NA", list);
    }
    // An earlier definition file shows whether the pass stops before it writes there: its bytes
    // must come through unchanged.
    dir.Write("MSGAREA.DEF", "anterior\r\n");
    const ProcessResult result = RunIn(dir, {"-D", "-F"});
    EXPECT_EQ(result.ExitCode(), kExitInputStopped);
    EXPECT_EQ(result.err, "kaldra: BACKBONE.NA: missing or empty\n");
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), kFirstPassFile);
    EXPECT_EQ(dir.Read("MSGAREA.DEF"), "anterior\r\n");
    EXPECT_FALSE(dir.Exists("TITULOS.NA"));  // never complete, so never put in place
    EXPECT_TRUE(
        EndsWith(result.out, std::string("   GENERANDO FICHERO TITULOS.NA\n") + kMissingList))
        << result.out;
  }
}

// Runs `kaldra` in a child process of an ordinary user (root drops to nobody), for whom a
// directory without write permission refuses every delete; the binary and `dir` must stand
// where that user can reach them (FolderForEveryone). Returns the exit code, or kCannotDrop
// when root cannot become another user here; `out` gets the standard output.
constexpr int kCannotDrop = 99;
int RunAsOrdinaryUser(const std::string& kaldra, const ScratchDir& dir,
                      const std::vector<std::string>& args, const std::string& keys,
                      std::string& out) {
  // The child sends kaldra's output back through this pipe and its status as its own exit code. A
  // child is needed because giving up root cannot be undone in the test process.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // The order matters: groups and group id go first, since after setuid the process may no
    // longer change them. A user who is not root skips all three calls.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(kCannotDrop);
    }
    const ProcessResult result = RunProcess(
        kaldra,
        {.args = args, .cwd = dir.Path(), .stdin_bytes = keys, .env = {{"COMSPEC", "\x01unset"}}});
    // A short or failed write ends with 98, so cut output is not taken for a result of kaldra.
    const ssize_t written = ::write(pipe_fds[1], result.out.data(), result.out.size());
    ::_exit(written == static_cast<ssize_t>(result.out.size()) ? result.ExitCode() : 98);
  }
  ::close(pipe_fds[1]);
  char buffer[4096];
  // Reads to the end before waiting: a child blocked on a full pipe would never exit. The end
  // comes only once the parent's copy of the write end is closed too.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DescriptionPassRun, AFolderThatRefusesNewFilesCyclesUntilEscAndKeepsEveryFile) {
  // Declared before `dir`, so it is destroyed after it and the inner folder is removed first.
  const FolderForEveryone reachable;
  ScratchDir dir(reachable.Path());
  WriteBoard(dir);
  // Files that exist could be emptied and rewritten in a directory that refuses deletes; the
  // run writes its files beside them, which the folder refuses before anything is lost.
  for (const char* name : {"MSGAREA.PRO", "MSGAREA.DEF", "TITULOS.NA"}) {
    dir.Write(name, "anterior\r\n");
    ::chmod(dir.PathOf(name).c_str(), 0666);
  }
  ::chmod(dir.Path().c_str(), 0555);
  std::string out;
  // Two keys, two tries: x makes the run try again and Esc gives up, hence OCUPADO exactly twice
  // in the expected output.
  const int exit_code = RunAsOrdinaryUser(reachable.Kaldra(), dir, {"-D", "-F"}, "x\x1b", out);
  ::chmod(dir.Path().c_str(), 0755);
  // The skip comes after the folder's mode is put back, so that the folder can be emptied and
  // removed on this way out as well.
  if (exit_code == kCannotDrop) GTEST_SKIP() << "root cannot become an ordinary user here";
  EXPECT_EQ(exit_code, kExitGaveUp);
  EXPECT_TRUE(EndsWith(out,
                       "   GENERANDO MSGAREA PARA MAXIMUS 3.*\n"
                       "OCUPADO\n  (MSGAREA.PRO: creating its new file: Permission denied)\n"
                       "OCUPADO\n  (MSGAREA.PRO: creating its new file: Permission denied)\n"))
      << out;
  // All three files are writable by anyone, so unchanged bytes show that the run did not fall back
  // to rewriting them in place.
  for (const char* name : {"MSGAREA.PRO", "MSGAREA.DEF", "TITULOS.NA"}) {
    EXPECT_EQ(dir.Read(name), "anterior\r\n") << name;
  }
}

}  // namespace
}  // namespace kaldra::testing
