// What every fuzz target shares: a whole run in-process with a console that shows nothing, a
// keyboard whose input has ended (so every prompt ends the run instead of waiting), and a
// scratch folder as the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fake_console.h"

namespace kaldra::fuzz {

// A whole run in-process: the console model, a keyboard whose input has ended and a command
// processor that only records; see the tests' TestRun.
using FuzzRun = testing::TestRun;

// Makes a fresh scratch folder the current directory, once per process, and empties it.
void EnterScratchDir();

// Writes a file of the scratch folder.
void WriteFile(const char* name, std::string_view bytes);

// Splits the input into up to `count` files at the marker line "\n=====\n"; missing parts are
// empty.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// Removes control-file lines that name other files: a path chosen by the fuzzer could name a
// device that never ends (the operator's own choice, not a file's content).
std::string WithoutPathKeys(std::string_view control_file);

}  // namespace kaldra::fuzz
