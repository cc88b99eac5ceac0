// A command line of the sysop's, run as cron runs a line of a crontab: by /bin/sh -c, in a
// folder, with standard input from /dev/null, its output and errors gathered.
#pragma once

#include <string>

namespace kaldra::platform {

struct ShellCommandResult {
  bool started = false;  // false: /bin/sh could not be started, or the folder entered
  int exit_status = -1;  // -1 when the command was ended by a signal
  int signal = 0;        // the signal that ended it
  std::string output;    // what it wrote to its standard output and error, in order
  std::string why_not_started;
};

// The most bytes of the command's output that are kept; the rest is read and dropped, so a
// command that writes without end never keeps the run from going on.
inline constexpr std::size_t kMostCommandOutput = 1024 * 1024;

// Runs the command and waits for it. A SIGINT, SIGTERM or SIGHUP of this process ends the
// command too (SIGTERM) and then the run (Interrupted).
ShellCommandResult RunShellCommand(const std::string& command, const std::string& folder);

}  // namespace kaldra::platform
