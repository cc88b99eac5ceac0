// What the run will meet on disk, told without writing anything: whether it can create or
// replace each file it writes, whether the disk has room for them, and whether the command
// processor it starts for the rename can be started.
#pragma once

#include "check/check.h"

namespace kaldra {

struct CheckState;
struct EcholistFacts;
struct SquishConfigFacts;

// What the files the run writes meet, once the first pass writes (`squish`) and with -D the
// description pass reads the echolist; `preview`, when there is one, says how much the run's
// files grow.
void PredictTheDisk(CheckState& state, const SquishConfigFacts& squish,
                    const EcholistFacts& echolist, const PreviewedRun* preview);

}  // namespace kaldra
