// The check of the division list DIVISION.LST.
#pragma once

#include <string>

#include "check/check_state.h"
#include "settings/division_list.h"

namespace kaldra {

struct PassState;
struct Settings;
struct SquishConfigFacts;

// What the check of the division list learns: the list the run stores, and how far the
// division markers can reach in it.
struct DivisionListFacts {
  std::string name{kDivisionListName};  // the name it is opened by
  FileId file = 0;
  bool read = false;  // it exists and holds a line
  int lines = 0;      // lines the run stores, at most 50
  int usable = 0;     // lines from the first on that can open a division
  DivisionList list;
};

// Reads DIVISION.LST into the list as the run does, and notes the line that stops the list and
// the lines the list never reaches.
DivisionListFacts CheckDivisionList(CheckState& state);

// During the configuration's check, a "%&" marker has opened division `entry_number`, leaving
// the first pass in `pass`: notes where the level and, with -I, the division name the run takes
// from the line are not the ones the line seems to give.
void CheckDivisionOpened(CheckState& state, const DivisionListFacts& divisions,
                         const Settings& settings, const PassState& pass, int entry_number);

// After the Squish configuration: the usable lines no marker reached.
void CheckDivisionsUnused(CheckState& state, const DivisionListFacts& divisions,
                          const SquishConfigFacts& squish);

}  // namespace kaldra
