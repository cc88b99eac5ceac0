// The check of the Squish configuration (SQUISH.CFG, or the file SQ_Path names).
#pragma once

namespace kaldra {

struct CheckState;

// Hands every line to the first pass's own functions in the check, in the run's order, and
// notes where what the run reads is not what the line seems to say: tags, paths, options,
// markers, keywords that are not in column 1, lines the run never reads. Stops where the run
// stops. False when the file is missing, unreadable or empty.
bool CheckSquishConfig(CheckState& state);

}  // namespace kaldra
