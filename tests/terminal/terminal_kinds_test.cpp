// The real binary on the kinds of terminal sysops use: xterm-like, the Linux console, dumb
// terminals, terminals larger and smaller than 80x25, tmux, and locales that are not UTF-8.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "kaldra_session.h"
#include "process.h"
#include "scratch_dir.h"
#include "terminal_session.h"

namespace kaldra::testing {
namespace {

using namespace std::chrono_literals;

SessionOptions Help(const ScratchDir& dir) { return KaldraIn(dir, {"?"}); }

TEST(TerminalKinds, LinuxConsoleSetsTheBellTo800HzFor250ms) {
  ScratchDir dir;
  dir.MakeDir("KALDRA.CTL");
  SessionOptions options = Help(dir);
  options.args.clear();
  options.env = {{"TERM", "linux"}};
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitUntil([](const TerminalSession& s) { return s.BellCount() >= 3; }, 10s));
  EXPECT_NE(session.RawOutput().find("\x1b[10;800]\x1b[11;250]"), std::string::npos);
  EXPECT_LT(session.RawOutput().find("\x1b[10;800]"), session.RawOutput().find('\a'));
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForExit(10s));
}

TEST(TerminalKinds, DumbOrNoTermGetsPlainTextWithoutEscapes) {
  for (const std::string& term : {std::string("dumb"), std::string(kUnsetValue)}) {
    ScratchDir dir;
    SessionOptions options = Help(dir);
    options.env = {{"TERM", term}};
    TerminalSession session(options);
    ASSERT_TRUE(session.WaitForExit(10s));
    EXPECT_EQ(session.RawOutput().find('\x1b'), std::string::npos) << term;
    EXPECT_NE(session.RawOutput().find("Conmutadores soportados."), std::string::npos);
  }
}

TEST(TerminalKinds, ALargerTerminalGetsTheScreenInItsTopLeftCorner) {
  ScratchDir dir;
  // Something already on the terminal outside the 80x25 corner must stay there.
  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", std::string("printf '\\033[30;1Hbelow\\033[2;100Hbeside'; exec ") +
                            KaldraBinary() + " ?"};
  options.cwd = dir.Path();
  options.rows = 40;
  options.cols = 120;
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(session.TextAt(1, 1, 24), "Conmutadores soportados.");
  EXPECT_EQ(session.TextAt(30, 1, 5), "below");
  EXPECT_EQ(session.TextAt(2, 100, 6), "beside");
  EXPECT_EQ(session.CursorRow(), 12);
}

// A terminal smaller than the 80 by 25 screen would leave a prompt off its edge while the run
// waits for a key: it gets plain lines, as a pipe does, and a first line that says why.
TEST(TerminalKinds, ASmallerTerminalGetsPlainLinesAndIsToldWhy) {
  ScratchDir dir;
  dir.Write("KALDRA.CTL", DosLines({"Address 2:341/5", "BBS_Name Nodo"}));
  dir.Write("SQUISH.CFG", DosLines({"EchoArea  PRUEBAS  D:\\MSG\\PRUEBAS  -$m500 2:341/1",
                                    "EchoArea  CHARLA  D:\\MSG\\CHARLA  2:341/1"}));
  SessionOptions options;
  options.program = KaldraBinary();
  options.cwd = dir.Path();
  options.rows = 10;
  options.cols = 30;
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit(10s));
  EXPECT_EQ(WEXITSTATUS(session.ExitStatus()), 0);
  const std::string& raw = session.RawOutput();
  EXPECT_TRUE(
      raw.starts_with("kaldra: the terminal has 30 columns and 10 rows, fewer than 80 by "
                      "25: plain lines instead\r\n   LEYENDO CONFIGURACION\r\n"))
      << raw;
  EXPECT_EQ(raw.find('\x1b'), std::string::npos) << raw;  // no cursor moves, no colour
  // The files are exactly those of a run through a pipe.
  ScratchDir piped_dir;
  piped_dir.Write("KALDRA.CTL", dir.Read("KALDRA.CTL"));
  piped_dir.Write("SQUISH.CFG", dir.Read("SQUISH.CFG"));
  ASSERT_EQ(RunKaldra({.cwd = piped_dir.Path()}).ExitCode(), 0);
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), piped_dir.Read("MSGAREA.PRO"));
  EXPECT_NE(dir.Read("MSGAREA.PRO").find("Tag CHARLA \r\n"), std::string::npos);
}

TEST(TerminalKinds, ASmallerTerminalGetsTheHelpAsPlainLines) {
  ScratchDir dir;
  SessionOptions options = Help(dir);
  options.rows = 8;
  options.cols = 40;
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit(10s));
  const std::string& raw = session.RawOutput();
  EXPECT_NE(raw.find("\r\n-I  Añade al comienzo de la denominación el nombre del grupo\r\n"
                     "    por defecto no lo pone.\r\n"),
            std::string::npos)
      << raw;
  EXPECT_EQ(raw.find('\x1b'), std::string::npos) << raw;
}

// Compiles a Latin-1 Spanish locale into a folder of the test's own; empty when the machine
// cannot (no locale sources).
std::string Latin1Locale(const ScratchDir& dir) {
  const std::string target = dir.PathOf("locales/es_ES.ISO-8859-1");
  std::filesystem::create_directories(dir.PathOf("locales"));
  const std::string command = "localedef -i es_ES -f ISO-8859-1 " + target + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 && !std::filesystem::exists(target)) return {};
  return dir.PathOf("locales");
}

TEST(TerminalKinds, ALatin1LocaleGetsLatin1CharactersAndPlainSubstitutes) {
  ScratchDir dir;
  const std::string locales = Latin1Locale(dir);
  if (locales.empty()) GTEST_SKIP() << "localedef cannot build es_ES.ISO-8859-1 here";
  dir.Write("KALDRA.CTL", DosLines({"Address 2:341/5"}));
  dir.Write("SQUISH.CFG", DosLines({"EchoArea  PRU\x1b[31m  D:\\MSG\\PRUEBAS\xC4\xB0\xFE"}));
  SessionOptions options;
  options.program = KaldraBinary();
  options.args = {"?"};
  options.cwd = dir.Path();
  options.env = {{"LOCPATH", locales}, {"LC_ALL", "es_ES.ISO-8859-1"}};
  {
    TerminalSession session(options);
    ASSERT_TRUE(session.WaitForExit(10s));
    const std::string& raw = session.RawOutput();
    EXPECT_NE(raw.find("A\xF1"
                       "ade al comienzo de la denominaci\xF3n"),
              std::string::npos);
    EXPECT_EQ(raw.find("\xC3"), std::string::npos) << "no UTF-8 on a Latin-1 terminal";
  }
  // The path message shows bytes of the file: the box line becomes a plain hyphen, shade and
  // square a question mark, and the escape byte inside the tag never reaches the terminal.
  options.args.clear();
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit(10s));
  const std::string& raw = session.RawOutput();
  EXPECT_NE(raw.find("FALLO ALGO EN EL PATH DE D:\\MSG\\PRUEBAS-??"), std::string::npos) << raw;
  EXPECT_NE(raw.find("EchoArea  PRU?[31m  D:"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("\x1b[31m"), std::string::npos);
}

// tmux, driven and read through its own commands.
class Tmux {
 public:
  explicit Tmux(const std::string& command)
      : socket_("kaldra-test-" + std::to_string(::getpid()) + "-" + std::to_string(next_++)) {
    Run("new-session -d -x 80 -y 25 -s k " + Quote(command));
  }
  ~Tmux() { Run("kill-server"); }
  std::string Capture(bool with_escapes) {
    return Output(std::string("capture-pane -p ") + (with_escapes ? "-e " : "") + "-t k");
  }
  void SendKeys(const std::string& keys) { Run("send-keys -t k " + keys); }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Capture(false).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

 private:
  static std::string Quote(const std::string& text) { return "'" + text + "'"; }
  void Run(const std::string& arguments) {
    const std::string command = "tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
  }
  std::string Output(const std::string& arguments) {
    const std::string command = "tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t count;
      while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, count);
      ::pclose(pipe);
    }
    return out;
  }
  std::string socket_;
  static inline int next_ = 0;
};

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(TerminalKinds, InsideTmuxTheHelpAndTheBusyPromptShowAsOnAConsole) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  Tmux help("cd " + dir.Path() + " && TERM=screen " + KaldraBinary() + " ?; sleep 30");
  ASSERT_TRUE(help.WaitFor("Por defecto no lo genera."));
  const std::string screen = help.Capture(false);
  EXPECT_EQ(screen.substr(0, 25), "Conmutadores soportados.\n");
  EXPECT_NE(screen.find("-I  Añade al comienzo de la denominación el nombre del grupo\n"),
            std::string::npos);

  ScratchDir busy_dir;
  busy_dir.MakeDir("KALDRA.CTL");
  Tmux busy("cd " + busy_dir.Path() + " && TERM=screen " + KaldraBinary() +
            "; echo status=$?; sleep 30");
  ASSERT_TRUE(busy.WaitFor("OCUPADO"));
  // Red on blue: the colours of the busy prompt survive tmux.
  EXPECT_NE(busy.Capture(true).find("\x1b[31m\x1b[44mOCUPADO"), std::string::npos)
      << busy.Capture(true);
  busy.SendKeys("Escape");
  ASSERT_TRUE(busy.WaitFor("status=2"));  // Esc at the busy prompt
}

}  // namespace
}  // namespace kaldra::testing
