// The terminal the program runs in: its size, its modes and raw output.
#pragma once

#include <string>
#include <string_view>

namespace kaldra::platform {

bool IsTerminal(int fd);

// Whether two descriptors are the same terminal.
bool SameTerminal(int a, int b);

struct TerminalSize {
  int rows = 0;
  int cols = 0;
};
// The size of the terminal on `fd`, or 0 by 0 when it cannot be told.
TerminalSize QueryTerminalSize(int fd);

// Writes all bytes; a failure is a device I/O error (57). A signal that ends the run ends the
// write too (Interrupted), also while the terminal takes nothing.
void WriteAll(int fd, std::string_view bytes);

// Opens /dev/null for standard input, output or error where one is closed, so that no file the
// run opens takes its descriptor (a prompt would read its key from the configuration).
void OpenMissingStandardStreams();

// Turns echo and line buffering off on a terminal for the rest of the run. Restore puts the
// saved modes back; it is safe from every way out, signal handlers included.
void EnterKeyMode(int fd);
void RestoreKeyMode();

// The value of an environment variable, or the empty text.
std::string Environment(const char* name);

}  // namespace kaldra::platform
