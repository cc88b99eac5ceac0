/*
 * Follows how far the division list reaches and what the run takes from its lines.
 * CheckDivisionList stores the lines and settles how many can open a division; its facts then
 * serve the other two functions. CheckDivisionOpened is called while the Squish configuration is
 * being checked, once a marker has opened a division, and compares the level and prefix the run
 * took with those the line seems to give. CheckDivisionsUnused comes last, when it is known which
 * lines were reached.
 */
#include "check/division_list_check.h"

#include <algorithm>
#include <string>

#include "base/text_rules.h"
#include "base/words.h"
#include "check/check_state.h"
#include "check/compiler_check.h"
#include "check/input_file.h"
#include "check/squish_config_check.h"
#include "settings/control_file.h"
#include "settings/division_list.h"
#include "settings/privilege_names.h"
#include "squish/division_block.h"
#include "squish/pass_state.h"

namespace kaldra {
namespace {

// In capitals because ContainsInCapitals looks for it that way.
constexpr std::string_view kKeyword = "MSGDIVISIONBEGIN";

bool BeginsWithKeyword(std::string_view line) { return IsDivisionEntry(line); }

// What a line that stops the list holds, in a few words.
std::string StopperInWords(std::string_view line) {
  // The order matters: an empty line has no separators to describe, and a line of nothing but
  // separators must be caught before the keyword is sought behind them. "  MsgDivisionBegin X" has
  // lead 2 and is told as the keyword after a gap.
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

DivisionListFacts CheckDivisionList(CheckState& state) {
  DivisionListFacts facts;
  facts.name = state.InputName(std::string(kDivisionListName));
  facts.file = state.report.AddFile(facts.name);
  const LoadedFile loaded = state.Load(facts.name);
  // Missing, there are no divisions; the markers say what that means.
  if (loaded.state == FileState::kMissing) return facts;
  if (loaded.state == FileState::kUnreadable) {
    state.report.Add(facts.file, 0, SeverityOfFailure(loaded.error_number),
                     WhatAFailureDoes(loaded.error_number));
    return facts;
  }
  LineWalk walk(loaded.bytes, state.report, facts.file, state.mode.Ends());
  // A file without a line leaves read false, just like a missing one.
  if (walk.HoldsNoLine()) return facts;
  facts.read = true;

  long stop_line = 0;
  std::string stopper;
  long divisions_after_stop = 0;
  long beyond_capacity = 0;
  std::string line;
  while (walk.Next(line)) {
    const long number = walk.Number();
    // Lines past the capacity are only counted: they are neither stored nor taken into account as
    // division lines after the stop.
    if (number > DivisionList::kCapacity) {
      ++beyond_capacity;
      continue;
    }
    facts.lines = static_cast<int>(number);
    // Stored even after the line that stops the list, so facts.lines may be larger than
    // facts.usable.
    facts.list.Store(facts.lines, line);
    if (stop_line == 0 && BeginsWithKeyword(line)) {
      facts.usable = static_cast<int>(number);
    } else if (stop_line == 0) {
      stop_line = number;
      stopper = line;
    } else if (BeginsWithKeyword(line)) {
      ++divisions_after_stop;
    }
  }
  // A stopper is worth a warning only when division lines follow it or when it holds the keyword
  // itself; blank lines or remarks after the last division pass in silence.
  if (stop_line != 0 && (divisions_after_stop > 0 || ContainsInCapitals(stopper, kKeyword))) {
    state.report.Add(
        facts.file, stop_line, Severity::kWarning,
        "does not begin with MsgDivisionBegin in column 1 (" + StopperInWords(stopper) +
            "): the division list stops here" +
            (divisions_after_stop > 0
                 ? ", so the run never uses the " +
                       Counted(divisions_after_stop, "division line", "division lines") +
                       " after it"
                 : std::string()));
  }
  if (beyond_capacity > 0) {
    state.report.Add(facts.file, DivisionList::kCapacity + 1, Severity::kWarning,
                     "this line and any after it (" + Counted(beyond_capacity, "line", "lines") +
                         ") lie beyond the 50 lines the division list holds: never used");
  }
  return facts;
}

void CheckDivisionOpened(CheckState& state, const DivisionListFacts& divisions,
                         const Settings& settings, const PassState& pass, int entry_number) {
  // entry_number must be a line that the list has stored.
  const std::string& entry = divisions.list.Line(entry_number);
  const std::vector<Word> words = WordsOf(entry);
  const auto note = [&](std::string text) {
    state.report.Add(divisions.file, entry_number, Severity::kWarning, std::move(text));
  };
  CheckDivisionForCompiler(state, divisions, entry_number);

  const DivisionLevel found = FindDivisionLevel(entry, state.privilege_names);
  if (!found.position) {
    note(
        "names no privilege level (Transient to Hidden): the run gives its areas level 11 (Sysop)");
  } else {
    const std::string& name = state.privilege_names.NameOf(static_cast<float>(found.level));
    const auto position = static_cast<std::size_t>(*found.position);
    // The word that covers the position where the level name was found, or null. It points into
    // words, so it can be compared by address with the third word below.
    const Word* holder = WordAt(words, position);
    // Equal length means the name fills the whole word. If Hidden is found in "HiddenStuff", 6
    // against 11 characters shows it is only a part of that word.
    const bool own_word = holder != nullptr && holder->text.size() == name.size();
    // The level is as the line seems to say only if the name is the whole third word. The size
    // test must stand before words[2] is touched.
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
  // The prefix a reader would expect: the second word between the two marks, so "[" and "]" around
  // Local give "[Local]". With no second word the marks stand alone.
  const std::string expected = settings.BlqOpen + std::string(meant) + settings.BlqClose;
  const std::string& prefix = pass.GroupPrefix;
  if (prefix == expected) return;
  const std::string reason =
      found.position
          ? "the name must end before the level name in column " +
                std::to_string(*found.position + 1)
          : "the line names no level, so the name is sought only up to column " +
                std::to_string(pass.NameBound) + ", where an earlier division line's level stood";
  note("with -I the descriptions of its areas get " +
       (prefix.empty() ? std::string("no division name") : "the prefix " + Quoted(prefix)) +
       ", not " + Quoted(expected) + ": " + reason);
}

void CheckDivisionsUnused(CheckState& state, const DivisionListFacts& divisions,
                          const SquishConfigFacts& squish) {
  // Read by words, areas reach divisions by name, so any line may be left over and each gets its
  // own note. Otherwise markers take the lines in order, and the unused ones form one run at the
  // end.
  if (state.mode.read_words) {
    for (const long line : squish.divisions_unplaced) {
      state.report.Add(divisions.file, line, Severity::kNote,
                       "never gets an area: no %& marker or Area_Division line places one there, "
                       "and the run writes no such division");
    }
    return;
  }
  const int used = squish.pass.DivisionsUsed;
  if (divisions.usable <= used) return;
  const int unused = divisions.usable - used;
  const std::string markers = used == 0 ? "no %& marker that takes"
                              : used == 1
                                  ? "only 1 %& marker that takes"
                                  : "only " + std::to_string(used) + " %& markers that take";
  const std::string others =
      unused > 1
          ? ", nor do the " + Counted(unused - 1, "division line", "division lines") + " after it"
          : std::string();
  state.report.Add(
      divisions.file, used + 1, Severity::kNote,
      "never opens a division: the run meets " + markers + " a division line" + others);
}

}  // namespace kaldra
