#include "platform/system_command_processor.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "base/failure.h"
#include "platform/terminal.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace kaldra::platform {
namespace {

[[noreturn]] void FailToStart(int err, const std::string& program) {
  throw StepFailure{err == ENOMEM ? error::kOutOfMemory : error::kIllegalFunctionCall,
                    "starting the command processor " + program};
}

// The attributes of the child: every signal at its default action (this program ignores
// SIGPIPE, and a command processor must not inherit that) and none blocked.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(const std::string& program) {
    if (const int err = ::posix_spawnattr_init(&attributes_); err != 0) FailToStart(err, program);
    sigset_t signals;
    ::sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes_, &signals);
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes_, &signals);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

void RunCommandProcessor(const std::string& program, const std::string& command) {
  const SpawnAttributes attributes(program);
  std::string switch_c = "/C";
  std::string program_name = program;
  std::string command_line = command;
  char* argv[] = {program_name.data(), switch_c.data(), command_line.data(), nullptr};
  pid_t pid = -1;
  if (const int err =
          ::posix_spawn(&pid, program.c_str(), nullptr, attributes.Get(), argv, environ);
      err != 0) {
    FailToStart(err, program);
  }
  // A signal caught meanwhile does not cut the wait short: the child shares the terminal and
  // is left to finish; the run ends by the signal once it is back.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void SystemCommandProcessor::RunCommand(const std::string& command, CommandConsole& console) {
  const std::string program = Environment("COMSPEC");
  if (program.empty()) {
    builtin_.RunCommand(command, console);
    return;
  }
  // The child writes to the same terminal, below what the screen shows by now.
  console.Sync();
  RunCommandProcessor(program, command);
}

}  // namespace kaldra::platform
