// Runs a program on a pseudo-terminal of 80 by 25 and prints how many bytes it wrote to it.
// Usage: pty_bytes PROGRAM [ARGUMENTS...]   (in the directory the program should run in)
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    execv(argv[1], argv + 1);
    std::perror("execv");
    _exit(127);
  }
  long long total = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count > 0) {
      total += count;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    break;  // EIO once the child has closed the terminal
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::printf("%lld\n", total);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
