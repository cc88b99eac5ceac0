/*
 * Forks a child that sets up its signals, folder and standard streams for /bin/sh, while the
 * parent reads one pipe to its end, reaps the child and sorts the outcome. The pipe carries the
 * command's output and also the child's messages about a failed setup. Reading comes before
 * waiting, since a command blocked on a full pipe would never exit.
 */
#include "platform/shell_command.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "base/failure.h"
#include "platform/signals.h"

namespace kaldra::platform {
namespace {

// In the child: says what failed on `out` and ends.
[[noreturn]] void FailInChild(int out, const char* what) {
  // Taken first, because the writes below may change errno.
  const char* reason = ::strerror(errno);
  (void)!::write(out, what, std::strlen(what));
  (void)!::write(out, reason, std::strlen(reason));
  (void)!::write(out, "\n", 1);
  ::_exit(127);
}

// In the child, before exec: only calls that are safe after fork.
[[noreturn]] void StartInChild(const std::string& command, const std::string& folder, int out) {
  const auto fail = [out](const char* what) { FailInChild(out, what); };
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored signal stays ignored across exec, and InstallSignalHandlers ignores SIGPIPE, so the
  // command would inherit that.
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) fail("kaldra: entering the folder: ");
  const int in = ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
    fail("kaldra: setting up the command: ");
  }
  for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  FailInChild(out, "kaldra: starting /bin/sh: ");
}

}  // namespace

ShellCommandResult RunShellCommand(const std::string& command, const std::string& folder) {
  ShellCommandResult result;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.why_not_started = std::string("making a pipe: ") + std::strerror(errno);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.why_not_started = std::string("starting /bin/sh: ") + std::strerror(errno);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return result;
  }
  // Until the parent closes its own write end too, the read below could never see the end of the
  // pipe.
  if (pid == 0) StartInChild(command, folder, pipe_fds[1]);
  ::close(pipe_fds[1]);
  char buffer[4096];
  bool interrupted = false;
  for (;;) {
    const ssize_t count = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (count > 0) {
      // With 1048000 bytes kept, room is 576: of a read of 4096 bytes, 576 are appended and 3520
      // dropped.
      const std::size_t room =
          kMostCommandOutput - std::min(kMostCommandOutput, result.output.size());
      result.output.append(buffer, std::min(room, static_cast<std::size_t>(count)));
      continue;
    }
    if (count < 0 && errno == EINTR) {
      // SIGTERM is sent once; reading then goes on until the pipe ends.
      if (PendingSignal() != 0 && !interrupted) {
        interrupted = true;
        ::kill(pid, SIGTERM);
      }
      continue;
    }
    break;
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Thrown only after waitpid, so the child is not left as a zombie.
  if (interrupted) ThrowIfInterrupted();
  // The status 127 is not enough alone: sh also returns it for a command it cannot find.
  result.started =
      !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && result.output.starts_with("kaldra: "));
  if (!result.started) {
    // Drops the 8 characters of "kaldra: ", leaving "entering the folder: " and the reason, for
    // example.
    result.why_not_started = result.output.substr(8);
    while (!result.why_not_started.empty() && result.why_not_started.back() == '\n')
      result.why_not_started.pop_back();
    return result;
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace kaldra::platform
