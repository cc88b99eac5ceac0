// The check of the Squish configuration (SQUISH.CFG, or the file SQ_Path names).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/area_parts.h"
#include "check/check_state.h"
#include "check/text_arena.h"
#include "squish/pass_state.h"

namespace kaldra {

struct ControlFileFacts;
struct DivisionListFacts;

// What the check of the configuration learns: the area file the first pass writes from it,
// part by part, and what it counts.
struct SquishConfigFacts {
  // The file holds a line, so the first pass reads it and writes MSGAREA.PRO; when not, the run
  // stops before it writes anything.
  bool first_pass_writes = false;
  FileId file = 0;
  // The parts of the area file, and their texts.
  AreaParts parts;
  TextArena texts;
  long echo_areas = 0;
  long local_areas = 0;
  long netmail_areas = 0;
  long passthru_areas = 0;              // read by words: -0 areas, which get no block
  long lines_left_out = 0;              // read by words: lines and options the run leaves out
  long areas_origin_from_settings = 0;  // no "-p": the origin line is built from Address
  long areas_renum_from_settings = 0;   // no "-$m" or "-$d": the Renum line is used
  std::string first_prefixed_desc;      // the first Desc line with a division name (-I)
  std::optional<Place> stop;            // the run stops at this line (a path without an end)
  // The first pass's state at its end: the divisions the markers used, and the division state
  // the description pass starts from.
  PassState pass;
  // Read by words: the divisions that get areas, and the DIVISION.LST lines of those that get
  // none.
  int divisions_placed = 0;
  std::vector<long> divisions_unplaced;

  // Lets the parts and their texts go, once the checks of the areas have read them; the counts
  // stay.
  void ReleaseTheParts() {
    parts.Release();
    texts = TextArena();
  }
};

// Hands every line to the first pass's own functions in the check, in the run's order, with the
// settings of the control file and the division list, and notes where what the run reads is not
// what the line seems to say: tags, paths, options, markers, keywords that are not in column 1,
// lines the run never reads. Stops where the run stops.
SquishConfigFacts CheckSquishConfig(CheckState& state, const ControlFileFacts& control,
                                    const DivisionListFacts& divisions);

}  // namespace kaldra
