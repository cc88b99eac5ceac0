// What every fuzz target shares: a whole run in-process with a console that shows nothing, a
// keyboard whose input has ended (so every prompt ends the run instead of waiting), and the
// run's files in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fake_console.h"
#include "platform/memory_file_system.h"

namespace kaldra::fuzz {

// A whole run in-process on files in memory: the console model, a keyboard whose input has
// ended and a command processor that only records; see the tests' TestRun.
struct FuzzRun {
  MemoryFileSystem files;
  testing::TestRun test{files};
  Run& run = test.run;
  template <class Body>
  int Ends(Body&& body) {
    return test.Ends(std::forward<Body>(body));
  }
};

// Splits the input into up to `count` files at the marker line "\n=====\n"; missing parts are
// empty.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size,
                                         std::size_t count);

// A failure of a file step that the run meets, chosen by a byte of the input: none, or one of
// the failures the error facility handles, at one of the run's files.
void InjectFailure(MemoryFileSystem& files, std::uint8_t choice);

}  // namespace kaldra::fuzz
