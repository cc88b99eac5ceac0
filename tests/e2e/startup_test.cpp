// Start-up of the real binary with its output on a pipe: help, missing control file, version.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/failure.h"

#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// Runs the real program through RunKaldra, in a fresh ScratchDir where files matter, and compares
// its exit status and its output with fixed text. Most cases differ only in what stands at
// KALDRA.CTL: nothing, an empty file, a folder, a pipe or a readable file. The exit status then
// tells a run stopped by its input (kExitInputStopped) from one that entered the busy cycle and
// was given up (kExitGaveUp).
const char* const kHelpText =
    "Conmutadores soportados.\n"
    "\n"
    "-I  Añade al comienzo de la denominación el nombre del grupo\n"
    "    por defecto no lo pone.\n"
    "\n"
    "-D  Toma las denominacions del fichero definido en Fido_Path\n"
    "    por defecto pone el TAG del área como denominación\n"
    "\n"
    "-F  Crea un  fichero al estilo BACKBONE.NA con los mismos da-\n"
    "    tos utilizados para al crear el MSGAREA, llamado TITULOS.NA\n"
    "    Por defecto no lo genera.\n";

TEST(Startup, AQuestionMarkAnywhereShowsTheHelpAndTouchesNoFile) {
  // The question mark stands alone, after a switch and inside a word, so neither its position nor
  // its neighbours may matter.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"?"}, {"-D", "?"}, {"x?y"}}) {
    ScratchDir dir;
    dir.MakeDir("KALDRA.CTL");  // would start the busy cycle if the help read it
    const ProcessResult result = RunKaldra({.args = args, .cwd = dir.Path()});
    EXPECT_EQ(result.ExitCode(), 0);
    EXPECT_EQ(result.out, kHelpText) << args[0];
    EXPECT_FALSE(dir.Exists("MSGAREA.PRO"));
  }
}

TEST(Startup, MissingOrEmptyControlFileEndsWithItsMessage) {
  // The cast gives all three elements one type, without which the list would not compile. Null
  // writes no file and "" writes one of zero bytes. The last begins with 0x1A, the DOS end-of-file
  // mark, so its Address line counts as absent. Its literal is split because \x1a would otherwise
  // swallow the "Add" of "Address" as hex digits.
  for (const char* content : {static_cast<const char*>(nullptr), "",
                              "\x1a"
                              "Address 2:341/5\r\n"}) {
    ScratchDir dir;
    if (content != nullptr) dir.Write("KALDRA.CTL", content);
    const ProcessResult result = RunKaldra({.cwd = dir.Path()});
    EXPECT_EQ(result.ExitCode(), kExitInputStopped);
    EXPECT_EQ(result.out, "FALTA EL FICHERO DE CONFIGURACION\n");
    EXPECT_EQ(result.err, "kaldra: KALDRA.CTL: missing or empty\n");
  }
}

TEST(Startup, VersionIsOneLine) {
  const ProcessResult result = RunKaldra({.args = {"--version"}});
  EXPECT_EQ(result.ExitCode(), 0);
  EXPECT_EQ(result.out, "kaldra " KALDRA_TEST_VERSION "\n");
}

TEST(Startup, DirectoryInPlaceOfTheControlFileWithEndedInputIsFatal) {
  // The busy cycle looks for a key; an input that has ended can never give one.
  ScratchDir dir;
  dir.MakeDir("KALDRA.CTL");
  const ProcessResult result = RunKaldra({.cwd = dir.Path()});
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  // Seven letters and the newline make 8, so the busy message must come first; substr merely
  // returns less if the output is shorter.
  EXPECT_EQ(result.out.substr(0, 8), "OCUPADO\n");
  EXPECT_NE(result.out.find("Input past end of file"), std::string::npos) << result.out;
}

TEST(Startup, APipeNamedLikeTheControlFileIsRefusedInsteadOfWaitedOn) {
  ScratchDir dir;
  // Nothing ever opens the writing end, so an ordinary blocking open for reading would hang; the
  // time limit bounds that.
  ASSERT_EQ(::mkfifo(dir.PathOf("KALDRA.CTL").c_str(), 0666), 0);
  const ProcessResult result =
      RunKaldra({.cwd = dir.Path(), .stdin_bytes = "\x1b", .timeout_seconds = 10});
  // Refused at once, without the busy cycle: no key makes a pipe a file.
  EXPECT_EQ(result.ExitCode(), kExitInputStopped);
  EXPECT_EQ(result.out,
            "FICHERO RECHAZADO, NO SE ESCRIBE NADA: KALDRA.CTL\n"
            "  (KALDRA.CTL: opening: a pipe or socket, not a plain file: not read)\n");
  EXPECT_EQ(result.err,
            "kaldra: KALDRA.CTL: opening: a pipe or socket, not a plain file: not read\n");
}

TEST(Startup, ASquishConfigurationInAMissingDirectoryStartsTheBusyCycle) {
  ScratchDir dir;
  // NODIR is never created: the control file reads well and the failure comes one step later.
  dir.Write("KALDRA.CTL", DosLines({"SQ_Path NODIR/SQUISH.CFG"}));
  dir.Write("MSGAREA.PRO", "kept\r\n");
  const ProcessResult result = RunKaldra({.cwd = dir.Path(), .stdin_bytes = "\x1b"});
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  EXPECT_EQ(result.out,
            "   LEYENDO CONFIGURACION\n"
            "   GENERANDO MSGAREA PARA MAXIMUS 3.*\n"
            "OCUPADO\n"
            "  (NODIR/SQUISH.CFG: opening: No such file or directory)\n");
  // The "GENERANDO" line was already printed, yet the old area file must survive giving up.
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), "kept\r\n");
}

TEST(Startup, BusyCycleEndsOnEscFromARedirectedInput) {
  ScratchDir dir;
  dir.MakeDir("KALDRA.CTL");
  // The x buys one more try and Esc ends the cycle, hence two OCUPADO blocks; Esc alone gives one.
  const ProcessResult result = RunKaldra({.cwd = dir.Path(), .stdin_bytes = "x\x1b"});
  EXPECT_EQ(result.ExitCode(), kExitGaveUp);
  EXPECT_EQ(result.out,
            "OCUPADO\n  (KALDRA.CTL: opening: Is a directory)\n"
            "OCUPADO\n  (KALDRA.CTL: opening: Is a directory)\n");
}

}  // namespace
}  // namespace kaldra::testing
