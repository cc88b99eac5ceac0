/*
 * Runs a program on a pseudo-terminal and keeps the screen it draws in a libvterm model that tests
 * can query. Start opens the terminal and forks, RunChild makes the terminal the child's own and
 * executes the program, and a close-on-exec pipe tells the parent whether that worked. After that
 * there is no background thread: output is read, queued input written and the exit noticed only
 * while a call pumps the session through PumpOnce. Screen queries therefore show the state as of
 * the last pump. Rows and columns count from 1 outside and from 0 inside libvterm.
 */
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace kaldra::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Longest single wait inside a pump, so predicates are re-checked often enough.
constexpr milliseconds kPumpSlice{50};
// How long SendKeys waits for the child to make room for more input.
constexpr milliseconds kSendTimeout{5000};
// After the child exits, output still held by a surviving grandchild is waited for only this
// long in total, and only while it keeps coming.
constexpr milliseconds kDrainLimit{2000};
constexpr milliseconds kDrainQuiet{200};
// Output taken in one pump, so a child that never stops writing cannot starve the predicate.
constexpr std::size_t kMaxReadPerPump = 64 * 1024;
// libvterm marks the right half of a double-width glyph with this code point.
constexpr std::uint32_t kWideContinuation = 0xFFFFFFFFu;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// What the child failed at before exec, sent to the parent through a close-on-exec pipe.
enum class ChildStage : int { kSession, kControllingTty, kRedirect, kChdir, kSignals, kExec };

// Sent as raw bytes in a single write, small enough for a pipe to carry whole, so the parent takes
// only a read of exactly this size as a report.
struct ChildFailure {
  ChildStage stage;
  int error;
};

const char* DescribeStage(ChildStage stage) {
  switch (stage) {
    case ChildStage::kSession:
      return "setsid in child";
    case ChildStage::kControllingTty:
      return "TIOCSCTTY in child";
    case ChildStage::kRedirect:
      return "dup2 in child";
    case ChildStage::kChdir:
      return "chdir in child";
    case ChildStage::kSignals:
      return "signal reset in child";
    case ChildStage::kExec:
      return "exec";
  }
  return "child start";
}

// Encodes one code point in one to four bytes. For example 0x2588 falls below 0x10000 and becomes
// E2 96 88: 0xE0 with the top four bits, then two bytes of 0x80 with six bits each.
void AppendUtf8(std::string& out, std::uint32_t code) {
  auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

// The default flag is tested first, because a default colour also carries a colour value of its
// own that would otherwise be reported as if the program had chosen it.
int ColourIndex(const VTermColor& colour, bool is_default, int default_index) {
  if (is_default) return default_index;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return kRgbColour;
}

std::string VariableName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Starts from the test runner's environment without its LINES and COLUMNS, which curses programs
// may prefer to the real window size. TERM gets its default before the options are applied, so an
// option can replace or unset it. Each option first erases the earlier entries of its name, so the
// last one given wins and no name it sets appears twice.
std::vector<std::string> ChildEnvironment(const SessionOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string text(*entry);
    const std::string name = VariableName(text);
    if (name != "LINES" && name != "COLUMNS" && name != "TERM") env.push_back(std::move(text));
  }
  env.push_back("TERM=" + std::string(kDefaultTerm));
  for (const auto& variable : options.env) {
    // Named, not a structured binding: clang 14 cannot capture a binding in a lambda.
    const std::string& name = variable.first;
    std::erase_if(env, [&name](const std::string& e) { return VariableName(e) == name; });
    if (variable.second != kUnsetValue) env.push_back(name + "=" + variable.second);
  }
  return env;
}

// The pointers borrow from the strings, so the vector must stay alive and unchanged until exec.
// The closing null marks the end of the list for execve.
std::vector<char*> PointerArray(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads the flags before setting them so that those already there are kept. The two commands must
// belong together: F_GETFD with F_SETFD, or F_GETFL with F_SETFL.
void SetFdFlag(int fd, int get, int set, int flag) {
  const int flags = fcntl(fd, get);
  if (flags < 0 || fcntl(fd, set, flags | flag) < 0) ThrowErrno("fcntl");
}

// The close-on-exec flag keeps these descriptors out of the program. The copies that dup2 makes do
// not inherit the flag, so the standard streams survive exec. The mode matters only when the flags
// create the file.
int OpenFile(const std::string& path, int flags, const char* what) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno(std::string("open ") + what + " " + path);
  return fd;
}

// Resetting to -1 makes a second call harmless, which lets the cleanup paths close everything
// without tracking what is already closed.
void CloseFd(int& fd) noexcept {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Everything between fork and exec: only async-signal-safe calls, since the parent may have
// other threads whose locks are frozen in the copy.
[[noreturn]] void RunChild(int slave_fd, int stdin_fd, int stdout_fd, int report_fd,
                           const char* cwd, const char* program, char* const* argv,
                           char* const* envp) {
  // errno is copied into the report before write can change it.
  auto fail = [report_fd](ChildStage stage) {
    const ChildFailure failure{stage, errno};
    [[maybe_unused]] const ssize_t ignored = write(report_fd, &failure, sizeof failure);
    _exit(127);
  };
  // The order matters: only a session leader without a controlling terminal can take one through
  // TIOCSCTTY. The new session also makes the child's process id its group id, which Close relies
  // on to kill everything in the group.
  if (setsid() < 0) fail(ChildStage::kSession);
  if (ioctl(slave_fd, TIOCSCTTY, 0) < 0) fail(ChildStage::kControllingTty);
  // Standard input and output may be files, but standard error is always the terminal.
  if (dup2(stdin_fd >= 0 ? stdin_fd : slave_fd, STDIN_FILENO) < 0 ||
      dup2(stdout_fd >= 0 ? stdout_fd : slave_fd, STDOUT_FILENO) < 0 ||
      dup2(slave_fd, STDERR_FILENO) < 0) {
    fail(ChildStage::kRedirect);
  }
  if (cwd != nullptr && chdir(cwd) < 0) fail(ChildStage::kChdir);
  // The test runner's ignored or blocked signals would otherwise carry over through exec and
  // hide the program's own signal handling.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    // SIGKILL and SIGSTOP cannot be changed. Other failures are passed over, because the C library
    // keeps some signal numbers for itself and refuses them.
    if (signal_number != SIGKILL && signal_number != SIGSTOP) {
      sigaction(signal_number, &default_action, nullptr);
    }
  }
  sigset_t none;
  if (sigemptyset(&none) < 0 || sigprocmask(SIG_SETMASK, &none, nullptr) < 0) {
    fail(ChildStage::kSignals);
  }
  // Returns only on failure. On success the kernel closes the report pipe, which the parent reads
  // as an end without data.
  execve(program, argv, envp);
  fail(ChildStage::kExec);
  _exit(127);  // not reached; keeps [[noreturn]] evident to the compiler
}

}  // namespace

// Plain static functions, since libvterm takes C function pointers; the user pointer brings back
// the session. They run inside vterm_input_write, so the session's fields change while Feed is
// working. Returning 1 tells libvterm that the event was handled.
struct TerminalSession::Callbacks {
  static void Output(const char* bytes, std::size_t length, void* user) {
    // Replies to the child's queries (cursor position, device attributes) go back as input.
    static_cast<TerminalSession*>(user)->pending_input_.append(bytes, length);
  }
  static int Bell(void* user) {
    ++static_cast<TerminalSession*>(user)->bell_count_;
    return 1;
  }
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<TerminalSession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) session->alt_screen_ = value->boolean != 0;
    return 1;
  }
  static const VTermScreenCallbacks& Screen() {
    // libvterm keeps the pointer, so the table must outlive every session.
    static const VTermScreenCallbacks table = [] {
      VTermScreenCallbacks callbacks{};
      callbacks.bell = &Bell;
      callbacks.settermprop = &TermProp;
      return callbacks;
    }();
    return table;
  }
};

void PrintTo(const ScreenCell& cell, std::ostream* out) {
  *out << "{text=\"" << cell.text << "\" fg=" << cell.fg << (cell.fg_default ? "(default)" : "")
       << " bg=" << cell.bg << (cell.bg_default ? "(default)" : "") << (cell.blink ? " blink" : "")
       << (cell.bold ? " bold" : "") << (cell.underline ? " underline" : "")
       << (cell.reverse ? " reverse" : "") << "}";
}

// The emulator is set up completely before the child starts, so there is a screen ready for the
// first byte it writes.
TerminalSession::TerminalSession(SessionOptions options)
    : rows_(options.rows), cols_(options.cols) {
  if (rows_ <= 0 || cols_ <= 0) throw std::invalid_argument("terminal size must be positive");
  try {
    vterm_ = vterm_new(rows_, cols_);
    if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &Callbacks::Output, this);
    screen_ = vterm_obtain_screen(vterm_);
    state_ = vterm_obtain_state(vterm_);
    vterm_screen_set_callbacks(screen_, &Callbacks::Screen(), this);
    // Programs that switch to the alternate screen should leave the main one as xterm would.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    Start(options);
  } catch (...) {
    // A destructor does not run for an object whose constructor threw, so the child, the terminal
    // and the emulator are released here.
    Close();
    throw;
  }
}

TerminalSession::~TerminalSession() { Close(); }

// Works from any half-built state and may be repeated, since each resource is marked as gone once
// released. The process is killed before the emulator is freed, and the wait is retried when a
// signal interrupts it.
void TerminalSession::Close() noexcept {
  if (pid_ > 0 && !reaped_) {
    // The child leads its own session, so its group holds whatever it started; the child is not
    // reaped yet, so the group id cannot belong to anyone else.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &wait_status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  // Closing the master hangs up anything that escaped the group but still holds the terminal.
  CloseFd(master_fd_);
  if (vterm_ != nullptr) vterm_free(vterm_);
  vterm_ = nullptr;
  screen_ = nullptr;
  state_ = nullptr;
}

void TerminalSession::Start(const SessionOptions& options) {
  master_fd_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_fd_ < 0) ThrowErrno("posix_openpt");
  // Without close-on-exec the program would inherit the master end, and the terminal would not
  // hang up when the parent closes its own copy.
  SetFdFlag(master_fd_, F_GETFD, F_SETFD, FD_CLOEXEC);
  // ReadAvailable and WritePending loop until the terminal would block, so the master must report
  // EAGAIN rather than wait.
  SetFdFlag(master_fd_, F_GETFL, F_SETFL, O_NONBLOCK);
  if (grantpt(master_fd_) < 0) ThrowErrno("grantpt");
  if (unlockpt(master_fd_) < 0) ThrowErrno("unlockpt");
  char slave_name[128];
  if (ptsname_r(master_fd_, slave_name, sizeof slave_name) != 0) ThrowErrno("ptsname_r");
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  // The size is set before the fork, so the program already finds it at its first query.
  if (ioctl(master_fd_, TIOCSWINSZ, &size) < 0) ThrowErrno("TIOCSWINSZ");

  // Every descriptor is prepared here so the child only has to rearrange them.
  int slave_fd = -1;
  int stdin_fd = -1;
  int stdout_fd = -1;
  int report_pipe[2] = {-1, -1};
  auto close_all = [&] {
    CloseFd(slave_fd);
    CloseFd(stdin_fd);
    CloseFd(stdout_fd);
    CloseFd(report_pipe[0]);
    CloseFd(report_pipe[1]);
  };
  try {
    // O_NOCTTY keeps the test runner from acquiring this terminal as its own; the child claims it
    // explicitly.
    slave_fd = OpenFile(slave_name, O_RDWR | O_NOCTTY, "terminal");
    if (!options.stdin_file.empty()) stdin_fd = OpenFile(options.stdin_file, O_RDONLY, "stdin");
    if (!options.stdout_file.empty()) {
      stdout_fd = OpenFile(options.stdout_file, O_WRONLY | O_CREAT | O_TRUNC, "stdout");
    }
    if (pipe2(report_pipe, O_CLOEXEC) < 0) ThrowErrno("pipe2");

    // The argument and environment lists are built before the fork, because allocating memory in
    // the child would not be async-signal-safe.
    std::vector<std::string> argv_strings{options.program};
    argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env_strings = ChildEnvironment(options);
    std::vector<char*> argv = PointerArray(argv_strings);
    std::vector<char*> envp = PointerArray(env_strings);
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();

    pid_ = fork();
    if (pid_ < 0) ThrowErrno("fork");
    if (pid_ == 0) {
      RunChild(slave_fd, stdin_fd, stdout_fd, report_pipe[1], cwd, options.program.c_str(),
               argv.data(), envp.data());
    }
    // The parent must not hold the terminal open, or end of output would never be reported.
    CloseFd(slave_fd);
    CloseFd(report_pipe[1]);

    // The pipe closes at a successful exec; a report means the program never started.
    ChildFailure failure{};
    ssize_t got;
    do {
      // Blocks until the child has either executed the program or reported why it could not. This
      // works only because the parent closed its own write end just before.
      got = read(report_pipe[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof failure)) {
      while (waitpid(pid_, &wait_status_, 0) < 0 && errno == EINTR) {
      }
      // Marks the child as collected, so that Close, called when the constructor fails, does not
      // signal a process id that may belong to someone else by then.
      reaped_ = true;
      // ThrowErrno reads errno, so the child's error is put there to be reported as if it had
      // happened here.
      errno = failure.error;
      ThrowErrno(std::string(DescribeStage(failure.stage)) + " " + options.program);
    }
    close_all();
  } catch (...) {
    close_all();
    throw;
  }
}

// The bytes are kept as they came as well as interpreted, since the screen model does not show
// which sequences produced it.
void TerminalSession::Feed(const char* bytes, std::size_t length) {
  raw_output_.append(bytes, length);
  vterm_input_write(vterm_, bytes, length);
}

// Reads until the terminal is empty, closed or the limit is reached. The limit is tested before
// each read, so one call can pass it by less than one 4096-byte buffer.
void TerminalSession::ReadAvailable() {
  char buffer[4096];
  std::size_t taken = 0;
  while (taken < kMaxReadPerPump) {
    const ssize_t got = read(master_fd_, buffer, sizeof buffer);
    if (got > 0) {
      Feed(buffer, static_cast<std::size_t>(got));
      taken += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // Linux reports EIO once no process holds the terminal any more, after the last byte.
    if (got == 0 || errno == EIO) {
      // From here on PumpOnce no longer polls, and waits can end once the child is collected too.
      output_closed_ = true;
      return;
    }
    ThrowErrno("read from terminal");
  }
}

void TerminalSession::WritePending() {
  while (!pending_input_.empty()) {
    const ssize_t put = write(master_fd_, pending_input_.data(), pending_input_.size());
    if (put > 0) {
      // The terminal may accept only part of the queue; the rest keeps its order for the next
      // pump.
      pending_input_.erase(0, static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return;
    if (errno == EIO) {
      pending_input_.clear();  // nobody is left to read it
      return;
    }
    ThrowErrno("write to terminal");
  }
}

void TerminalSession::ReapIfExited() {
  if (reaped_ || pid_ <= 0) return;
  // A local status keeps wait_status_ untouched until the child has really ended.
  int status = 0;
  const pid_t result = waitpid(pid_, &status, WNOHANG);
  if (result == pid_) {
    reaped_ = true;
    wait_status_ = status;
  }
}

// One step of the session: waits at most this long, then moves data both ways. True means that the
// terminal had activity; false means a timeout, an interrupting signal or closed output.
// WaitForExit uses the difference to tell when output has gone quiet.
bool TerminalSession::PumpOnce(milliseconds wait) {
  ReapIfExited();
  // Polling a hung-up terminal returns at once, so short sleeps of at most 10 ms keep a waiting
  // caller from spinning.
  if (output_closed_) {
    // Nothing more can arrive; only the child's exit is still worth waiting for.
    if (!reaped_) usleep(static_cast<useconds_t>(std::min(wait, milliseconds{10}).count() * 1000));
    ReapIfExited();
    return false;
  }
  pollfd poll_fd{};
  poll_fd.fd = master_fd_;
  // Room for output is asked about only when something is queued. A terminal is writable most of
  // the time, and poll would otherwise return immediately without news.
  poll_fd.events = static_cast<short>(POLLIN | (pending_input_.empty() ? 0 : POLLOUT));
  const int ready = poll(&poll_fd, 1, static_cast<int>(std::max(wait, milliseconds{0}).count()));
  if (ready < 0) {
    if (errno == EINTR) return false;
    ThrowErrno("poll on terminal");
  }
  if (ready == 0) return false;
  // A hang-up leads to a read as well, because bytes may still be left and only the read finds the
  // end.
  if ((poll_fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadAvailable();
  // Comes after the read, so replies that the emulator has just queued go out in the same step.
  if (!pending_input_.empty()) WritePending();
  ReapIfExited();
  return true;
}

// The keys join the queue behind any replies still waiting, so the order is kept. Returning means
// that the terminal has taken the bytes, not that the program has read them. Pumping also reads
// output, so a child blocked on writing can get on to its input.
void TerminalSession::SendKeys(std::string_view bytes) {
  pending_input_.append(bytes);
  WritePending();
  const auto deadline = Clock::now() + kSendTimeout;
  while (!pending_input_.empty()) {
    if (output_closed_) {
      pending_input_.clear();
      return;
    }
    const auto now = Clock::now();
    if (now >= deadline) throw std::runtime_error("child did not read the keys sent to it");
    PumpOnce(std::min(kPumpSlice, std::chrono::duration_cast<milliseconds>(deadline - now)));
  }
}

void TerminalSession::Resize(int rows, int cols) {
  if (rows <= 0 || cols <= 0) throw std::invalid_argument("terminal size must be positive");
  // The emulator changes before the ioctl, which makes the kernel send SIGWINCH, so what the
  // program redraws in response is interpreted at the new size.
  vterm_set_size(vterm_, rows, cols);
  rows_ = rows;
  cols_ = cols;
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (ioctl(master_fd_, TIOCSWINSZ, &size) < 0) ThrowErrno("TIOCSWINSZ");
}

bool TerminalSession::WaitUntil(const std::function<bool(const TerminalSession&)>& done,
                                milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the time is looked at, so a timeout of zero still checks once and output from
    // the last pump still counts.
    if (done(*this)) return true;
    if (output_closed_ && reaped_) return false;  // the screen can no longer change
    const auto now = Clock::now();
    if (now >= deadline) return false;
    PumpOnce(std::min(kPumpSlice, std::chrono::duration_cast<milliseconds>(deadline - now)));
  }
}

// Compares from the column to the right edge and needs only a matching start, so whatever follows
// the text in the row does not matter.
bool TerminalSession::WaitForText(int row, int col, std::string_view utf8, milliseconds timeout) {
  CheckPosition(row, col);
  return WaitUntil(
      [&](const TerminalSession& session) {
        return session.TextAt(row, col, session.Cols()).starts_with(utf8);
      },
      timeout);
}

// Waits for the exit first and then drains the terminal, so the final screen is complete. The
// drain stops at closed output, after 200 ms without activity or after 2000 ms in all, and the
// result is true in each case because the child has exited.
bool TerminalSession::WaitForExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reaped_) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    PumpOnce(std::min(kPumpSlice, std::chrono::duration_cast<milliseconds>(deadline - now)));
  }
  const auto drain_deadline = Clock::now() + kDrainLimit;
  while (!output_closed_ && Clock::now() < drain_deadline && PumpOnce(kDrainQuiet)) {
  }
  return true;
}

// This is the raw wait status, to be taken apart with WIFEXITED, WEXITSTATUS and the like.
int TerminalSession::ExitStatus() const {
  if (!reaped_) throw std::logic_error("ExitStatus before the child was seen to exit");
  return wait_status_;
}

void TerminalSession::CheckPosition(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) {
    throw std::out_of_range("screen position " + std::to_string(row) + "," + std::to_string(col) +
                            " outside " + std::to_string(rows_) + "x" + std::to_string(cols_));
  }
}

// The right half of a wide glyph gives empty text, so joining the cells of a row yields the glyph
// once. A cell never written keeps the text a ScreenCell starts with. Default colours are reported
// as 7 on 0, and the two flags tell them from the same colours set explicitly.
ScreenCell TerminalSession::CellAt(int row, int col) const {
  CheckPosition(row, col);
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &raw);
  ScreenCell cell;
  if (raw.chars[0] == kWideContinuation) {
    cell.text.clear();
  } else if (raw.chars[0] != 0) {
    cell.text.clear();
    // A cell can hold a base character followed by combining marks; a zero ends the list unless
    // the array is full.
    for (std::uint32_t code : raw.chars) {
      if (code == 0) break;
      AppendUtf8(cell.text, code);
    }
  }
  cell.fg_default = VTERM_COLOR_IS_DEFAULT_FG(&raw.fg);
  cell.bg_default = VTERM_COLOR_IS_DEFAULT_BG(&raw.bg);
  cell.fg = ColourIndex(raw.fg, cell.fg_default, 7);
  cell.bg = ColourIndex(raw.bg, cell.bg_default, 0);
  cell.blink = raw.attrs.blink != 0;
  cell.bold = raw.attrs.bold != 0;
  cell.underline = raw.attrs.underline != 0;
  cell.reverse = raw.attrs.reverse != 0;
  return cell;
}

std::string TerminalSession::TextAt(int row, int col, int length) const {
  CheckPosition(row, col);
  std::string text;
  // Clips at the right edge and treats a negative length as zero. With 80 columns, column 75 and
  // length 10 give 84, cut to 80, so six cells are read; length 0 gives 74, and the loop does not
  // run.
  const int last = std::min(cols_, col + std::max(length, 0) - 1);
  for (int c = col; c <= last; ++c) text += CellAt(row, c).text;
  return text;
}

std::string TerminalSession::RowText(int row) const { return TextAt(row, 1, cols_); }

int TerminalSession::CursorRow() const {
  VTermPos pos{};
  // The position comes from the state layer, which counts from 0.
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

int TerminalSession::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

struct termios TerminalSession::MasterTermios() const {
  struct termios settings {};
  // On Linux the master end reports the settings of the terminal itself, so the echo and line
  // modes set by the program can be seen without holding its side open.
  if (tcgetattr(master_fd_, &settings) < 0) ThrowErrno("tcgetattr on terminal");
  return settings;
}

std::string TerminalSession::ScreenDump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row) {
    // The line break goes between rows, so the dump does not end with one.
    if (row > 1) dump += '\n';
    dump += RowText(row);
  }
  return dump;
}

}  // namespace kaldra::testing
