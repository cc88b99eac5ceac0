// A program started in the background, with its standard streams as the test chooses them
// (/dev/null, files, or closed), for the tests that run several processes at once or run one
// with a closed standard stream: it may wait at a starting gate until the test opens it, and
// it is killed when the object goes, so no test leaves a process behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "process.h"

namespace kaldra::testing {

// Processes started together wait here until Open(): they all start at the same moment.
class StartingGate {
 public:
  StartingGate() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  ~StartingGate() {
    Open();
    if (fds_[0] >= 0) ::close(fds_[0]);
  }
  StartingGate(const StartingGate&) = delete;
  StartingGate& operator=(const StartingGate&) = delete;

  // The end a child reads until it sees the end of the pipe, and the end it must close first.
  int WaitEnd() const { return fds_[0]; }
  int OpenEnd() const { return fds_[1]; }
  void Open() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

struct StartOptions {
  std::vector<std::string> args;
  std::string cwd;
  std::string in_path = "/dev/null";
  std::string out_path = "/dev/null";
  std::string err_path = "/dev/null";
  std::vector<int> closed;             // standard streams (0, 1, 2) left closed instead
  std::vector<std::string> unset_env;  // variables taken out of the environment
  const StartingGate* gate = nullptr;  // waits there before the program starts
};

class StartedProcess {
 public:
  StartedProcess(const std::string& program, const StartOptions& options) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) Child(program, options);
    ::setpgid(pid_, pid_);  // in both, so that a kill of the group never comes before it
  }
  ~StartedProcess() {
    if (pid_ > 0 && !ended_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
    }
  }
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits for the end and gives the wait status; after `seconds` the process (and what it
  // started) is killed first, so a hang fails the test instead of blocking it.
  int Wait(int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ended_) {
      const pid_t got = ::waitpid(pid_, &status_, WNOHANG);
      if (got == pid_) {
        ended_ = true;
      } else if (std::chrono::steady_clock::now() > deadline) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
      } else {
        ::usleep(2000);
      }
    }
    return status_;
  }

  // Ends the process and everything it started (they share its process group).
  void Stop() {
    if (!ended_) ::kill(-pid_, SIGKILL);
    Wait();
  }

 private:
  [[noreturn]] static void Child(const std::string& program, const StartOptions& options) {
    ::setpgid(0, 0);
    if (options.gate != nullptr) {
      if (options.gate->OpenEnd() >= 0) ::close(options.gate->OpenEnd());
      char byte;
      while (::read(options.gate->WaitEnd(), &byte, 1) > 0) {
      }
    }
    const std::string* paths[] = {&options.in_path, &options.out_path, &options.err_path};
    for (int stream = 0; stream < 3; ++stream) {
      const int flags = stream == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_APPEND;
      const int fd = ::open(paths[stream]->c_str(), flags, 0644);
      if (fd < 0 || ::dup2(fd, stream) < 0) ::_exit(126);
      if (fd != stream) ::close(fd);
    }
    for (const int stream : options.closed) ::close(stream);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    for (const std::string& name : options.unset_env) ::unsetenv(name.c_str());
    ExecInChild(program, options.args);
  }

  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace kaldra::testing
