// Checks the harness against /bin/sh and coreutils, whose terminal behaviour is known, so a
// failing kaldra terminal test points at kaldra and not at the harness.
#include "terminal_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kaldra::testing {
namespace {

namespace fs = std::filesystem;

// Upper bound for a single wait. A wait returns as soon as its condition holds, so a passing test
// does not spend these five seconds.
constexpr std::chrono::milliseconds kWait{5000};

// Arguments pushed after these two become $0, $1 and so on inside the script, which Emit relies
// on.
SessionOptions Shell(std::string script) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", std::move(script)};
  return options;
}

// Writes `bytes` exactly as given: passed as an argument, so neither the shell nor printf
// interprets them.
SessionOptions Emit(std::string bytes) {
  SessionOptions options = Shell("printf '%s' \"$1\"");
  // The shell takes the first argument after the script as $0, so this fills that place and the
  // bytes land in $1. Without it $1 would be empty and nothing would be printed. The bytes must
  // not contain NUL, which would end the argument early.
  options.args.push_back("sh");
  options.args.push_back(std::move(bytes));
  return options;
}

// A fresh directory, deleted with its contents when the object goes. Tests declare it before the
// session, so it is destroyed after the session has ended the child that uses it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kaldra-harness-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs the string's own writable buffer.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    // Symbolic links are resolved because one test compares this path with what pwd prints in the
    // child.
    path_ = fs::canonical(pattern);
  }
  ~TempDir() {
    // The overload taking an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Rows are joined with newlines, so a needle that wraps from one row to the next is not found.
bool ScreenContains(const TerminalSession& session, std::string_view needle) {
  return session.ScreenDump().find(needle) != std::string::npos;
}

// Sets a variable in this process for one test, so inheritance by the child can be checked.
class ScopedVariable {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object; string literals
  // do.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. An
    // empty optional means the variable was unset, which differs from set but empty.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Marks both colours as explicitly set. A test that sets just one of them puts the other flag back
// to true afterwards.
ScreenCell Cell(std::string text, int fg, int bg) {
  ScreenCell cell;
  cell.text = std::move(text);
  cell.fg = fg;
  cell.bg = bg;
  cell.fg_default = false;
  cell.bg_default = false;
  return cell;
}

TEST(TerminalSessionTest, CellsCarryTheCharacterAndAttributesTheProgramDrew) {
  ScreenCell blink_green_on_blue = Cell("A", 2, 4);
  blink_green_on_blue.blink = true;
  ScreenCell bright_yellow = Cell("X", 11, 0);
  bright_yellow.bg_default = true;
  // SGR 31 gives 31 - 30 = 1 and SGR 103 gives 103 - 100 + 8 = 11. Bold must leave the red at 1
  // and not turn it into the bright index 9.
  ScreenCell bold_red_on_bright_yellow = Cell("X", 1, 11);
  bold_red_on_bright_yellow.bold = true;
  ScreenCell underline_reverse;
  underline_reverse.text = "U";
  underline_reverse.underline = true;
  underline_reverse.reverse = true;
  ScreenCell plain_b;
  plain_b.text = "B";
  ScreenCell orange = Cell("O", 208, 0);
  orange.bg_default = true;
  ScreenCell enye;
  enye.text = "Ñ";
  ScreenCell shade;
  shade.text = "░";
  // The wide glyph covers columns 1 and 2, so its right half is in column 2 and the x that follows
  // is in column 3.
  ScreenCell wide_right_half;
  wide_right_half.text = "";
  ScreenCell after_wide;
  after_wide.text = "x";
  ScreenCell main_screen;
  main_screen.text = "M";
  // The erase case sets a background before clearing, so untouched cells take index 4 while their
  // foreground stays default.
  ScreenCell blank_on_blue = Cell(" ", 7, 4);
  blank_on_blue.fg_default = true;

  struct Case {
    const char* name;
    std::string output;
    int row;
    int col;
    ScreenCell expected;
  };
  const std::vector<Case> cases = {
      {"blink green on blue", "\033[0;5;32;44mAB", 1, 1, blink_green_on_blue},
      {"bright foreground", "\033[93mX", 1, 1, bright_yellow},
      {"bold with bright background", "\033[1;31;103mX", 1, 1, bold_red_on_bright_yellow},
      {"explicit white on black is not default", "\033[37;40mW", 1, 1, Cell("W", 7, 0)},
      {"underline and reverse", "\033[4;7mU", 1, 1, underline_reverse},
      {"SGR 0 clears everything", "\033[5;1;4;31;44mA\033[0mB", 1, 2, plain_b},
      {"256-colour index", "\033[38;5;208mO", 1, 1, orange},
      {"UTF-8 letter where the cursor was put", "\033[3;5HÑ░", 3, 5, enye},
      {"UTF-8 box drawing after it", "\033[3;5HÑ░", 3, 6, shade},
      {"right half of a wide glyph", "\033[4;1H漢x", 4, 2, wide_right_half},
      {"cell after a wide glyph", "\033[4;1H漢x", 4, 3, after_wide},
      {"erase fills with the current background", "\033[44m\033[2J", 10, 10, blank_on_blue},
      {"leaving the alternate screen shows the main one again", "M\033[?1049h\033[HZ\033[?1049l", 1,
       1, main_screen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new terminal, so colours and cursor position cannot carry over from the one
    // before.
    TerminalSession session(Emit(c.output));
    ASSERT_TRUE(session.WaitForExit(kWait));
    EXPECT_EQ(session.CellAt(c.row, c.col), c.expected) << session.ScreenDump();
  }
}

TEST(TerminalSessionTest, TextCursorBellAndRawBytesMatchWhatWasWritten) {
  const std::string output = "\033[2;3Hhi\a\033[?25l\a\033[12;25H";
  TerminalSession session(Emit(output));
  ASSERT_TRUE(session.WaitForExit(kWait));

  // Two skipped columns, two letters and 76 blanks make up the default 80 columns.
  EXPECT_EQ(session.RowText(2), "  hi" + std::string(76, ' '));
  EXPECT_EQ(session.TextAt(2, 3, 2), "hi");
  // Only columns 79 and 80 are left in the row, so the requested ten cells are clipped to two.
  EXPECT_EQ(session.TextAt(2, 79, 10), "  ");
  EXPECT_EQ(session.CursorRow(), 12);
  EXPECT_EQ(session.CursorCol(), 25);
  EXPECT_FALSE(session.CursorVisible());
  EXPECT_EQ(session.BellCount(), 2);
  // The bytes hold no newline, which a terminal in its usual output mode would expand to carriage
  // return and line feed.
  EXPECT_EQ(session.RawOutput(), output);
  EXPECT_EQ(session.BytesReceived(), output.size());
  EXPECT_THROW(session.CellAt(26, 1), std::out_of_range);
  EXPECT_THROW(session.CellAt(1, 0), std::out_of_range);
}

TEST(TerminalSessionTest, OutputQueuedWhenTheChildExitsIsNotLost) {
  // Far more than the terminal buffers, so the child exits with output still unread.
  constexpr std::size_t kLength = 300000;
  TerminalSession session(
      Shell("head -c " + std::to_string(kLength) + " /dev/zero | tr '\\0' x; printf END"));
  ASSERT_TRUE(session.WaitForExit(kWait));
  EXPECT_EQ(session.BytesReceived(), kLength + 3);
  // 300000 characters fill exactly 3750 rows of 80, so END starts a new row and the cursor rests
  // in column 4, giving 4 - 3 = 1 as the start. If END finished in the last column, the cursor
  // would stay on the D and this subtraction would be one off.
  EXPECT_EQ(session.TextAt(session.CursorRow(), session.CursorCol() - 3, 3), "END")
      << session.ScreenDump();
}

TEST(TerminalSessionTest, WindowSizeIsSetAtStartAndFollowsResize) {
  SessionOptions options = Shell("stty size; read line; stty size");
  options.rows = 30;
  options.cols = 100;
  TerminalSession session(options);
  // Seeing the first size proves the child measured the window before the resize; it then blocks
  // in read until a line arrives.
  ASSERT_TRUE(session.WaitForText(1, 1, "30 100", kWait)) << session.ScreenDump();

  session.Resize(40, 120);
  // In its usual input mode the terminal turns carriage return into newline, which completes the
  // read.
  session.SendKeys("\r");
  // The whole screen is searched because the echoed key affects which row the second size lands
  // on.
  ASSERT_TRUE(session.WaitUntil([](const auto& s) { return ScreenContains(s, "40 120"); }, kWait))
      << session.ScreenDump();
  ASSERT_TRUE(session.WaitForExit(kWait));
  EXPECT_EQ(session.RowText(40).size(), 120u);
}

TEST(TerminalSessionTest, KeysArriveByteForByteAndTermiosIsReadLive) {
  TerminalSession session(
      Shell("stty -echo -icanon min 1; printf ready; head -c2 | od -An -tx1; stty echo icanon"));
  // The word is printed after stty has run, so once it shows, the raw settings are in force and
  // keys can be sent without being echoed or held for a newline.
  ASSERT_TRUE(session.WaitForText(1, 1, "ready", kWait)) << session.ScreenDump();
  const struct termios raw = session.MasterTermios();
  EXPECT_EQ(raw.c_lflag & ECHO, 0u);
  EXPECT_EQ(raw.c_lflag & ICANON, 0u);

  session.SendKeys("\xc3\xa9");
  ASSERT_TRUE(session.WaitForExit(kWait)) << session.ScreenDump();
  // od puts a space before each byte and starts right behind the word, as nothing was echoed in
  // between.
  EXPECT_TRUE(ScreenContains(session, "ready c3 a9")) << session.ScreenDump();
  const struct termios restored = session.MasterTermios();
  EXPECT_NE(restored.c_lflag & ECHO, 0u);
  EXPECT_NE(restored.c_lflag & ICANON, 0u);
}

TEST(TerminalSessionTest, TerminalAnswersTheChildsQueries) {
  // A cursor position report must come back as input, or programs that ask would hang.
  TerminalSession session(
      Shell("stty -echo -icanon min 1; printf '\\033[5;7H\\033[6n'; head -c6 | od -An -tx1"));
  ASSERT_TRUE(session.WaitForExit(kWait)) << session.ScreenDump();
  // The reply is ESC [ 5 ; 7 R, six bytes that od prints as three columns each, hence 18. Asking
  // for the position does not move the cursor, so the dump starts at row 5, column 7.
  EXPECT_EQ(session.TextAt(5, 7, 18), " 1b 5b 35 3b 37 52") << session.ScreenDump();
}

TEST(TerminalSessionTest, RedirectedStdinAndStdoutBypassTheScreenButStderrDoesNot) {
  TempDir dir;
  const fs::path input = dir.Path() / "input.txt";
  const fs::path output = dir.Path() / "output.txt";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the child opens it.
  std::ofstream(input) << "from the file\n";

  SessionOptions options = Shell("cat; echo on-stderr >&2");
  options.stdin_file = input.string();
  options.stdout_file = output.string();
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit(kWait)) << session.ScreenDump();

  EXPECT_EQ(ReadFile(output), "from the file\n");
  EXPECT_EQ(session.TextAt(1, 1, 10), "on-stderr ") << session.ScreenDump();
  EXPECT_FALSE(ScreenContains(session, "from the file")) << session.ScreenDump();
}

TEST(TerminalSessionTest, ChildGetsWorkingDirectoryAndEnvironment) {
  TempDir dir;
  ScopedVariable inherited("KALDRA_HARNESS_INHERITED", "yes");
  ScopedVariable removed("KALDRA_HARNESS_REMOVED", "still here");
  ScopedVariable lines("LINES", "99");

  // The form with a bare minus falls back only when the variable is unset, so a variable that was
  // merely emptied would not print "gone" or "none".
  SessionOptions options = Shell(
      "pwd; echo \"inherited=$KALDRA_HARNESS_INHERITED\"; echo \"added=$KALDRA_HARNESS_ADDED\";"
      "echo \"removed=${KALDRA_HARNESS_REMOVED-gone}\"; echo \"term=$TERM\";"
      "echo \"lines=${LINES-none}\"");
  options.cwd = dir.Path().string();
  options.env = {{"KALDRA_HARNESS_ADDED", "42"},
                 {"KALDRA_HARNESS_REMOVED", std::string(kUnsetValue)}};
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit(kWait)) << session.ScreenDump();

  const std::vector<std::string> expected = {
      dir.Path().string(), "inherited=yes",       "added=42",
      "removed=gone",      "term=xterm-256color", "lines=none"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // One cell more than the text is read and must be blank, so a longer value such as 421 for 42
    // fails. The directory path has to be shorter than the 80 columns for this to hold.
    EXPECT_EQ(session.TextAt(row, 1, static_cast<int>(expected[i].size()) + 1), expected[i] + " ")
        << session.ScreenDump();
  }
}

TEST(TerminalSessionTest, ExitStatusIsTheRawWaitStatus) {
  // SIGINT is ignored here so the test shows the child starts with default dispositions anyway.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  // An ignored signal stays ignored across exec. If the child inherited that, the last script
  // would survive its own SIGINT and exit normally.
  ASSERT_EQ(sigaction(SIGINT, &ignore, &previous), 0);

  struct Case {
    const char* script;
    bool exited;
    int code_or_signal;
  };
  const Case cases[] = {{"exit 0", true, 0}, {"exit 3", true, 3}, {"kill -INT $$", false, SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TerminalSession session(Shell(c.script));
    ASSERT_TRUE(session.WaitForExit(kWait));
    const int status = session.ExitStatus();
    if (c.exited) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.code_or_signal);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.code_or_signal);
    }
  }
  sigaction(SIGINT, &previous, nullptr);
}

TEST(TerminalSessionTest, StartFailuresAreReportedByTheConstructor) {
  TempDir dir;
  SessionOptions missing_program;
  missing_program.program = (dir.Path() / "no-such-program").string();
  SessionOptions missing_cwd = Shell("exit 0");
  missing_cwd.cwd = (dir.Path() / "no-such-dir").string();
  SessionOptions missing_stdin = Shell("exit 0");
  missing_stdin.stdin_file = (dir.Path() / "no-such-file").string();

  // Each entry has one bad path and is otherwise able to start, so the exception can be traced to
  // that path.
  for (const SessionOptions& options : {missing_program, missing_cwd, missing_stdin}) {
    SCOPED_TRACE(options.program + " in " + options.cwd + " < " + options.stdin_file);
    EXPECT_THROW(TerminalSession session(options), std::system_error);
  }
}

// Whether the process is gone or only a zombie waiting for someone else to reap it.
bool ProcessEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  // The program name stands in parentheses and may itself contain spaces or a closing one, so the
  // last one is searched for. In "12 (sleep) S 1" the state letter is two characters after it.
  const auto close_paren = line.rfind(')');
  return close_paren == std::string::npos || line.substr(close_paren + 2, 1) == "Z";
}

TEST(TerminalSessionTest, DestructorEndsTheChildAndWhatItStarted) {
  pid_t child = 0;
  pid_t grandchild = 0;
  {
    // A non-interactive shell leaves background jobs in its own process group, so killing the
    // group reaches the sleep as well. The wait keeps the shell itself running.
    TerminalSession session(Shell("sleep 1000 & echo \"bg=$!\"; wait"));
    ASSERT_TRUE(session.WaitForText(1, 1, "bg=", kWait)) << session.ScreenDump();
    // The cursor reaches row 2 only after the newline behind the number, so the pid is complete
    // and not cut off between digits.
    ASSERT_TRUE(session.WaitUntil([](const auto& s) { return s.CursorRow() == 2; }, kWait));
    grandchild = static_cast<pid_t>(std::stoi(session.TextAt(1, 4, 10)));
    child = session.Pid();
    EXPECT_FALSE(session.WaitForExit(std::chrono::milliseconds(100)));
    EXPECT_THROW(session.ExitStatus(), std::logic_error);
  }
  errno = 0;
  // Signal 0 only tests whether the process exists. It still succeeds for a zombie, so ESRCH shows
  // the child was reaped and not just killed.
  EXPECT_EQ(kill(child, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "the child was not reaped";
  // The grandchild is reaped by init, so its end is waited for rather than expected at once.
  bool ended = false;
  // At most 500 tries with 10 ms pauses, about five seconds.
  for (int attempt = 0; attempt < 500 && !ended; ++attempt) {
    ended = ProcessEnded(grandchild);
    if (!ended) usleep(10'000);
  }
  EXPECT_TRUE(ended) << "pid " << grandchild << " survived";
  if (!ended) kill(grandchild, SIGKILL);
}

}  // namespace
}  // namespace kaldra::testing
