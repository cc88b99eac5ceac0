// What the check foresees of the disk, on files in memory that can be made read-only, short of
// room or a folder: the files it writes, the free space, the command processor of the rename.
#include "check/disk_check.h"

#include <gtest/gtest.h>

#include "check_fixture.h"
#include "platform/memory_file_system.h"

namespace kaldra::testing {
namespace {

// A board in memory with its machine and the output of its latest check. A test changes files or
// machine first and then calls Check, as often as it likes on the same board.
struct Board {
  MemoryFileSystem files;
  CheckMachine machine = ThisMachine();
  std::string out;

  // Puts in the four clean input files but no MSGAREA.PRO, so a test that needs an old area file
  // must add it.
  Board() {
    files.Put("KALDRA.CTL", CleanControlFile());
    files.Put("DIVISION.LST", CleanDivisionList());
    files.Put("SQUISH.CFG", DosLines({"%&", kCleanArea}));
    files.Put("BACKBONE.NA", CleanEcholist());
    // Keeps the COMSPEC of the machine running the tests out of the results.
    machine.comspec = "";
  }
  // Returns the status of the check and leaves its text in out for Says. Files and machine carry
  // over from one call to the next.
  int Check(std::string_view tail, bool unix_board = false) {
    CommandLine command_line;
    command_line.tail = tail;
    command_line.verbose = true;
    // Set only when asked for, so that otherwise the default of CommandLine stands.
    if (unix_board) command_line.unix_board = true;
    // Without this, Says would still find the text of an earlier check, and the EXPECT_FALSE tests
    // after a second call would mean nothing.
    out.clear();
    return RunCheck(
        command_line, [&](std::string_view text) { out += text; }, files, machine);
  }
  bool Says(std::string_view text) const { return out.find(text) != std::string::npos; }
};

TEST(CheckTheDisk, AFileThatCannotBeWrittenIsAnErrorOnlyWhereTheRunWritesIt) {
  // The common end of the message about a file that cannot be written, joined below to the reason
  // that comes before it.
  const char* const kRefused =
      "it cannot be written (Path/File access error, 75): the run shows OCUPADO and tries again "
      "until Esc is pressed";
  {
    Board board;
    board.files.MakeDirectory("MSGAREA.PRO");
    EXPECT_EQ(board.Check(""), kCheckErrors);
    EXPECT_TRUE(
        board.Says("MSGAREA.PRO: error: a directory has this name, so the run cannot "
                   "write the file: " +
                   std::string(kRefused)))
        << board.out;
  }
  {
    // TITULOS.NA only with -F, MSGAREA.DEF only with -D.
    Board board;
    // One board is checked twice with the pipe in place, so the -F switch alone makes the
    // difference between clean and error.
    board.files.MakePipe("TITULOS.NA");
    EXPECT_EQ(board.Check("-D"), kCheckClean) << board.out;
    EXPECT_EQ(board.Check("-D -F"), kCheckErrors);
    EXPECT_TRUE(board.Says("TITULOS.NA: error: a pipe or a socket has this name")) << board.out;
  }
  {
    // A folder that takes no file: each file the run makes, and the rename of -D.
    Board board;
    // The old file has to exist to draw the findings about writing and deleting it. MSGAREA.DEF
    // and TITULOS.NA are absent, so theirs are about creating files.
    board.files.Put("MSGAREA.PRO", "anterior\r\n");
    board.files.SetReadOnly(true);
    EXPECT_EQ(board.Check("-D -F"), kCheckErrors);
    for (const char* finding :
         {"MSGAREA.PRO: error: this user may not write it (a read-only file, or a read-only file "
          "system)",
          "MSGAREA.PRO: error: this user may not delete or rename files in the folder, which the "
          "run does to put MSGAREA.DEF in the place of MSGAREA.PRO",
          "MSGAREA.DEF: error: this user may not create files in the folder",
          "TITULOS.NA: error: this user may not create files in the folder"}) {
      EXPECT_TRUE(board.Says(finding)) << finding << "\n" << board.out;
    }
    // A Unix board writes every file beside its old one and renames it over it.
    EXPECT_EQ(board.Check("-D -F", true), kCheckErrors);
    EXPECT_TRUE(
        board.Says("MSGAREA.PRO: error: the run writes the new file beside it and "
                   "renames it over it, but this user may not create files in the folder"))
        << board.out;
    // Even with -D, a Unix board's output does not mention MSGAREA.DEF at all.
    EXPECT_FALSE(board.Says("MSGAREA.DEF")) << board.out;
  }
  {
    // Nothing is written when the run stops before its first pass.
    Board board;
    board.files.Remove("SQUISH.CFG");
    // The same directory gives an error in the first block, so its silence here comes from the
    // missing SQUISH.CFG.
    board.files.MakeDirectory("MSGAREA.PRO");
    board.Check("");
    // The colon limits the search to findings about the file; its name may still appear inside
    // another message.
    EXPECT_FALSE(board.Says("MSGAREA.PRO:")) << board.out;
  }
}

TEST(CheckTheDisk, TooLittleFreeSpaceForWhatTheRunWritesIsAnError) {
  Board board;
  // The space set below counts the files already on the board, so their size is added first:
  // inputs + 1024 leaves the 1024 bytes free that the message names.
  const std::uint64_t inputs = [&] {
    std::uint64_t size = 0;
    for (const std::string& name : board.files.AllNames())
      size += board.files.Contents(name)->size();
    return size;
  }();
  // The area file of one area and its rewrite with -D take well under 12 KiB with their blocks.
  board.files.SetFreeSpace(inputs + 64 * 1024);
  EXPECT_EQ(board.Check("-D -F"), kCheckClean) << board.out;
  board.files.SetFreeSpace(inputs + 1024);
  EXPECT_EQ(board.Check("-D -F"), kCheckErrors);
  // The message is looked for in two parts, around the number of bytes needed, so that a change in
  // that estimate does not break the test.
  EXPECT_TRUE(board.Says("MSGAREA.PRO: error: the run's files need about ")) << board.out;
  EXPECT_TRUE(
      board.Says(" bytes more on the disk, which has 1024 free: it cannot be written "
                 "(Disk full, 61): the run asks DISCO LLENO PONER OTRO Y REPETIR COPIA and "
                 "tries again"))
      << board.out;
}

// Each case sets COMSPEC and the answer to whether the user may start a program, then looks for
// the finding under -D.
TEST(CheckTheDisk, TheCommandProcessorOfTheRenameMustBeAProgramThisUserMayStart) {
  const struct {
    std::string comspec;
    bool startable;
    std::string_view finding;
  } cases[] = {
      {"", true,
       "COMSPEC: note: not set: after deleting MSGAREA.PRO the run carries out \"REN MSGAREA.DEF "
       "MSGAREA.PRO\" itself"},
      {"bin/command", true,
       "COMSPEC: note: after deleting MSGAREA.PRO the run has \"bin/command\" carry out \"/C REN "
       "MSGAREA.DEF MSGAREA.PRO\""},
      {"bin/nada", true,
       "COMSPEC: error: names \"bin/nada\", which does not exist: the run deletes MSGAREA.PRO "
       "first, then the command processor cannot be started (Illegal function call, 5): the run "
       "ends with \"Error no capturado, remitir esta informacion al autor-Error 5\"; MSGAREA.PRO "
       "is then missing and the new area file stays MSGAREA.DEF"},
      {"bin", true, "COMSPEC: error: names \"bin\", which is no program file"},
      {"bin/command", false,
       "COMSPEC: error: names \"bin/command\", which this user may not start"},
      {"bin/script", true,
       "COMSPEC: error: names \"bin/script\", a script whose interpreter \"/usr/bin/dosemu\" "
       "cannot be started"},
  };
  for (const auto& c : cases) {
    Board board;
    board.files.MakeDirectory("bin");
    // The first four bytes of an ELF program. The literal is split because E is a hex digit and
    // would otherwise be read as part of the \x7f escape.
    board.files.Put("bin/command",
                    "\x7f"
                    "ELF");
    // The board has no /usr/bin/dosemu, so this case fails although can_start says yes. The
    // finding names the interpreter without its -quiet argument.
    board.files.Put("bin/script", "#!/usr/bin/dosemu -quiet\nexit\n");
    board.machine.comspec = c.comspec;
    // Gives one answer whatever name it is asked about. It refers to the case of this round, which
    // outlives the board.
    board.machine.can_start = [&](const std::string&) { return c.startable; };
    const int status = board.Check("-D");
    EXPECT_TRUE(board.Says(c.finding)) << c.comspec << "\n" << board.out;
    // The expected status follows from the severity in the finding's own text: an error gives
    // kCheckErrors, a note leaves the check clean. So nothing else on the board may raise an error
    // either.
    EXPECT_EQ(status,
              c.finding.find(": error: ") != std::string_view::npos ? kCheckErrors : kCheckClean);
    // Only a DOS board's description pass starts it.
    board.Check("");
    // Searching for the bare word rules out notes as well as errors.
    EXPECT_FALSE(board.Says("COMSPEC")) << board.out;
    board.Check("-D", true);
    EXPECT_FALSE(board.Says("COMSPEC")) << board.out;
  }
}

}  // namespace
}  // namespace kaldra::testing
