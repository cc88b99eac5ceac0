// Runs the real kaldra binary with pipes for its standard streams.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kaldra::testing {

struct ProcessResult {
  int status = -1;         // raw wait status
  std::string out;         // standard output
  std::string err;         // standard error
  int ExitCode() const;    // -1 when it did not exit normally
  int TermSignal() const;  // 0 when it was not killed by a signal
};

struct ProcessOptions {
  std::vector<std::string> args;
  std::string cwd;
  std::string stdin_bytes;  // standard input is a pipe holding these bytes, then its end
  std::vector<std::pair<std::string, std::string>> env;  // set (value "\x01unset" removes)
  int timeout_seconds = 30;  // killed after this, so a hang fails the test instead of blocking
};

ProcessResult RunKaldra(const ProcessOptions& options);
ProcessResult RunProcess(const std::string& program, const ProcessOptions& options);

// In a child just forked: becomes the program with these arguments, or ends with status 127.
[[noreturn]] void ExecInChild(const std::string& program, const std::vector<std::string>& args);

// The binary under test.
const char* KaldraBinary();

}  // namespace kaldra::testing
