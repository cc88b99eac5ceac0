/*
 * Runs a program to its end with pipes on its three standard streams and collects what it wrote
 * and how it ended. RunProcess forks, and the child sets up streams, folder and environment before
 * ExecInChild replaces it. The parent then feeds input and drains both outputs in one poll loop,
 * so neither side can block the other on a full pipe. One deadline covers both that loop and the
 * wait for the exit that follows it.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace kaldra::testing {

// A process killed by a signal has no exit code, so it gives -1 here and its signal number from
// TermSignal.
int ProcessResult::ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
int ProcessResult::TermSignal() const { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }

const char* KaldraBinary() { return KALDRA_BINARY; }

// The pointers borrow from the caller's strings, and execv needs the null entry to find the end of
// the list.
void ExecInChild(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

ProcessResult RunKaldra(const ProcessOptions& options) {
  return RunProcess(KaldraBinary(), options);
}

ProcessResult RunProcess(const std::string& program, const ProcessOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // What fits in the pipe is there before the program starts, so that a look for a key that
  // does not wait finds it however loaded the machine is; the rest follows as it is read.
  std::size_t written = 0;
  ::signal(SIGPIPE, SIG_IGN);
  if (!options.stdin_bytes.empty()) {
    ::fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    const ssize_t n = ::write(in_pipe[1], options.stdin_bytes.data(), options.stdin_bytes.size());
    if (n > 0) written = static_cast<std::size_t>(n);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    // The child must also drop its copy of the input's write end, or it would keep its own
    // standard input open and never see the end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      ::close(fd);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : options.env) {
      if (value == "\x01unset")
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ExecInChild(program, options.args);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  ProcessResult result;
  int in_fd = in_pipe[1];
  if (written == options.stdin_bytes.size()) {
    ::close(in_fd);
    // With -1 the input is left out of the poll set, and the program has already been given its
    // end of input.
    in_fd = -1;
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  // The loop ends when both outputs reach their end, not when the child exits, so output still in
  // the pipes is not lost.
  while (out_fd >= 0 || err_fd >= 0) {
    struct pollfd fds[3];
    nfds_t count = 0;
    if (out_fd >= 0) fds[count++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[count++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    ::poll(fds, count, 100);
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t n = ::write(in_fd, options.stdin_bytes.data() + written,
                                  options.stdin_bytes.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A failed write, such as EPIPE from a program that closed its input, only ends the
        // feeding; with SIGPIPE ignored it does not kill the test.
        if (n < 0 || written == options.stdin_bytes.size()) {
          ::close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out_fd ? result.out : result.err;
      if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  if (out_fd >= 0) ::close(out_fd);
  if (err_fd >= 0) ::close(err_fd);
  // A child that closed its output but runs on must not hold the test up past the deadline.
  while (::waitpid(pid, &result.status, WNOHANG) == 0) {
    // The loop goes on after the kill until waitpid collects the child, so no zombie stays and
    // status is filled in.
    if (std::chrono::steady_clock::now() > deadline) ::kill(pid, SIGKILL);
    ::usleep(10000);
  }
  return result;
}

}  // namespace kaldra::testing
