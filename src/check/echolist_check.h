// The check of the echolist (BACKBONE.NA, or the file Fido_Path names), read with -D.
#pragma once

#include <cstdint>
#include <vector>

#include "check/area_parts.h"
#include "check/text_arena.h"

namespace kaldra {

struct CheckState;
struct ControlFileFacts;
struct SquishConfigFacts;

// What the check of the echolist learns: the descriptions the description pass gives.
struct EcholistFacts {
  // The file holds a line: the description pass reads it, unless the first pass stops.
  bool read = false;
  long descriptions_found = 0;
  // The Desc lines the description pass writes in place of the first pass's, in the order of
  // the parts of the area file; their texts kept in `texts`.
  struct DescriptionGiven {
    std::uint32_t part = 0;  // the area's index among the parts
    AreaDesc desc;           // its Desc line and the echolist's line it comes from
  };
  std::vector<DescriptionGiven> descriptions;
  TextArena texts;

  // Lets the descriptions and their texts go, once the checks of the areas have read them.
  void ReleaseTheDescriptions() {
    std::vector<DescriptionGiven>().swap(descriptions);
    texts = TextArena();
  }
};

// Loads and sorts the echolist as the description pass does, looks up every area of the area
// file the first pass writes (`squish`) with the pass's own lookup, and notes areas the list
// lacks, lines that will never match (their separator or letter case), lines skipped for their
// length, and descriptions that lose characters. With `read` false when the file is missing,
// unreadable or empty.
EcholistFacts CheckEcholist(CheckState& state, const ControlFileFacts& control,
                            const SquishConfigFacts& squish);

}  // namespace kaldra
