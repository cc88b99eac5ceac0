/*
 * Reads the configuration with the run's own line reader, adds a finding where the run does
 * something a line probably did not mean, and records each part of the area file for later checks.
 * CheckSquishConfig loads the file and picks a scan, and SquishWalk feeds it lines, going into
 * included files. For each line the scan calls Read first, which sets the place, the pass state
 * before the line and the area's block that the handlers then quote. A level marker waits in
 * shared state for the next area. Finish must come after the last line, since it reports what is
 * still pending and, read by words, reorders the parts.
 */
#include "check/squish_config_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "areafile/area_file.h"
#include "areafile/configuration_walk.h"
#include "areafile/word_reading.h"
#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "base/words.h"
#include "check/area_parts.h"
#include "check/check_state.h"
#include "check/control_file_check.h"
#include "check/division_list_check.h"
#include "check/input_file.h"
#include "console/console.h"
#include "maximus/area_block.h"
#include "squish/squish_config.h"
#include "squish/squish_words.h"

namespace kaldra {
namespace {

// The run takes the first eight characters of an EchoArea line as its keyword.
constexpr std::size_t kKeywordLength = 8;

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string NumberInWords(float value) {
  const long whole = static_cast<long>(value);
  // Whole values leave here, so 3.0 gives "3". Others lose the closing zeros of to_string: 2.5
  // comes as "2.500000" and leaves as "2.5".
  if (static_cast<float>(whole) == value) return std::to_string(whole);
  std::string text = std::to_string(value);
  while (text.back() == '0') text.pop_back();
  return text;
}

// A separator or the end of the text must follow the word, so "INCLUDES" is no INCLUDE. The size
// is compared before the character after the word is looked at.
bool BeginsWithWord(std::string_view text, std::string_view capital_word) {
  return StartsWithInCapitals(text, capital_word) &&
         (text.size() == capital_word.size() || IsSeparator(text[capital_word.size()]));
}

// The number SILT takes from a renumbering line: the third word read as atoi reads it.
long CompilerNumber(std::string_view renum_line) {
  const std::vector<Word> words = WordsOf(renum_line);
  // A line with fewer than three words gives 0, the same as a third word that starts with no
  // digit. A third word "12a4" gives 12, because reading stops at the first other character.
  if (words.size() < 3) return 0;
  long number = 0;
  for (const char c : words[2].text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

// What the two readings of the configuration share: the divisions and level markers, what
// every area that gets a block records for the later checks, the duplicate tags, the NETMAIL
// blocks and the levels nobody is kept out of.
class AreaScan {
 public:
  // Reads with the settings of the control file and the division list, into `facts`.
  AreaScan(CheckState& state, const ControlFileFacts& control, const DivisionListFacts& divisions,
           SquishConfigFacts& facts)
      : state_(state),
        control_(control),
        divisions_(divisions),
        facts_(facts),
        reader_(Input(), facts.pass),
        block_context_{control.settings, state.privilege_names,
                       state.mode.read_words && !state.mode.unix_board} {
    reader_.Start();
    // Index 0 of `places_` stands for the areas outside every division, and index n for line n of
    // the division list. By columns both vectors stay empty and must not be indexed.
    if (state.mode.read_words) {
      places_ = PlaceDivisionsOf(Input());
      rule_divisions_ = RuleDivisionsOf(places_, control.settings.Area_Division);
    }
  }

  // What a line asks of the file walk: whether the run reads on, and a file it includes.
  struct Step {
    // False only when the run itself would stop at this line; the walk then reads nothing more.
    bool go_on = true;
    std::optional<std::string> include;
  };

  void Finish() {
    if (state_.mode.read_words) LayOutAsWritten();
    // After a stop the run reads no further lines, so a marker still waiting says nothing about
    // the configuration and is left unmentioned.
    if (pending_marker_.line != 0 && !facts_.stop) {
      Add(pending_marker_, Severity::kWarning,
          "no " + AreaLine() + " follows: the level marker has no effect");
    }
    // One finding at the first such area speaks for all of them. With three areas `more` is 2, and
    // the text says "and so do 2 more areas after it".
    if (levelless_areas_ > 0) {
      const long more = levelless_areas_ - 1;
      Add(first_levelless_, Severity::kError,
          "the run gives this area level 0 (" + levelless_reason_ +
              "): its ACS line names no privilege (\"ACS \")" +
              (more > 0 ? (more == 1 ? ", and so does " : ", and so do ") +
                              Counted(more, "more area", "more areas") + " after it"
                        : std::string()) +
              ": Maximus lets everyone into " + (more > 0 ? "them" : "it") +
              (levelless_overrides_ ? ", and its compiler (SILT) rejects the Override lines "
                                      "that name no level"
                                    : ""));
    }
  }

 protected:
  // Protected and not virtual: a scan is held by its own type in SquishWalk, never deleted through
  // AreaScan.
  ~AreaScan() = default;

  // Reads one line as the first pass does, `before` the pass state it met, and builds the block
  // of an area that gets one.
  SquishLineOutcome Read(std::string_view line, Place where, PassState& before) {
    // The place is set first because findings added without a place of their own use it. The pass
    // state is copied before the reader moves it on, since AreaWritten needs the offset and
    // division level that this area met.
    where_ = where;
    before = facts_.pass;
    SquishLineOutcome outcome = reader_.Read(line);
    // An area whose path has no end gets a block too: the findings about its tag quote that block
    // before the scan stops.
    if ((outcome.kind == SquishLineKind::kEchoArea || outcome.kind == SquishLineKind::kLocalArea) &&
        (outcome.echo_area.Written() ||
         outcome.echo_area.outcome == AreaOutcome::kPathWithoutEnd)) {
      if (state_.mode.read_words) {
        // The level the run gives the area once it is placed in its division.
        AreaRecord record = outcome.echo_area.record;
        // The record is a copy, so the level of the place goes into the block while the outcome
        // keeps the record as it was read. An area met while no division is open is placed with 0
        // as its division so far.
        place_ = PlaceArea(places_, control_.settings.Area_Division, rule_divisions_, record,
                           facts_.pass.DivisionOpen ? facts_.pass.DivisionsUsed : 0);
        record.level = place_.level;
        BuildAreaBlock(record, block_context_, block_);
      } else {
        BuildAreaBlock(outcome.echo_area.record, block_context_, block_);
      }
    }
    return outcome;
  }

  void Add(Severity severity, std::string text) { Add(where_, severity, std::move(text)); }
  // The lines that give areas: read by words LocalArea lines too.
  std::string AreaLine() const { return state_.mode.read_words ? "area line" : "EchoArea line"; }
  void Add(Place where, Severity severity, std::string text) {
    state_.report.Add(where.file, where.line, severity, std::move(text));
  }

  void DivisionMarker(const SquishLineOutcome& outcome) {
    // The reader has already counted this marker, so the number of divisions used is also the line
    // of the division list that the marker took. DivisionMarkerIgnored, where nothing was taken,
    // has to add 1 to name the line the run looked at.
    const int used = facts_.pass.DivisionsUsed;
    CheckDivisionOpened(state_, divisions_, control_.settings, facts_.pass, used);
    AreaFileLine item;
    item.kind = AreaFileLine::Kind::kDivision;
    // The part points into the division list, where its text comes from, and not at the marker in
    // the configuration. Read by words, LayOutAsWritten later drops these parts and makes its own
    // division lines.
    item.where = {divisions_.file, used};
    item.text = facts_.texts.Keep(outcome.division_entry);
    item.read_order = static_cast<std::uint32_t>(facts_.parts.size());
    facts_.parts.push_back(std::move(item));
  }

  void DivisionMarkerIgnored() {
    const int used = facts_.pass.DivisionsUsed;
    if (!divisions_.read) {
      Add(Severity::kWarning,
          "a division marker, but DIVISION.LST is missing or empty: the run ignores it");
    } else if (used + 1 > divisions_.lines) {
      Add(Severity::kWarning,
          "more %& markers than division lines: DIVISION.LST has " +
              Counted(divisions_.lines, "line", "lines") +
              " and earlier markers used them, so the run ignores this marker" +
              (used > 0
                   ? " and the areas after it stay in the division of line " + std::to_string(used)
                   : std::string()));
    } else {
      // A marker that is ignored does not advance the count, so later markers meet this same line
      // again and are ignored as well.
      Add(Severity::kWarning,
          "line " + std::to_string(used + 1) +
              " of DIVISION.LST does not begin with MsgDivisionBegin, so the run ignores this "
              "marker and every later one");
    }
  }

  // `marker` is the line from its "%*" on.
  void LevelMarker(std::string_view marker, const SquishLineOutcome& outcome) {
    const PassState& pass = facts_.pass;
    // Only one marker can wait. The older one is reported at its own line before the new place
    // overwrites it.
    if (pending_marker_.line != 0) {
      Add(pending_marker_, Severity::kWarning,
          "replaced by the level marker of line " + std::to_string(where_.line) + " before an " +
              AreaLine() + " takes it: no effect");
    }
    const bool read = !outcome.number_too_large;
    pending_marker_ = where_;
    // The pass state already holds the offset this marker set, so the text names what the next
    // area will really get.
    const std::string raise =
        "the run raises the next area by " + NumberInWords(pass.AreaLevelOffset);
    if (!read) {
      // The order matters: the length of three is tested before the digits, otherwise "%*5" would
      // pass as a marker with a number. For it the finding quotes "5" and proposes "%* 5". A
      // marker of two characters is likewise caught before the search for digits, which would call
      // its offset 0.
      Add(Severity::kWarning, "the number is too large: the run leaves the level offset as it was");
    } else if (marker.size() == kShortLevelMarker) {
      Add(Severity::kWarning, "a level marker of three characters: " + raise +
                                  " (to Sysop), not by " + Quoted(marker.substr(2)) + "; write " +
                                  Quoted("%* " + std::string(marker.substr(2))));
    } else if (marker.size() == 2) {
      Add(Severity::kWarning, "a level marker without a number: " + raise + " (to Sysop)");
    } else if (!HasDigit(marker.substr(2))) {
      Add(Severity::kWarning, "no number after %*: the offset is 0, so the marker has no effect");
    }
  }

  // What every area that gets a block shares: its level, the level marker it takes, the
  // record for the later checks.
  AreaFileLine& AreaWritten(const PassState& before, std::string written) {
    const AreaBlock& block = block_;
    // Both values come from the state before the line, as the reader may have changed the current
    // one while it read the area.
    const float offset = before.AreaLevelOffset;
    const float division_level = before.DivisionLevel;
    if (!AcsLineNamesALevel(block.AcsLine)) {
      // Only the first area without a level keeps its place and reason, because Finish writes a
      // single finding for all of them. The reason distinguishes an area before any open division
      // from one whose sum is too low.
      if (levelless_areas_ == 0) {
        first_levelless_ = where_;
        levelless_reason_ = before.DivisionOpen
                                ? "its division and level marker add up to less than 1"
                                : "it stands before the first division line";
      }
      ++levelless_areas_;
      for (const std::string_view line : {block.EnterLine, block.UploadLine, block.ReplyLine}) {
        // The level would be the fourth word of these lines, so fewer than four words means that
        // it is absent.
        if (WordsOf(line).size() < 4) levelless_overrides_ = true;
      }
    }
    // The offset is tested as well so that only a level marker is blamed. A division level of 8
    // with an offset of 5 asks for 13, above the highest level.
    if (offset != 0 && division_level + offset > kHighestAreaLevel) {
      Add(Severity::kWarning, "the level marker of line " + std::to_string(pending_marker_.line) +
                                  " asks for level " + NumberInWords(division_level + offset) +
                                  ", but an area's own level stops at 11 (Sysop)");
    }
    // This area has taken the marker. Clearing it must wait until the finding above has named the
    // marker's line.
    pending_marker_ = {};
    // Read by words an area takes the prefix of the division it is placed in.
    const std::string& prefix =
        state_.mode.read_words ? places_[place_.division].group_prefix : facts_.pass.GroupPrefix;
    if (!prefix.empty() && facts_.first_prefixed_desc.empty()) {
      facts_.first_prefixed_desc = DescLine(block, prefix);
    }
    AreaFileLine item;
    item.kind = AreaFileLine::Kind::kEchoArea;
    item.where = where_;
    // The next area overwrites `block_`, so what the part quotes is put into `facts_.texts`, which
    // lives as long as the facts.
    item.block = QuotedBlock(block, facts_.texts);
    item.text = item.block.TagLine;
    // Empty unless the caller found a tag in the line that differs from the one the run reads.
    item.tag_as_written = facts_.texts.Keep(written);
    item.desc_line = facts_.texts.Keep(DescLine(block, prefix));
    item.desc_prefix = static_cast<std::uint32_t>(DescPrefixSize(prefix));
    item.desc_from = where_;
    if (state_.mode.read_words) {
      if (place_.division > 0) {
        item.division = {divisions_.file, static_cast<long>(place_.division)};
      }
      const auto rule = static_cast<std::size_t>(place_.rule);
      // The rule is negative when no rule placed the area. The sign is tested along with the size
      // because a negative number turned into size_t would be huge.
      if (place_.rule >= 0 && rule < control_.division_rule_lines.size()) {
        item.placed_by = {control_.file, control_.division_rule_lines[rule]};
      }
    } else if (before.DivisionOpen || facts_.pass.DivisionsUsed > 0) {
      item.division = {divisions_.file, facts_.pass.DivisionsUsed};
    }
    // The control file is the source until shown otherwise; the callers put the area line here
    // instead when it has an address or a renumbering option of its own.
    item.origin_address_from = control_.KeyLine(ControlKey::kAddress);
    item.renum_from = control_.KeyLine(ControlKey::kRenum);
    item.read_order = static_cast<std::uint32_t>(facts_.parts.size());
    facts_.parts.push_back(std::move(item));
    // The caller completes the part through this reference and should be done with it before
    // another part is added.
    return facts_.parts.back();
  }

  void Duplicate(std::string_view tag) {
    if (tag.empty()) return;
    // Compared in capitals, so "Chat.Uk" and "CHAT.UK" are the same tag. The second finding then
    // adds how the first was written.
    const std::string key = ToCapitals(tag);
    const auto seen = tags_.find(key);
    if (seen == tags_.end()) {
      // The map holds views, so the key has to be kept in the text store: the local string is gone
      // when the method returns. A tag already in capitals shares that one copy.
      const std::string_view kept = facts_.texts.Keep(key);
      tags_.try_emplace(kept, where_, tag == key ? kept : facts_.texts.Keep(tag));
      return;
    }
    // The entry is never replaced, so a third area with the tag also points to the first.
    const Place& other = seen->second.first;
    Add(Severity::kWarning,
        "the tag " + Quoted(tag) + " is also on line " + std::to_string(other.line) +
            (other.file != where_.file ? " of " + state_.report.FileName(other.file)
                                       : std::string()) +
            (seen->second.second != tag ? " (as " + Quoted(seen->second.second) + ")"
                                        : std::string()) +
            ": the run writes a second message area with it");
  }

  void AnotherNetArea() {
    // The first place stays, so each later NetArea is compared with the first one and not with the
    // one just before it.
    if (first_netmail_.line != 0) {
      Add(Severity::kWarning,
          "another NetArea: the run writes a second NETMAIL block, like the one of line " +
              std::to_string(first_netmail_.line));
    } else {
      first_netmail_ = where_;
    }
  }

  void NetMailWritten(const SquishLineOutcome& outcome) {
    AnotherNetArea();
    ++facts_.netmail_areas;
    AreaFileLine item;
    item.kind = AreaFileLine::Kind::kNetMail;
    item.where = where_;
    // The tag line is the same for each NETMAIL block, so the tag written in the configuration
    // plays no part in it.
    item.text = kNetMailTagLine;
    item.block.PathLine = facts_.texts.Keep(NetMailPathLine(outcome.netmail));
    // The style line depends on the format alone, so the same text comes back for block after
    // block.
    item.block.StyleLine = facts_.texts.KeepShared(NetMailStyleLine(outcome.netmail.format));
    item.read_order = static_cast<std::uint32_t>(facts_.parts.size());
    facts_.parts.push_back(std::move(item));
  }

  // What the first pass reads besides the configuration.
  FirstPassInput Input() const {
    return {control_.settings, state_.privilege_names, divisions_.list,
            state_.switches.PrefixGroupName, state_.mode};
  }

  CheckState& state_;
  const ControlFileFacts& control_;
  const DivisionListFacts& divisions_;
  SquishConfigFacts& facts_;
  // Built from Input(), which reads the four references above; they must stay declared before it.
  SquishConfigReader reader_;
  // The block of the latest area that gets one, as the run writes it.
  BlockContext block_context_;
  // Filled by Read and overwritten by the next area that gets a block. After a line that gets none
  // it still holds an older area, so handlers must use it only for areas that do.
  AreaBlock block_;
  // Read by words: the divisions an area may be placed in, and where the last area goes.
  std::vector<PlaceDivision> places_;
  std::vector<int> rule_divisions_;  // RuleDivisionsOf the places and the rules
  // Set together with the block when reading by words, and valid just as long.
  AreaPlace place_;

  // Read by words, the area file as the run writes it once every area is read: the NETMAIL
  // blocks, the areas outside every division, then each division that has areas, its line
  // first.
  void LayOutAsWritten() {
    AreaParts& parts = facts_.parts;
    // Where each part goes: the NETMAIL blocks, the areas outside every division, then each
    // division's line and its areas; the division lines of the markers go.
    constexpr std::size_t kLeftOut = static_cast<std::size_t>(-1);
    // Taken before parts are added below. A division part with a read_order of at least this
    // number was made here; one with a smaller number came from a marker.
    const std::size_t read = parts.size();  // the division lines made here come after these
    // Gives the sort key. NETMAIL blocks get 0 and areas outside the divisions 1. For division 2
    // the line itself gets 4 and its areas 5, so the line comes before its areas and after all of
    // division 1, whose areas get 3.
    const auto rank = [read](const AreaFileLine& part) -> std::size_t {
      switch (part.kind) {
        case AreaFileLine::Kind::kNetMail:
          return 0;
        case AreaFileLine::Kind::kEchoArea:
          return 2 * static_cast<std::size_t>(part.division.line) + 1;
        case AreaFileLine::Kind::kDivision:
          return part.read_order >= read ? 2 * static_cast<std::size_t>(part.where.line) : kLeftOut;
      }
      return kLeftOut;
    };
    // Indexed by division line, with 0 for the areas outside. It has to be complete before the
    // next loop, which writes no line for a division without areas.
    std::vector<bool> has_areas(places_.size(), false);
    for (const AreaFileLine& part : parts) {
      if (part.kind == AreaFileLine::Kind::kEchoArea) {
        has_areas[static_cast<std::size_t>(part.division.line)] = true;
      }
    }
    facts_.divisions_placed = 0;
    // Starts at 1 because place 0 is no division and has no line to write.
    for (std::size_t d = 1; d < places_.size(); ++d) {
      if (!has_areas[d]) {
        facts_.divisions_unplaced.push_back(static_cast<long>(d));
        continue;
      }
      ++facts_.divisions_placed;
      AreaFileLine line;
      line.kind = AreaFileLine::Kind::kDivision;
      line.where = {divisions_.file, static_cast<long>(d)};
      line.text = facts_.texts.Keep(places_[d].entry);
      // At least `read`, which is what lets `rank` tell this line from those of the markers.
      line.read_order = static_cast<std::uint32_t>(parts.size());
      parts.push_back(line);
    }
    // In place: the parts are small, and a board of many areas has no room for them twice.
    std::sort(parts.begin(), parts.end(), [&](const AreaFileLine& a, const AreaFileLine& b) {
      const std::size_t rank_a = rank(a);
      const std::size_t rank_b = rank(b);
      // std::sort does not keep equal parts in order, so read_order decides between them and areas
      // of one division stay as they were read. The parts left out have the highest rank, gather
      // at the end and are popped from there.
      return rank_a != rank_b ? rank_a < rank_b : a.read_order < b.read_order;
    });
    while (!parts.empty() && rank(parts.back()) == kLeftOut) parts.pop_back();
  }
  Place where_;
  Place pending_marker_;  // a level marker no area line has taken yet
  Place first_netmail_;
  Place first_levelless_;
  long levelless_areas_ = 0;
  bool levelless_overrides_ = false;
  std::string levelless_reason_;
  // The tags read so far, in capitals: where the first stands and how it was written there.
  // In room of their own, let go to the system with the scan.
  std::pmr::monotonic_buffer_resource tags_room_;
  // The keys and the written tags are views into `facts_.texts`. The memory resource is declared
  // before the map so that it is destroyed after it.
  std::pmr::unordered_map<std::string_view, std::pair<Place, std::string_view>> tags_{&tags_room_};
};

// The default reading: fixed columns, EchoArea and NetArea lines only, no Include.
class ColumnsScan final : public AreaScan {
 public:
  using AreaScan::AreaScan;

  // Reads one line as the first pass does and says what it does.
  Step Line(std::string_view line, Place where) {
    // Filled by Read with the state this line met, for AreaWritten to work from.
    PassState before;
    const SquishLineOutcome outcome = Read(line, where, before);
    switch (outcome.kind) {
      case SquishLineKind::kDivisionMarker:
        DivisionMarker(outcome);
        break;
      case SquishLineKind::kLevelMarker:
        LevelMarker(line, outcome);
        break;
      case SquishLineKind::kEchoArea:
        // The one kind of line here that can end the scan: EchoArea returns false when the path
        // has no end.
        return {EchoArea(line, before, outcome.echo_area), {}};
      case SquishLineKind::kNetArea:
        NetArea(line, outcome);
        break;
      case SquishLineKind::kIgnored:
        Ignored(line);
        break;
      // These kinds belong to the reading by words and leave the scan unchanged here.
      case SquishLineKind::kLocalArea:
      case SquishLineKind::kInclude:
        break;
    }
    return {};
  }

 private:
  bool EchoArea(std::string_view line, const PassState& before, const EchoAreaReading& reading) {
    const AreaBlock& block = block_;
    const std::vector<Word> words = WordsOf(line);
    // Comes before the test for the stop, so findings about the tag are given even when the path
    // ends the run.
    const std::string_view tag = Tag(line, words, reading.record, block);
    if (reading.outcome == AreaOutcome::kPathWithoutEnd) {
      PathWithoutEnd(reading.path_without_end);
      return false;
    }
    Path(line, words, reading.record, block);
    const bool renum_noted = Renumbering(line, words, reading.record, block);
    const bool origin_noted = Origin(words, reading.record, block);
    for (const Word& word : words) {
      if (word.text == "-0") {
        Add(Severity::kWarning,
            "a passthru area (-0): Squish keeps no messages for it, yet the run writes a message "
            "area for it, with " +
                Quoted(block.PathLine) + " (read by words, with --words, it gets none)");
      }
    }
    Duplicate(tag);
    ++facts_.echo_areas;
    std::string written;
    // The tag as written is kept only when the keyword stands alone as a word of eight characters
    // and the run reads something else from the tag column. Otherwise the string stays empty, as
    // there is nothing to tell apart.
    if (words.size() >= 2 && words[0].text.size() == kKeywordLength && words[1].text != tag) {
      written = std::string(words[1].text);
    }
    AreaFileLine& item = AreaWritten(before, std::move(written));
    // An option on the line itself overrules the control file that AreaWritten named as the
    // source.
    if (reading.record.origin_option.Found()) item.origin_address_from = where_;
    if (reading.record.renum_option.Found()) item.renum_from = where_;
    item.origin_noted = origin_noted;
    item.renum_noted = renum_noted;
    return true;
  }

  // The tag the run reads, without its separator.
  std::string_view Tag(std::string_view line, const std::vector<Word>& words,
                       const AreaRecord& record, const AreaBlock& block) {
    std::string_view tag = record.tag;
    char separator = 0;
    // The tag in the record still has the separator that followed it. It is split off here so that
    // the findings can quote the bare tag and judge the separator by itself; 0 means that none
    // followed.
    if (!tag.empty() && IsSeparator(tag.back())) {
      separator = tag.back();
      tag.remove_suffix(1);
    }
    if (words.size() < 2) {
      Add(Severity::kError, "nothing follows " + Shown(words.front().text) +
                                ": the area gets an empty tag and an empty path");
      return tag;
    }
    const Word& keyword = words[0];
    // With the keyword and the tag run together there is no second word to compare the tag with,
    // so the column findings below are skipped.
    if (keyword.text.size() > kKeywordLength) {
      Add(Severity::kWarning,
          Quoted(keyword.text) +
              " runs on past the keyword: the run takes its first eight characters as " +
              "EchoArea and reads the tag from column 11 as " + Quoted(tag));
      return tag;
    }
    const Word& meant = words[1];
    // Columns count from 1, offsets from 0. "EchoArea" ends in column 8, so for a tag in column 10
    // the gap starts at offset 8 and is 10 - 8 - 1 = 1 character long.
    const std::string gap =
        GapInWords(line.substr(keyword.EndColumn(), meant.column - keyword.EndColumn() - 1));
    const std::string where = "the tag starts in column " + std::to_string(meant.column) +
                              ", not 11 (" + gap + " after " + Shown(keyword.text) + ")";
    if (meant.column < kTagColumn) {
      // In "EchoArea CHAT.UK" the tag starts in column 10, one before the tag column, so it loses
      // "C" and is read as "HAT.UK". The length is capped for a tag that ends before that column.
      const std::string_view lost =
          meant.text.substr(0, std::min(kTagColumn - meant.column, meant.text.size()));
      Add(Severity::kWarning, where + ": the run reads the tag from column 11 as " + Quoted(tag) +
                                  ", so " + Quoted(meant.text) + " loses " + Quoted(lost) +
                                  "; put two blanks after " + Shown(keyword.text) +
                                  " (or read the file by words, with --words)");
    } else if (meant.column > kTagColumn) {
      // An empty tag is an error, as the area then has no name; text cut from further right still
      // gives a tag and is a warning.
      Add(tag.empty() ? Severity::kError : Severity::kWarning,
          where +
              (tag.empty()
                   ? ": column 11 holds a separator, so the run reads an empty tag (the Tag line "
                     "is " +
                         Quoted(block.TagLine) + ")"
                   : ": the run reads the tag from column 11 as " + Quoted(tag)) +
              "; put exactly two blanks after " + Shown(keyword.text) +
              " (or read the file by words, with --words)");
    }
    // A blank is the usual case and passes in silence. Another separator, such as a tab, stays in
    // the written lines and limits which echolist lines can match.
    if (separator != 0 && separator != ' ') {
      Add(Severity::kWarning,
          SeparatorInWords(separator) +
              " follows the tag: the Tag and Desc lines end in it, and with -D only an echolist "
              "line with " +
              SeparatorInWords(separator) + " after " + Quoted(tag) + " can match");
    } else if (separator == 0 && !tag.empty()) {
      Add(Severity::kWarning,
          "nothing follows the tag " + Quoted(tag) +
              ": its Tag line ends without a separator, and with -D the area is never looked up");
    }
    return tag;
  }

  void PathWithoutEnd(const kaldra::PathWithoutEnd& stop) {
    const std::string_view path = stop.path;
    // Puts together what the run shows on the screen, then takes the trailing blanks off so that
    // the quotation ends in visible text.
    std::string screen = std::string(screen::kPathWithoutEnd) + std::string(path) +
                         Console::NumberText(stop.path_number);
    while (!screen.empty() && screen.back() == ' ') screen.pop_back();
    Add(Severity::kError,
        "the path " + Quoted(path) + " runs to the end of the line: the run stops here with " +
            Quoted(screen) +
            "; MSGAREA.PRO keeps only what comes before this line, without a closing "
            "MsgDivisionEnd" +
            (state_.switches.UseDescriptions ? ", and the description pass (-D) does not run"
                                             : "") +
            "; end the path with a blank or put an option after it");
    // Tells Finish, and whoever reads the facts later, where the first pass ends.
    facts_.stop = where_;
  }

  void Path(std::string_view line, const std::vector<Word>& words, const AreaRecord& record,
            const AreaBlock& block) {
    const std::string_view read = record.path;
    // The word after the tag's: the third, or the second when the keyword runs into the tag.
    const std::size_t path_word = words.front().text.size() > kKeywordLength ? 1 : 2;
    const Word* after_tag = words.size() > path_word ? &words[path_word] : nullptr;
    const std::size_t backslash = line.find('\\');
    if (backslash == std::string_view::npos) {
      if (read.empty()) {
        // Nothing at all to take as the path is an error. A path equal to the word after the tag
        // is only a note, since the rule for Unix paths then gives what was meant.
        Add(Severity::kError,
            "no backslash and nothing after the tag: the run writes an empty path (\"Path \")");
      } else if (after_tag != nullptr && read == after_tag->text) {
        Add(Severity::kNote,
            "no backslash in the line: the run takes the path by the rule for Unix paths, the "
            "first word after the tag: " +
                Quoted(read));
      } else {
        Add(Severity::kWarning,
            "no backslash in the line: the rule for Unix paths takes the first word after the "
            "tag it read as the path, " +
                Quoted(read) +
                (after_tag != nullptr ? ", not " + Quoted(after_tag->text) : std::string()));
      }
      return;
    }
    const Word* holder = WordAt(words, backslash);
    if (after_tag != nullptr && holder == after_tag) {
      // For "MSG\CHAT" the path starts two characters before the backslash, at "SG\CHAT", so the
      // "M" is lost. With a drive letter, as in "C:\CHAT", those two characters are the start of
      // the word and nothing is reported.
      if (read != holder->text) {
        Add(Severity::kWarning,
            "the path is taken from two characters before its first backslash: the run writes " +
                Quoted(block.PathLine) + ", not " + Quoted(PathLineWith(holder->text)) +
                "; write the path with its drive letter");
      }
      return;
    }
    // Reached when the first backslash stands in some other word, for example in the tag or in an
    // option; the path is then taken from there.
    Add(Severity::kWarning,
        "the first backslash of the line, in column " + std::to_string(backslash + 1) +
            (holder != nullptr ? " inside " + Quoted(holder->text) : std::string()) +
            ", marks the path: the run writes " + Quoted(block.PathLine) +
            (after_tag != nullptr ? ", not the word after the tag, " + Quoted(after_tag->text)
                                  : std::string()));
  }

  // Returns whether a finding already says what the board's compiler makes of the line.
  bool Renumbering(std::string_view line, const std::vector<Word>& words, const AreaRecord& record,
                   const AreaBlock& block) {
    const std::string_view renum = block.RenumLine;
    // These spellings are reported whether or not a valid option is also on the line, so the
    // search comes before the return for areas without one.
    for (const Word& word : words) {
      if (word.text.starts_with("-$M") || word.text.starts_with("-$D")) {
        Add(Severity::kWarning,
            Quoted(word.text) +
                " is not recognised (only -$m and -$d, in small letters, are): the renumbering "
                "line is " +
                Quoted(renum));
      }
    }
    if (!record.renum_option.Found()) {
      // Counts the areas that depend on the control file for this line; the false lets later
      // checks of the setting apply to them.
      ++facts_.areas_renum_from_settings;
      return false;
    }
    const std::size_t used = record.renum_option.start;
    const std::string option(line.substr(used, 3));
    // The option was found, so one of the two values is set; days are used only when there is no
    // message count.
    const std::string_view four = record.max_messages ? *record.max_messages : *record.keep_days;
    std::size_t digits = 0;
    // The number starts three characters after the start of the option, past "-$m" or "-$d". Only
    // the digits directly there count, and the length is checked before each look.
    while (used + 3 + digits < line.size() && line[used + 3 + digits] >= '0' &&
           line[used + 3 + digits] <= '9') {
      ++digits;
    }
    const std::string_view number = line.substr(used + 3, digits);
    const Word* holder = WordAt(words, used);
    // What the four characters hold beyond the digits. For "-$m50 -p" they are "50 -", the digits
    // are "50" and the rest is " -".
    const std::string_view rest = four.substr(std::min(digits, four.size()));
    bool noted = false;
    // The option begins inside a longer word, or in none. Word columns count from 1 and the
    // option's start from 0, hence the added 1.
    if (holder == nullptr || holder->column != used + 1) {
      Add(Severity::kWarning,
          "the " + Quoted(option) +
              (holder != nullptr ? " inside " + Quoted(holder->text) : std::string()) +
              " counts as the renumbering option: the run writes " + Quoted(renum));
    } else if (digits == 0) {
      Add(Severity::kWarning, Quoted(holder->text) + " has no number after " + option +
                                  ": the run writes " + Quoted(renum));
    } else if (digits > four.size()) {
      // Tested before the rest is looked at, which also keeps the number converted below to four
      // digits at most.
      Add(Severity::kWarning, Quoted(holder->text) + " has more than " +
                                  std::to_string(four.size()) +
                                  " digits: the run takes the four characters after " + option +
                                  " and writes " + Quoted(renum));
    } else if (std::any_of(rest.begin(), rest.end(), [](char c) { return c != ' '; })) {
      // Maximus' compiler reads the number of the third word and ignores the rest.
      const bool same = CompilerNumber(renum) == std::stol(std::string(number));
      // Only a note when the compiler still gets the intended number. The proposal is padded with
      // zeros to four digits: for "-$m50" two zeros are added and it reads "-$m0050".
      Add(same ? Severity::kNote : Severity::kWarning,
          "the run takes the four characters after " + option + " whatever they are and writes " +
              Quoted(renum) + ", not " +
              Quoted(std::string(renum.substr(0, renum.size() - four.size())) +
                     std::string(number)) +
              "; write the number with four digits (" + option + std::string(4 - digits, '0') +
              std::string(number) + ") or put the option last on the line" +
              (same ? "; Maximus' compiler (SILT) reads only the number " +
                          std::to_string(CompilerNumber(renum)) + " of it and ignores the rest"
                    : std::string()));
      noted = true;
    }
    // Independent of the cases above: a line with both options can have this finding besides one
    // about the number.
    if (const LineSpan overruled = OverruledDaysOption(line, record); overruled.Found()) {
      const Word* days = WordAt(words, overruled.start);
      Add(Severity::kWarning,
          Quoted(days != nullptr ? days->text : "-$d") + " is not used: -$m on the same line wins");
    }
    return noted;
  }

  // Returns whether a finding already says what the origin line lacks.
  bool Origin(const std::vector<Word>& words, const AreaRecord& record, const AreaBlock& block) {
    for (const Word& word : words) {
      if (word.text.starts_with("-P")) {
        Add(Severity::kWarning,
            Quoted(word.text) +
                " is not recognised (only -p, in small letters, is): the origin line is " +
                Quoted(block.OriginLine));
      }
    }
    // The -p the run takes, where the reading found it.
    if (!record.origin_option.Found()) {
      // Counts the areas whose address comes from the control file. The line itself has nothing to
      // say about the origin then, so the method returns false.
      ++facts_.areas_origin_from_settings;
      return false;
    }
    const std::size_t option = record.origin_option.start;
    const Word* holder = WordAt(words, option);
    // The option was found in the middle of a word, so the address is whatever follows it there.
    // The finding names the word, since the cause is easily overlooked in the line.
    if (holder != nullptr && holder->column != option + 1) {
      Add(Severity::kWarning, "the \"-p\" inside " + Quoted(holder->text) +
                                  " counts as the origin option: the run writes " +
                                  Quoted(block.OriginLine));
      return false;
    }
    // A word of just two characters is the bare option. True tells the later checks that the
    // missing address has been reported here.
    if (holder != nullptr && holder->text.size() == 2) {
      Add(Severity::kWarning,
          "-p is followed by no address: the run writes " + Quoted(block.OriginLine) +
              ", and Maximus' compiler (SILT) warns that the first word after Origin must be a "
              "network address");
      return true;
    }
    return false;
  }

  void NetArea(std::string_view line, const SquishLineOutcome& outcome) {
    const std::string path_line = NetMailPathLine(outcome.netmail);
    const std::string_view read = outcome.netmail.path;
    const std::vector<Word> words = WordsOf(line);
    if (words.size() < 3) {
      Add(Severity::kError, "no directory after the tag: the run writes " + Quoted(path_line));
    } else {
      const Word& directory = words[2];
      std::string_view meant = directory.text;
      // The run drops the last character of the line, which is harmless when that is the closing
      // backslash. It is removed here too, so that a directory written as expected compares equal.
      if (meant.ends_with('\\')) meant.remove_suffix(1);
      if (read != meant) {
        std::vector<std::string> reasons;
        // More than one reason can hold at once, so they are collected. "C:\NET" in the right
        // column without a closing backslash is read as "C:\NE", and only the reason about the
        // last character applies.
        if (directory.column != kNetMailPathColumn) {
          reasons.push_back("the directory starts in column " + std::to_string(directory.column) +
                            ", not 20");
        }
        // If more words follow, the last character belongs to one of those, so the reason about
        // the closing backslash would mislead.
        if (&directory != &words.back()) {
          reasons.push_back("more follows the directory");
        } else if (line.back() != '\\') {
          reasons.push_back("the line ends in " + Quoted(line.substr(line.size() - 1)) +
                            ", not in a closing backslash, and the run drops that last character");
        }
        std::string why;
        for (const std::string& reason : reasons) why += (why.empty() ? "" : "; ") + reason;
        Add(Severity::kWarning,
            "the run takes the path from column 20 up to the line's last character but one: " +
                Quoted(path_line) + ", not " + Quoted(NetMailPathLine({.path = meant})) +
                (why.empty() ? "" : " (" + why + ")"));
      }
    }
    // Called whatever was found above, because the run writes the block even with a wrong or empty
    // path.
    NetMailWritten(outcome);
  }

  void Ignored(std::string_view line) {
    // A marker in column 1 that the reader still ignored was refused for the state of the division
    // list, not for its position.
    if (line.starts_with("%&")) {
      DivisionMarkerIgnored();
      return;
    }
    std::size_t lead = 0;
    while (lead < line.size() && IsSeparator(line[lead])) ++lead;
    const std::string_view rest = std::string_view(line).substr(lead);
    const std::vector<Word> words = WordsOf(rest);
    // A blank line needs no finding, and the findings below take the first word for granted.
    if (words.empty()) return;
    // With no lead the reader saw the keyword in its proper column, so only indented lines are
    // reported. For "  EchoArea X" the lead is 2 and the text says "2 blanks".
    if (lead > 0 &&
        (StartsWithInCapitals(rest, "ECHOAREA") || StartsWithInCapitals(rest, "NETAREA") ||
         rest.starts_with("%&") || rest.starts_with("%*"))) {
      Add(Severity::kWarning,
          Quoted(words[0].text) + " stands after " +
              GapInWords(std::string_view(line).substr(0, lead)) +
              ": the run ignores the line, keywords and markers must start in column 1");
    }
    // Tested on the text after the lead, so an indented Include or LocalArea line is told of as
    // well.
    if (BeginsWithWord(rest, "INCLUDE")) {
      Add(Severity::kWarning,
          "Include: the run does not follow it, so the areas of " +
              (words.size() > 1 ? Quoted(words[1].text) : std::string("that file")) +
              " are not read; copy its EchoArea lines into this file (read by words, with "
              "--words, the run follows it)");
    } else if (BeginsWithWord(rest, "LOCALAREA")) {
      Add(Severity::kWarning,
          "LocalArea: the run writes message areas only for EchoArea and NetArea lines, so this "
          "area gets none (read by words, with --words, it gets one)");
    }
  }
};

// The reading by words, with LocalArea and Include lines.
class WordsScan final : public AreaScan {
 public:
  using AreaScan::AreaScan;

  // Reads one line as the first pass does and says what it does.
  Step Line(std::string_view line, Place where) {
    PassState before;
    const SquishLineOutcome outcome = Read(line, where, before);
    switch (outcome.kind) {
      case SquishLineKind::kDivisionMarker:
        DivisionMarker(outcome);
        break;
      case SquishLineKind::kLevelMarker:
        // Read by words a marker need not stand at the start of the line, while LevelMarker judges
        // it by its length from "%*" on. The reader has found the marker, so the search succeeds.
        LevelMarker(line.substr(line.find("%*")), outcome);
        break;
      case SquishLineKind::kEchoArea:
      case SquishLineKind::kLocalArea:
        WordsArea(line, before, outcome);
        break;
      case SquishLineKind::kNetArea:
        WordsNetArea(line, outcome);
        break;
      case SquishLineKind::kInclude:
        // Handed back to SquishWalk, which owns the files; the scan itself opens nothing.
        return {true, outcome.include_file};
      case SquishLineKind::kIgnored:
        // Other ignored lines pass in silence. A division marker is told of, because ignoring it
        // changes where areas may go.
        if (KindOfWordsLine(line) == WordsLineKind::kDivisionMarker) DivisionMarkerIgnored();
        break;
    }
    return {};
  }

 private:
  void WordsArea(std::string_view line, const PassState& before, const SquishLineOutcome& outcome) {
    const EchoAreaReading& reading = outcome.echo_area;
    const bool local = outcome.kind == SquishLineKind::kLocalArea;
    // The line is split once more because the findings need the options as they were written,
    // while the outcome tells what the run made of them.
    const AreaWords area = ReadAreaWords(line, state_.mode.unix_board);
    // Comes before the returns below, so that a comment is reported for areas that get no block
    // too.
    WordsComment(line, area);
    for (const std::string_view option : reading.dropped) {
      Add(Severity::kWarning,
          Quoted(option) + " has no value: the run leaves the option out, shows " +
              Quoted(std::string(screen::kOptionWithoutValue) + std::string(option)) +
              " and writes the area without it");
      ++facts_.lines_left_out;
    }
    // Returns before the duplicate test: an area without a block neither claims its tag nor
    // clashes with another.
    if (reading.outcome == AreaOutcome::kPassthru) {
      Add(Severity::kNote,
          "a passthru area (" + std::string(area.passthru_option.substr(0, 2)) +
              "): Squish keeps no messages for it, so the run writes no block for it and gives "
              "it no number");
      ++facts_.passthru_areas;
      return;
    }
    // Neither a passthru area nor one that is written, so a tag or a path is lacking. `block_`
    // still belongs to an earlier area here and is not touched.
    if (!reading.Written()) {
      const bool no_tag = reading.outcome == AreaOutcome::kNoTag;
      Add(Severity::kWarning,
          std::string(no_tag ? "no tag" : "no path") + " after " +
              Shown(WordsOf(line).front().text) + ": the run leaves the line out and shows " +
              Quoted(no_tag ? screen::kAreaWithoutTag : screen::kAreaWithoutPath));
      ++facts_.lines_left_out;
      return;
    }
    const AreaBlock& block = block_;
    if (area.format_option.empty()) {
      Add(Severity::kNote,
          "no option starts with -$, so Squish keeps the area as *.MSG and the "
          "run declares it so: " +
              Quoted(block.StyleLine));
    }
    WordsOptions(area, block);
    WordsPath(area, block.PathLine);
    // The second renumbering line is filled only when the area limits both the messages and the
    // days.
    if (!block.RenumDaysLine.empty()) {
      Add(Severity::kNote, "-$m and -$d both: the run writes " + Quoted(block.RenumLine) + " and " +
                               Quoted(block.RenumDaysLine) +
                               " after it, two lines that Maximus' compiler (SILT) keeps side by "
                               "side, as Squish keeps both limits");
    }
    Duplicate(area.tag);
    ++(local ? facts_.local_areas : facts_.echo_areas);
    // By words the tag is a whole word wherever it stands, so there is no differently written tag
    // to pass on.
    AreaFileLine& item = AreaWritten(before, {});
    if (!area.origin_address.empty()) {
      item.origin_address_from = where_;
    } else {
      ++facts_.areas_origin_from_settings;
    }
    if (!area.max_messages.empty() || !area.keep_days.empty()) {
      item.renum_from = where_;
    } else {
      ++facts_.areas_renum_from_settings;
    }
    if (area.description) item.desc_from = where_;
  }

  // A ";" ends the line for Squish, and for the run, wherever it stands.
  void WordsComment(std::string_view line, const AreaWords& area) {
    if (area.comment.empty()) return;
    // The comment runs from its ";" to the end of the line, so its length gives its start: a
    // comment of 10 characters in a line of 40 begins at offset 30, column 31.
    const std::size_t at = line.size() - area.comment.size();
    const std::string_view rest = TrimSeparators(area.comment.substr(1));
    // A ";" with nothing but separators after it hides no text.
    if (rest.empty()) return;
    const std::string where = "the \";\" in column " + std::to_string(at + 1);
    const std::vector<Word> words = WordsOf(line);
    const Word* holder = WordAt(words, at);
    // The ";" stands inside a word and cuts it. For "C:\A;B" in column 20 it is at offset 23, and
    // the part kept is 23 + 1 - 20 = 4 characters, "C:\A". A ";" that starts its word is an
    // ordinary comment and gets the note below.
    if (holder != nullptr && holder->column != at + 1) {
      const std::string_view kept = line.substr(holder->column - 1, at + 1 - holder->column);
      Add(Severity::kWarning, where + " ends the line inside " + Quoted(holder->text) +
                                  ", as Squish reads it: the run reads " + Quoted(kept) +
                                  " and takes nothing of " + Quoted(area.comment) +
                                  "; a \";\" cannot stand inside a word of a Squish line");
      return;
    }
    Add(Severity::kNote, where +
                             " starts a comment, as Squish reads it: the run takes nothing of " +
                             Quoted(rest) + " after it");
  }

  // What a later option, a "/" option or one of -$ that Squish does not know makes of the area.
  void WordsOptions(const AreaWords& area, const AreaBlock& block) {
    for (const WordsFinding& finding : area.findings) {
      const std::string word = Quoted(finding.word);
      switch (finding.rule) {
        case WordsRule::kSlashOption:
          Add(Severity::kNote, word +
                                   " is an option, as Squish reads a word that starts with "
                                   "\"/\": the run reads it as " +
                                   Quoted("-" + std::string(finding.word.substr(1))));
          break;
        case WordsRule::kFormatReplaced:
          Add(Severity::kWarning,
              Quoted(finding.other) + " and " + word +
                  " after it both set the message base format, and the later one wins, as in "
                  "Squish: the run declares the area " +
                  std::string(
                      FormatWord(area.squish ? MessageFormat::kSquish : MessageFormat::kMsg)) +
                  ", " + Quoted(block.StyleLine));
          break;
        case WordsRule::kOptionRepeated: {
          // The second character separates an address option from a renumbering one; for the
          // latter the third character tells days from messages.
          const bool origin = ToCapital(finding.word[1]) == 'P';
          const bool days = !origin && ToCapital(finding.word[2]) == 'D';
          // The days have a line of their own only when both limits are set. With days alone they
          // stand in the first renumbering line, so that one is quoted.
          const std::string& written = origin                                 ? block.OriginLine
                                       : days && !block.RenumDaysLine.empty() ? block.RenumDaysLine
                                                                              : block.RenumLine;
          Add(Severity::kWarning, Quoted(finding.other) + " and " + word + " after it both set " +
                                      (origin ? "the area's address"
                                       : days ? "the days a message is kept"
                                              : "the most messages kept") +
                                      ", and Squish takes the last: the run writes " +
                                      Quoted(written));
          break;
        }
        case WordsRule::kUnknownAfterDollar:
          Add(Severity::kWarning,
              "Squish knows only -$m, -$s and -$d after -$, and warns of " + word +
                  " as an unknown flag; the run, like Squish, makes the area a Squish one and "
                  "takes nothing else from it");
          break;
        case WordsRule::kEditorOption: {
          const bool description = ToCapital(finding.word[2]) == 'N';
          Add(Severity::kNote,
              word + " is the area's " + (description ? "description" : "group") +
                  " for GoldED and ParToss: Squish warns of it as an unknown flag and keeps the "
                  "area a Squish one" +
                  (description ? "; the run writes the text in the Desc line"
                               : "; the run takes nothing else from it"));
          break;
        }
      }
    }
  }

  void WordsPath(const AreaWords& area, std::string_view path_line) {
    // `path` is `written_path` without its closing characters, so equal lengths mean that nothing
    // was dropped. Otherwise the tail past the shorter length is what the finding quotes.
    if (area.path.size() == area.written_path.size()) return;
    Add(Severity::kNote, "Squish stores the path without its closing " +
                             Quoted(area.written_path.substr(area.path.size())) +
                             ", and the run writes it so: " + Quoted(path_line));
  }

  void WordsNetArea(std::string_view line, const SquishLineOutcome& outcome) {
    const AreaWords area = ReadAreaWords(line, state_.mode.unix_board);
    WordsComment(line, area);
    const std::string path_line = NetMailPathLine(outcome.netmail);
    if (area.path.empty()) {
      // An error, but not the end: the block is still written and recorded below, with the empty
      // path.
      Add(Severity::kError, "no path after the tag: the run writes " + Quoted(path_line));
    } else {
      WordsPath(area, path_line);
    }
    NetMailWritten(outcome);
  }
};

// The lines of one file of the configuration as the check reads them: the file's bytes, loaded
// once, and the walk over them that notes their line ends.
struct CheckedLines {
  FileId file = 0;
  // On the heap so that the address stays the same when this object is moved: the walk keeps a
  // view of these bytes, and a short string would otherwise move along with its characters. The
  // walk itself cannot be copied, so it is held by pointer as well.
  std::unique_ptr<std::string> bytes;
  std::unique_ptr<LineWalk> lines;

  // The members are initialised in the order they are declared, and the walk reads both `file` and
  // `*bytes`, so it has to stay last.
  CheckedLines(CheckState& state, FileId file_in, std::string bytes_in)
      : file(file_in),
        bytes(std::make_unique<std::string>(std::move(bytes_in))),
        lines(std::make_unique<LineWalk>(*bytes, state.report, file, state.mode.Ends())) {}

  bool Next(std::string& buffer, std::string_view& line) {
    if (!lines->Next(buffer)) return false;
    // A view into the caller's buffer, good until that buffer is filled again.
    line = buffer;
    return true;
  }
  // The bytes are in memory, so there is nothing to close when the walk is through with a file.
  void Done() {}
};

// Joins the files to a scan: the walk supplies lines, the scan judges them, and an Include found
// by the scan goes back to the walk. The scan is a template parameter, so `Line` is called without
// a virtual function.
template <class Scan>
class SquishWalk {
 public:
  // `facts.file` must already hold the id of the configuration, because the first file's lines
  // report under it.
  SquishWalk(CheckState& state, const ControlFileFacts& control, const DivisionListFacts& divisions,
             SquishConfigFacts& facts, const std::string& configuration, std::string bytes)
      : state_(state),
        facts_(facts),
        walk_(state.files, state.mode, configuration, configuration,
              CheckedLines(state, facts.file, std::move(bytes))),
        scan_(state, control, divisions, facts) {}

  void Run() {
    std::string_view line;
    while (walk_.Next(line)) {
      // Taken before an Include is followed, since that changes which file the walk is in.
      const Place here{walk_.Current().file, walk_.Number()};
      const AreaScan::Step step = scan_.Line(line, here);
      // The remaining lines stay unread, as in the run, and so the findings that come at the end
      // of a file are not given.
      if (!step.go_on) break;
      if (step.include) Include(here, *step.include);
    }
    // Needed after a stop as well: the areas without a level are only reported there.
    scan_.Finish();
  }

 private:
  void Include(Place here, const std::string& file) {
    const auto add = [&](Severity severity, std::string text) {
      state_.report.Add(here.file, here.line, severity, std::move(text));
    };
    // The verdict is settled before the file is loaded, so neither a loop nor an Include that is
    // too deep reads anything.
    const IncludeDecision include = walk_.Decide(file);
    if (include.verdict == IncludeVerdict::kNoFile) {
      add(Severity::kWarning, "Include names no file: the run leaves the line out and shows " +
                                  Quoted(screen::kIncludeWithoutFile));
      ++facts_.lines_left_out;
      return;
    }
    // The resolved name is what findings quote and what is opened; the screen texts show `file`,
    // the name as the line gives it.
    const std::string& name = include.name;
    const bool loop = include.verdict == IncludeVerdict::kLoop;
    if (include.verdict != IncludeVerdict::kFollow) {
      add(Severity::kWarning,
          loop ? Quoted(name) +
                     " is already being read (an Include loop): the run does not "
                     "follow it and shows " +
                     Quoted(std::string(screen::kIncludeLoop) + file)
               : "an Include more than 8 files deep: the run does not follow it and shows " +
                     Quoted(std::string(screen::kIncludeTooDeep) + file));
      ++facts_.lines_left_out;
      return;
    }
    LoadedFile loaded = state_.Load(name);
    if (loaded.state == FileState::kMissing) {
      add(Severity::kWarning, "Include " + Quoted(name) +
                                  ": no such file, so the run leaves the line out and shows " +
                                  Quoted(std::string(screen::kIncludeMissing) + file));
      ++facts_.lines_left_out;
      return;
    }
    // The file exists but could not be read. What the run does depends on the error, so the
    // severity comes from it, and the line is not counted among those left out.
    if (loaded.state != FileState::kRead) {
      add(SeverityOfFailure(loaded.error_number),
          "Include " + Quoted(name) + ": " + WhatAFailureDoes(loaded.error_number));
      return;
    }
    add(Severity::kNote, "the run reads the lines of " + Quoted(name) +
                             " here; what they give is told under that name");
    // FileNamed and not AddFile, so that a file included from two places has its findings under
    // one entry. The following lines come from this file until it ends.
    walk_.Follow(CheckedLines(state_, state_.report.FileNamed(name), std::move(loaded.bytes)),
                 include);
  }

  CheckState& state_;
  SquishConfigFacts& facts_;
  ConfigurationWalk<CheckedLines> walk_;
  Scan scan_;
};

}  // namespace

SquishConfigFacts CheckSquishConfig(CheckState& state, const ControlFileFacts& control,
                                    const DivisionListFacts& divisions) {
  SquishConfigFacts facts;
  const std::string name = state.InputName(control.settings.SquishConfigFile);
  // Added before loading, so that a configuration that is missing still has an entry for its
  // finding.
  facts.file = state.report.AddFile(name);
  const std::string not_found = ": the run shows " + std::string(screen::kSquishConfigMissing) +
                                " and stops, and MSGAREA.PRO "
                                "stays as it is";
  std::optional<LoadedFile> loaded = LoadRequiredFile(state, facts.file, name, not_found);
  // The facts go back without `first_pass_writes` being set here, which tells the later checks
  // that there is no area file to compare with.
  if (!loaded) return facts;
  if (state.mode.read_words) {
    // The walk is a temporary that refers to `facts`; it is gone at the end of the statement,
    // before the facts are returned.
    SquishWalk<WordsScan>(state, control, divisions, facts, name, std::move(loaded->bytes)).Run();
  } else {
    SquishWalk<ColumnsScan>(state, control, divisions, facts, name, std::move(loaded->bytes)).Run();
  }
  // Set even when a path without end stopped the pass, because the run has written the part before
  // it; `facts.stop` tells that case apart.
  facts.first_pass_writes = true;
  return facts;
}

}  // namespace kaldra
