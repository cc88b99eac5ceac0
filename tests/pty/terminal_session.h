// Runs a program on a real pseudo-terminal and reads back what it drew, through libvterm, so
// tests can check the screen a user would see: text, colours, blinking, cursor and bell.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// libvterm's types stay out of this header so users need not see its C API.
struct VTerm;
struct VTermScreen;
struct VTermState;

namespace kaldra::testing {

// Environment value that removes the variable from the child's environment instead of setting
// it. A control character because no real setting starts with one.
inline constexpr std::string_view kUnsetValue = "\x01unset";

// The terminal type the child sees unless the options set TERM themselves.
inline constexpr std::string_view kDefaultTerm = "xterm-256color";

// Colour index reported for a cell drawn in a direct (24-bit RGB) colour, which has no index.
inline constexpr int kRgbColour = -1;

struct ScreenCell {
  // The cell's character as UTF-8, with any combining marks. A blank cell is " ". The right half
  // of a double-width glyph is "", so joining the cells of a row gives the row's text.
  std::string text = " ";
  // Palette index: 0..7 from SGR 30-37, 8..15 from SGR 90-97, 16..255 from SGR 38;5;n, or
  // kRgbColour. The terminal's default colour is reported as 7; fg_default distinguishes them.
  int fg = 7;
  // As fg: 0..7 from SGR 40-47, 8..15 from SGR 100-107; the default colour is reported as 0.
  int bg = 0;
  bool blink = false;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool fg_default = true;  // no colour set, or reset by SGR 0 / 39
  bool bg_default = true;  // no colour set, or reset by SGR 0 / 49

  bool operator==(const ScreenCell&) const = default;
};

// Readable form for GoogleTest failure messages.
void PrintTo(const ScreenCell& cell, std::ostream* out);

struct SessionOptions {
  std::string program;            // path of the executable; PATH is not searched
  std::vector<std::string> args;  // argv[1..]; argv[0] is `program`
  std::string cwd;                // working directory of the child; empty keeps the caller's
  // Added or overriding variables, applied in order on top of the caller's environment. A value
  // of kUnsetValue removes the variable. TERM is kDefaultTerm unless set here. LINES and COLUMNS
  // are never inherited, because curses-style programs prefer them over the real window size.
  std::vector<std::pair<std::string, std::string>> env;
  int rows = 25;
  int cols = 80;
  // When not empty, the child's stdin is this file instead of the terminal.
  std::string stdin_file;
  // When not empty, the child's stdout is this file, created or truncated; stderr stays on the
  // terminal.
  std::string stdout_file;
};

// One child process on its own pseudo-terminal. Not thread-safe; every call pumps or reads the
// emulated screen on the calling thread. Functions taking rows and columns count from 1 and
// throw std::out_of_range outside the screen.
class TerminalSession {
 public:
  // Starts the child as a session leader with the terminal as its controlling tty. Throws
  // std::system_error when the terminal, a redirection file or the program cannot be opened or
  // started (including exec failures in the child, so a wrong path fails here, not as a timeout).
  explicit TerminalSession(SessionOptions options);
  // Kills the child's process group with SIGKILL if the child is still running, then reaps it.
  ~TerminalSession();

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes the bytes to the terminal as typed keys, pumping output meanwhile so a child blocked
  // on writing cannot deadlock us. Throws std::runtime_error if the child does not take them
  // within a few seconds. Bytes for a child that has already closed the terminal are dropped.
  void SendKeys(std::string_view bytes);

  // Changes the emulated screen and the terminal's window size; the child gets SIGWINCH.
  void Resize(int rows, int cols);

  // Pumps output into the screen until `done` holds or `timeout` passes; returns whether it held.
  // Returns early (false) once the child has exited and the terminal has no more output.
  bool WaitUntil(const std::function<bool(const TerminalSession&)>& done,
                 std::chrono::milliseconds timeout);

  // Waits until the screen at (row, col) reads `utf8`; wide glyphs count as one character.
  bool WaitForText(int row, int col, std::string_view utf8, std::chrono::milliseconds timeout);

  // Waits for the child to exit, pumping output meanwhile, then takes in the output still queued.
  bool WaitForExit(std::chrono::milliseconds timeout);

  // Raw wait status (use WIFEXITED and friends). Throws std::logic_error before the child has
  // been seen to exit.
  int ExitStatus() const;
  // Whether the child has been seen to exit, as of the last wait or key sending.
  bool Exited() const { return reaped_; }
  pid_t Pid() const { return pid_; }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // The row's text over all columns, blank cells as spaces.
  std::string RowText(int row) const;
  // The text of `length` cells starting at (row, col); length is clipped at the end of the row.
  std::string TextAt(int row, int col, int length) const;
  ScreenCell CellAt(int row, int col) const;
  // Where the next character goes. After writing in the last column libvterm keeps the cursor
  // there (pending wrap), as xterm does.
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursor_visible_; }
  // Whether the child switched to the alternate screen (CSI ?1049h / ?47h) and has not left it.
  bool AltScreenActive() const { return alt_screen_; }

  std::size_t BytesReceived() const { return raw_output_.size(); }
  // Every byte the child wrote to the terminal, for checks such as "no escape sequence".
  const std::string& RawOutput() const { return raw_output_; }
  bool BellRang() const { return bell_count_ > 0; }
  int BellCount() const { return bell_count_; }

  // The terminal's current line discipline settings, read from the master side, which shows the
  // same settings the child sees; still readable after the child exits, to check that raw mode
  // was put back.
  struct termios MasterTermios() const;

  // All rows joined with '\n' (no trailing newline), for failure messages.
  std::string ScreenDump() const;

 private:
  void Start(const SessionOptions& options);
  // Waits up to `wait` for terminal activity and handles it; false when nothing happened.
  bool PumpOnce(std::chrono::milliseconds wait);
  void ReadAvailable();
  void WritePending();
  void ReapIfExited();
  void Feed(const char* bytes, std::size_t length);
  void CheckPosition(int row, int col) const;

  void Close() noexcept;

  struct Callbacks;  // libvterm's hooks, defined where its types are known

  int master_fd_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int wait_status_ = 0;
  bool output_closed_ = false;  // the master reported end of output (EIO)
  int rows_ = 0;
  int cols_ = 0;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  std::string raw_output_;
  std::string pending_input_;  // keys and terminal replies not yet taken by the master
  int bell_count_ = 0;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
};

}  // namespace kaldra::testing
