// The first pass of the real binary with its output on a pipe: the area file byte for byte,
// the screen lines of its ends, and the failures of MSGAREA.PRO.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/failure.h"
#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// The three O_ numbers are steps above the level of the area. In division ecos, at Normal, 1 gives
// Msg_Enter Worthy, 2 gives Msg_Upload Privil and 0 leaves Msg_Reply at Normal.
const std::string kControlFile =
    DosLines({"Address 9:999/1", "BBS_Name Nodo Ejemplo", "O_Enter 1", "O_Upload 2", "O_Reply 0",
              "Style Squish Echo", "Renum Days 60"});
// The "%&" markers of the Squish configuration carry no name, so they take these divisions in
// order: the first opens ecos, the second local.
const std::string kDivisionList = DosLines(
    {"MsgDivisionBegin ecos Normal Areas de ecos", "MsgDivisionBegin local Worthy Areas locales"});
// Each area shows another source for its lines. PRUEBAS takes its Renum from -$m500; CHARLA takes
// Renum Days 120 from -$d120 and its Origin address from -p; AVISOS has no such switch and falls
// back on the control file's 60 days and address.
const std::string kSquishConfig = DosLines({
    "; configuracion de Squish",
    "NetArea   NETMAIL  D:\\MSG\\NET\\",
    "%&",
    "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500 9:999/2",
    "%* 2",
    "EchoArea  CHARLA  D:\\MSG\\CHARLA  -$d120 -p9:999/7 9:999/2",
    "%&",
    "EchoArea  AVISOS  D:\\MSG\\AVISOS  9:999/2",
});

// The block stands before the first division. Its path has lost the final backslash that the
// configuration gives it.
const std::string kNetMailBlock =
    DosLines({"MsgArea NETMAIL", "ACS     Limited", "Desc        Correo privado (Net Mail)",
              "Path   D:\\MSG\\NET", "Tag     NetMail",
              "Style           Net RealName HiBit Pvt *.MSG", "End MsgArea"});

// The area file of the example; `prefix_ecos` and `prefix_local` stand in front of the tags
// of the Desc lines.
std::string ExampleAreaFile(const std::string& prefix_ecos, const std::string& prefix_local) {
  // The "%* 2" before CHARLA raises its level two steps, from Normal to Privil, and the overrides
  // count from there: Favored, Extra, Privil. The next marker ends the raise, so AVISOS has its
  // division's Worthy. Area numbers start again at 000001 in each division. A Renum taken from a
  // switch ends in a blank, and the one from the control file does not.
  return kNetMailBlock + DosLines({"MsgDivisionBegin ecos Normal Areas de ecos",
                                   "MsgArea 000001",
                                   "Tag PRUEBAS ",
                                   "Desc " + prefix_ecos + "PRUEBAS ",
                                   "ACS Normal",
                                   "Override MESSAGE Msg_Enter Worthy",
                                   "Override MESSAGE Msg_Upload Privil",
                                   "Override MESSAGE Msg_Reply Normal",
                                   "Path D:\\MSG\\PRUEBAS",
                                   "Style Squish Echo",
                                   "Origin 9:999/1 9:999/1 Nodo Ejemplo",
                                   "Renum Max 500 ",
                                   "End MsgArea",
                                   "MsgArea 000002",
                                   "Tag CHARLA ",
                                   "Desc " + prefix_ecos + "CHARLA ",
                                   "ACS Privil",
                                   "Override MESSAGE Msg_Enter Favored",
                                   "Override MESSAGE Msg_Upload Extra",
                                   "Override MESSAGE Msg_Reply Privil",
                                   "Path D:\\MSG\\CHARLA",
                                   "Style Squish Echo",
                                   "Origin 9:999/7 9:999/7 Nodo Ejemplo",
                                   "Renum Days 120 ",
                                   "End MsgArea",
                                   "MsgDivisionEnd",
                                   "MsgDivisionBegin local Worthy Areas locales",
                                   "MsgArea 000001",
                                   "Tag AVISOS ",
                                   "Desc " + prefix_local + "AVISOS ",
                                   "ACS Worthy",
                                   "Override MESSAGE Msg_Enter Privil",
                                   "Override MESSAGE Msg_Upload Favored",
                                   "Override MESSAGE Msg_Reply Worthy",
                                   "Path D:\\MSG\\AVISOS",
                                   "Style Squish Echo",
                                   "Origin 9:999/1 9:999/1 Nodo Ejemplo",
                                   "Renum Days 60",
                                   "End MsgArea",
                                   "MsgDivisionEnd"});
}

// Writes no echolist, so a run with -D on this board stops in the description pass. Just the
// control file can be exchanged, since the other two files decide the expected area file.
void WriteExample(const ScratchDir& dir, const std::string& control_file = kControlFile) {
  dir.Write("KALDRA.CTL", control_file);
  dir.Write("DIVISION.LST", kDivisionList);
  dir.Write("SQUISH.CFG", kSquishConfig);
}

TEST(FirstPass, WritesTheExampleAreaFileByteForByte) {
  ScratchDir dir;
  WriteExample(dir);
  const ProcessResult result = RunKaldra({.cwd = dir.Path()});
  EXPECT_EQ(result.ExitCode(), 0);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), ExampleAreaFile("", ""));
  EXPECT_TRUE(
      result.out.starts_with("   LEYENDO CONFIGURACION\n   GENERANDO MSGAREA PARA MAXIMUS 3.*\n"))
      << result.out;
  EXPECT_EQ(result.err, "");
}

TEST(FirstPass, WithSwitchIAndBlqIdTheDescLinesCarryTheFramedDivisionName) {
  // The switch is taken in either case, and both spellings must give the same bytes.
  for (const char* switch_i : {"-I", "-i"}) {
    ScratchDir dir;
    // The setting is added at the end of the control file. Its two characters go round the name
    // and a blank follows, so ecos becomes "[ecos] ".
    WriteExample(dir, kControlFile + DosLines({"Blq_ID []"}));
    const ProcessResult result = RunKaldra({.args = {switch_i}, .cwd = dir.Path()});
    EXPECT_EQ(result.ExitCode(), 0);
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), ExampleAreaFile("[ecos] ", "[local] ")) << switch_i;
  }
}

TEST(FirstPass, APathWithoutAnEndShowsItsTwoLinesAndLeavesThePreviousFile) {
  ScratchDir dir;
  WriteExample(dir);
  dir.Write("MSGAREA.PRO", "anterior\r\n");
  dir.Write(
      "SQUISH.CFG",
      DosLines({"; configuracion de Squish", "NetArea   NETMAIL  D:\\MSG\\NET\\", "%&",
                "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS", "EchoArea  AVISOS  D:\\MSG\\AVISOS  -$m5"}));
  // The -D is given so that the checks below can show that the failed first pass keeps the
  // description pass from starting.
  const ProcessResult result = RunKaldra({.args = {"-D"}, .cwd = dir.Path()});
  EXPECT_EQ(result.ExitCode(), kExitInputStopped);
  // The whole output is compared, so a line announcing the description pass would fail here too.
  EXPECT_EQ(result.out,
            "   LEYENDO CONFIGURACION\n"
            "   GENERANDO MSGAREA PARA MAXIMUS 3.*\n"
            "FALLO ALGO EN EL PATH DE D:\\MSG\\PRUEBAS 34\n"
            "EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS 33\n");
  EXPECT_EQ(result.err, "kaldra: SQUISH.CFG:4: the path has no end\n");
  // The half-written file never takes the place of the board's, and no description pass runs.
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
  EXPECT_TRUE(LeftoverNewFiles(dir.Path()).empty());
  EXPECT_FALSE(dir.Exists("MSGAREA.DEF"));
}

TEST(FirstPass, AMissingOrEmptySquishConfigurationLeavesMsgAreaProUntouched) {
  // Three forms of nothing to read: no file, an empty file, and one whose first byte is the DOS
  // end-of-file mark, after which the area line does not count. The cast gives the list one
  // element type. The third text is split because the E of EchoArea is a hex digit and would
  // otherwise join the escape.
  for (const char* config : {static_cast<const char*>(nullptr), "",
                             "\x1a"
                             "EchoArea  A  D:\\A  -$m5\r\n"}) {
    ScratchDir dir;
    WriteExample(dir);
    // The example's file is removed first in each round, so the null case really has none.
    std::filesystem::remove(dir.PathOf("SQUISH.CFG"));
    if (config != nullptr) dir.Write("SQUISH.CFG", config);
    dir.Write("MSGAREA.PRO", "anterior\r\n");
    const ProcessResult result = RunKaldra({.cwd = dir.Path()});
    EXPECT_EQ(result.ExitCode(), kExitInputStopped);
    EXPECT_EQ(result.out,
              "   LEYENDO CONFIGURACION\n"
              "   GENERANDO MSGAREA PARA MAXIMUS 3.*\n"
              "FICHERO DE CONFIGURACION SQUISH NO ENCONTRADO\n");
    EXPECT_EQ(result.err, "kaldra: SQUISH.CFG: missing or empty\n");
    EXPECT_EQ(dir.Read("MSGAREA.PRO"), "anterior\r\n");
  }
}

TEST(FirstPass, TheSquishConfigurationNamedBySqPathIsRead) {
  ScratchDir dir;
  // The value is followed by blanks and a comment, which must not become part of the path, and it
  // uses a forward slash and small letters.
  WriteExample(dir, kControlFile + DosLines({"SQ_Path cfg/squish.cfg  ; Unix"}));
  dir.MakeDir("cfg");
  // The file is moved and not copied: with no SQUISH.CFG left in the folder, the expected area
  // file can come just from the path in the setting.
  std::filesystem::rename(dir.PathOf("SQUISH.CFG"), dir.PathOf("cfg/squish.cfg"));
  const ProcessResult result = RunKaldra({.cwd = dir.Path()});
  EXPECT_EQ(result.ExitCode(), 0);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), ExampleAreaFile("", ""));
}

TEST(FirstPass, WithSwitchDTheDescriptionPassIsAnnounced) {
  ScratchDir dir;
  WriteExample(dir);
  const ProcessResult result = RunKaldra({.args = {"-D"}, .cwd = dir.Path()});
  EXPECT_EQ(result.ExitCode(), kExitInputStopped);  // the example has no echolist
  // The announcement comes before the echolist is opened, so it is on the screen even though the
  // run then stops for want of the list.
  EXPECT_NE(result.out.find("\n   AÑADIENDO DESCRIPCIONES\n"), std::string::npos) << result.out;
}

TEST(FirstPass, ADirectoryNamedMsgAreaProStartsTheBusyCycleUntilEsc) {
  ScratchDir dir;
  WriteExample(dir);
  dir.MakeDir("MSGAREA.PRO");
  // The first attempt fails and shows the prompt, x leads to a second attempt that fails alike,
  // and Esc ends the run. That is why the two lines appear twice on the screen and the error line
  // once.
  const ProcessResult result = RunKaldra({.cwd = dir.Path(), .stdin_bytes = "x\x1b"});
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  EXPECT_TRUE(
      result.out.ends_with("GENERANDO MSGAREA PARA MAXIMUS 3.*\n"
                           "OCUPADO\n  (MSGAREA.PRO: creating: Is a directory)\n"
                           "OCUPADO\n  (MSGAREA.PRO: creating: Is a directory)\n"))
      << result.out;
  EXPECT_EQ(result.err, "kaldra: MSGAREA.PRO: creating: Is a directory\n");
}

TEST(FirstPass, AFullDeviceShowsTheDiskFullPromptAndRetriesAfterAKey) {
  ScratchDir dir;
  WriteExample(dir);
  // The link makes the area file open normally and fail when it is written, which leads to the
  // disk-full prompt and not to the busy one.
  std::filesystem::create_symlink("/dev/full", dir.PathOf("MSGAREA.PRO"));
  // One key answers the first prompt; the retry fails again and the ended input is fatal.
  const ProcessResult result = RunKaldra({.cwd = dir.Path(), .stdin_bytes = "x"});
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  EXPECT_EQ(
      result.err,
      "kaldra: MSGAREA.PRO: writing: No space left on device (no key to answer the prompt)\n");
  const std::string prompt = "DISCO LLENO PONER OTRO Y REPETIR COPIA\n";
  const std::size_t first = result.out.find(prompt);
  ASSERT_NE(first, std::string::npos) << result.out;
  // The second search starts behind the first prompt, so it proves that the key led to another
  // attempt.
  EXPECT_NE(result.out.find(prompt, first + prompt.size()), std::string::npos) << result.out;
}

}  // namespace
}  // namespace kaldra::testing
