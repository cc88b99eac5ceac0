#include "check/division_list_check.h"

#include <algorithm>
#include <string>

#include "base/text_rules.h"
#include "base/words.h"
#include "check/check_state.h"
#include "check/compiler_check.h"
#include "check/input_file.h"
#include "settings/division_list.h"
#include "settings/privilege_names.h"
#include "squish/division_block.h"

namespace kaldra {
namespace {

constexpr std::string_view kKeyword = "MSGDIVISIONBEGIN";

bool BeginsWithKeyword(std::string_view line) { return IsDivisionEntry(line); }

// What a line that stops the list holds, in a few words.
std::string StopperInWords(std::string_view line) {
  if (line.empty()) return "an empty line";
  std::size_t lead = 0;
  while (lead < line.size() && IsSeparator(line[lead])) ++lead;
  if (lead == line.size()) return "a line of " + GapInWords(line);
  if (lead > 0 && BeginsWithKeyword(line.substr(lead))) {
    return "the keyword after " + GapInWords(line.substr(0, lead));
  }
  return Quoted(line, 30);
}

}  // namespace

void CheckDivisionList(CheckState& state) {
  const std::string name = state.InputName(std::string(kDivisionListName));
  state.division_name = name;
  state.division_file = state.report.AddFile(name);
  const LoadedFile loaded = state.Load(name);
  if (loaded.state == FileState::kMissing) return;  // no divisions; the markers say what that means
  if (loaded.state == FileState::kUnreadable) {
    state.report.Add(state.division_file, 0, SeverityOfFailure(loaded.error_number),
                     WhatAFailureDoes(loaded.error_number));
    return;
  }
  LineWalk walk(loaded.bytes, state.report, state.division_file, state.mode.Ends());
  if (walk.HoldsNoLine()) return;
  state.division_list_read = true;

  long stop_line = 0;
  std::string stopper;
  long divisions_after_stop = 0;
  long beyond_capacity = 0;
  std::string line;
  while (walk.Next(line)) {
    const long number = walk.Number();
    if (number > DivisionList::kCapacity) {
      ++beyond_capacity;
      continue;
    }
    state.division_lines = static_cast<int>(number);
    state.run.division_list.Store(state.division_lines, line);
    if (stop_line == 0 && BeginsWithKeyword(line)) {
      state.usable_divisions = static_cast<int>(number);
    } else if (stop_line == 0) {
      stop_line = number;
      stopper = line;
    } else if (BeginsWithKeyword(line)) {
      ++divisions_after_stop;
    }
  }
  if (stop_line != 0 && (divisions_after_stop > 0 || ContainsInCapitals(stopper, kKeyword))) {
    state.report.Add(
        state.division_file, stop_line, Severity::kWarning,
        "does not begin with MsgDivisionBegin in column 1 (" + StopperInWords(stopper) +
            "): the division list stops here" +
            (divisions_after_stop > 0
                 ? ", so the run never uses the " +
                       Counted(divisions_after_stop, "division line", "division lines") +
                       " after it"
                 : std::string()));
  }
  if (beyond_capacity > 0) {
    state.report.Add(state.division_file, DivisionList::kCapacity + 1, Severity::kWarning,
                     "this line and any after it (" + Counted(beyond_capacity, "line", "lines") +
                         ") lie beyond the 50 lines the division list holds: never used");
  }
}

void CheckDivisionOpened(CheckState& state, int entry_number) {
  const ReadTables& run = state.run;
  const std::string& entry = run.division_list.Line(entry_number);
  const std::vector<Word> words = WordsOf(entry);
  const auto note = [&](std::string text) {
    state.report.Add(state.division_file, entry_number, Severity::kWarning, std::move(text));
  };
  CheckDivisionForCompiler(state, entry_number, entry);

  const DivisionLevel found = FindDivisionLevel(entry, run.privilege_names);
  if (!found.position) {
    note(
        "names no privilege level (Transient to Hidden): the run gives its areas level 11 (Sysop)");
  } else {
    const std::string& name = run.privilege_names.NameOf(static_cast<float>(found.level));
    const auto position = static_cast<std::size_t>(*found.position);
    const Word* holder = WordAt(words, position);
    const bool own_word = holder != nullptr && holder->text.size() == name.size();
    if (!own_word || words.size() < 3 || holder != &words[2]) {
      note(
          "the run takes the first privilege name, in the order Transient to Hidden, found "
          "anywhere in the line: " +
          Quoted(name) + " in column " + std::to_string(position + 1) +
          (holder != nullptr && !own_word ? ", inside " + Quoted(holder->text) : std::string()) +
          ", so its areas get " + name +
          (words.size() >= 3 ? " and not " + Quoted(words[2].text) : std::string()));
    }
  }

  if (!state.switches.PrefixGroupName) return;
  const std::string_view meant = words.size() >= 2 ? words[1].text : std::string_view{};
  const std::string expected = run.settings.BlqOpen + std::string(meant) + run.settings.BlqClose;
  const std::string& prefix = run.pass.GroupPrefix;
  if (prefix == expected) return;
  const std::string reason =
      found.position ? "the name must end before the level name in column " +
                           std::to_string(*found.position + 1)
                     : "the line names no level, so the name is sought only up to column " +
                           std::to_string(run.pass.NameBound) +
                           ", where an earlier division line's level stood";
  note("with -I the descriptions of its areas get " +
       (prefix.empty() ? std::string("no division name") : "the prefix " + Quoted(prefix)) +
       ", not " + Quoted(expected) + ": " + reason);
}

void CheckDivisionsUnused(CheckState& state) {
  if (state.mode.read_words) {
    for (const long line : state.divisions_unplaced) {
      state.report.Add(state.division_file, line, Severity::kNote,
                       "never gets an area: no %& marker or Area_Division line places one there, "
                       "and the run writes no such division");
    }
    return;
  }
  const int used = state.run.pass.DivisionsUsed;
  if (state.usable_divisions <= used) return;
  const int unused = state.usable_divisions - used;
  const std::string markers = used == 0 ? "no %& marker that takes"
                              : used == 1
                                  ? "only 1 %& marker that takes"
                                  : "only " + std::to_string(used) + " %& markers that take";
  const std::string others =
      unused > 1
          ? ", nor do the " + Counted(unused - 1, "division line", "division lines") + " after it"
          : std::string();
  state.report.Add(
      state.division_file, used + 1, Severity::kNote,
      "never opens a division: the run meets " + markers + " a division line" + others);
}

}  // namespace kaldra
