/*
 * Predicts which description each area gets from the echolist, and explains the list lines that
 * fail to give one. CheckEcholist loads the list and picks one of two checkers by the board's
 * mode: one matches the tag with the character after it byte for byte, the other matches the first
 * word in any case. Both first read and sort the whole list, then go through the parts of the area
 * file in order, so that division lines set the prefix for the areas below them. Descriptions are
 * kept in the EcholistFacts that the caller gets back; findings go straight to the report.
 */
#include "check/echolist_check.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "base/words.h"
#include "check/check_state.h"
#include "check/control_file_check.h"
#include "check/input_file.h"
#include "check/squish_config_check.h"
#include "descriptions/description_table.h"
#include "descriptions/echolist_words.h"
#include "descriptions/group_prefix.h"
#include "descriptions/tag_lookup.h"
#include "maximus/area_block.h"
#include "maximus/area_file_lines.h"

namespace kaldra {
namespace {

// The Tag line's separator stands at position 4 + the key's length; the description pass takes
// the text from there in the list line, four characters after the key.
constexpr std::size_t kTagLinePrefix = 4;

// A list line kept for later explanations. Lines beyond the table's capacity are not kept at all,
// so stored is false only for lines too short for the table.
struct ListLine {
  long number = 0;
  std::string text;
  bool stored = false;  // long enough for the table, and within its capacity
};

// The tag of a list line: its characters up to the first separator.
std::string_view TagOfListLine(std::string_view line) {
  // A line that begins with a separator has an empty tag, and a line without any separator is all
  // tag; callers must expect both.
  std::size_t end = 0;
  while (end < line.size() && !IsSeparator(line[end])) ++end;
  return line.substr(0, end);
}

// The text a reader sees after the key: everything after it, leading separators removed.
std::string_view TextAfter(std::string_view entry, std::size_t key_length) {
  // An entry shorter than the key gives an empty view. The result points into entry and lives no
  // longer than it.
  std::string_view text = key_length < entry.size() ? entry.substr(key_length) : std::string_view{};
  while (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
  return text;
}

// "this line has", or "7 lines (this one first) have".
std::string Several(long count, std::string_view one, std::string_view many) {
  if (count == 1) return "this line " + std::string(one);
  return std::to_string(count) + " lines (this one first) " + std::string(many);
}

// The separators between the key's separator and the text.
std::string GapOf(std::string_view entry, std::size_t tag_length) {
  // Counting starts right after the tag, so the separator that closes the key belongs to the gap:
  // in "ABC  text" with tag length 3 it is two blanks.
  std::size_t end = tag_length;
  while (end < entry.size() && IsSeparator(entry[end])) ++end;
  return GapInWords(entry.substr(tag_length, end - tag_length));
}

// Once per check (`noted`): with Blq_ID marks the description pass puts the division name in
// front of the descriptions it finds (`prefix`), -I or not.
void NotePrefixWithoutI(CheckState& state, const ControlFileFacts& control,
                        const std::string& prefix, const std::string& desc, bool& noted) {
  // An empty prefix returns without setting noted, so a later area under a named division can
  // still bring the note.
  if (state.switches.PrefixGroupName || prefix.empty() || noted) return;
  noted = true;
  const Place blq_id = control.KeyLine(ControlKey::kBlq_ID);
  state.report.Add(blq_id.file, blq_id.line, Severity::kNote,
                   "with -D the description pass puts the division name between the Blq_ID marks "
                   "in front of every description it finds, even without -I: " +
                       Quoted(desc));
}

// What the checks of both readings share: the files and facts they read, the facts they give,
// and the description pass's own state, which starts from the first pass's at its end.
class EcholistCheckBase {
 public:
  // The facts are borrowed and must outlive the check, but pass_ is a copy: following the division
  // lines changes it, and the first pass's own state must stay as it ended.
  EcholistCheckBase(CheckState& state, const ControlFileFacts& control,
                    const SquishConfigFacts& squish, FileId file, EcholistFacts& facts)
      : state_(state),
        control_(control),
        squish_(squish),
        file_(file),
        facts_(facts),
        pass_(squish.pass) {}

 protected:
  // Protected and not virtual: the checks are used as objects of their own type and are not to be
  // deleted through this base.
  ~EcholistCheckBase() = default;

  // Goes through the parts of the area file as the description pass does, the division lines
  // giving the prefix, and hands each area and its index among the parts to `look_up`.
  template <class LookUp>
  void ForEachArea(LookUp look_up) {
    // Has to come before the loop, as it sets the prefix state for areas that stand above the
    // first division line.
    StartGroupPrefix(state_.mode.read_words, pass_);
    // Counts division lines too, so that it is an index into squish_.parts: for a division
    // followed by two areas, the areas are parts 1 and 2.
    std::uint32_t part = 0;
    for (const AreaFileLine& item : squish_.parts) {
      if (item.kind == AreaFileLine::Kind::kDivision) {
        UpdateGroupPrefix(item.text, control_.settings, state_.privilege_names, pass_);
      } else {
        look_up(item, part);
      }
      ++part;
    }
  }

  // The area of part `part` ends with the Desc line `desc`, from line `at` of the list.
  void Give(std::uint32_t part, const std::string& desc, long at) {
    // The prefix size is taken from pass_ as it stands now, so this must be called while the
    // division that desc was built with is still the current one.
    facts_.descriptions.push_back({part,
                                   {facts_.texts.Keep(desc),
                                    static_cast<std::uint32_t>(DescPrefixSize(pass_.GroupPrefix)),
                                    {file_, at}}});
  }

  CheckState& state_;
  const ControlFileFacts& control_;
  const SquishConfigFacts& squish_;
  FileId file_;
  EcholistFacts& facts_;
  PassState pass_;
};

// The echolist read by characters: the search key is the tag with the separator after it, and both
// must match exactly. Read comes first, because it fills and sorts the table; NoteUnused has to
// follow LookUpAreas, because it passes over the lines that the lookups have put in used_ or
// noted_.
class EcholistCheck final : public EcholistCheckBase {
 public:
  using EcholistCheckBase::EcholistCheckBase;

  void Read(LineWalk& walk) {
    std::string line;
    while (walk.Next(line)) {
      const long number = walk.Number();
      if (IsStoredListLine(line)) {
        // Add refuses a line once the table is full. Such a line is only counted, so it is never
        // offered as the explanation for an area without a description.
        if (!table_.Add(line)) {
          if (first_beyond_ == 0) first_beyond_ = number;
          ++beyond_;
          continue;
        }
        first_line_of_.try_emplace(line, number);
        Keep({number, line, true});
      } else if (!IsUnset(line)) {
        Keep({number, line, false});
      }
    }
    // Sorted only when all lines are in; the search for further lines with the same key relies on
    // their standing next to each other.
    table_.Sort();
  }

  void LookUpAreas() {
    ForEachArea([&](const AreaFileLine& item, std::uint32_t part) { LookUp(item, part); });
  }

  void NoteUnused() {
    // The characters that follow the tags in the configuration. A list line whose tag is followed
    // by any other character has no area it could match.
    std::set<char> area_separators;
    for (const AreaFileLine& item : squish_.parts) {
      const SearchKey key = SearchKeyOf(item.text);
      if (key.separator_position != 0) area_separators.insert(key.text.back());
    }
    long skipped = 0, first_skipped = 0, short_gaps = 0, first_short_gap = 0;
    std::string example;
    for (const ListLine& line : lines_) {
      // Lines that gave a description or already have a finding need no second remark.
      if (noted_.contains(line.number) || used_.contains(line.number)) continue;
      if (!line.stored) {
        // Short lines are gathered into one note at the first of them, so that a list with many
        // does not flood the report.
        if (first_skipped == 0) first_skipped = line.number;
        ++skipped;
        continue;
      }
      const std::string_view tag = TagOfListLine(line.text);
      // Without a tag, or without anything after it, there is no gap or separator to judge.
      if (tag.empty() || tag.size() == line.text.size()) continue;
      const char separator = line.text[tag.size()];
      if (separator != ' ' && !area_separators.contains(separator)) {
        NoteList(line.number, Severity::kNote,
                 SeparatorInWords(separator) + " follows the tag " + Quoted(tag) +
                     ": the run can match this line only with an area whose tag is followed by " +
                     SeparatorInWords(separator) + " in the Squish configuration, and none is");
        continue;
      }
      // For a tag of three characters key_length is 4 and the position handed on is 8, the one an
      // area with this tag would give. This shows what the run would take from the line if such an
      // area existed.
      const std::size_t key_length = tag.size() + 1;
      const std::optional<std::string_view> text =
          DescriptionTextOf(line.text, key_length + kTagLinePrefix);
      const std::string_view meant = TextAfter(line.text, key_length);
      // The two differ when the text starts too close to the tag and the fixed position cuts into
      // it.
      if (text && *text != meant) {
        // Only the first such line lends its text as the example; the others are just counted.
        if (first_short_gap == 0) {
          first_short_gap = line.number;
          example = "here " + Quoted(*text) + " for " + Quoted(meant);
        }
        ++short_gaps;
      }
    }
    if (short_gaps > 0) {
      NoteList(first_short_gap, Severity::kNote,
               Several(short_gaps, "has", "have") +
                   " fewer than four blanks between tag and text: for an area with such a tag the "
                   "run would take the description from four characters after the tag's end (" +
                   example + "); no area of the Squish configuration has " +
                   (short_gaps == 1 ? "this tag" : "these tags"));
    }
    if (skipped > 0) {
      NoteList(first_skipped, Severity::kNote,
               Several(skipped, "is", "are") + " shorter than 22 characters: the run skips " +
                   (skipped == 1 ? "it" : "them") + "; no area of the Squish configuration has " +
                   (skipped == 1 ? "its tag" : "their tags"));
    }
  }

  void NoteBeyondCapacity() {
    if (beyond_ > 0) {
      NoteList(first_beyond_, Severity::kWarning,
               "this line and any after it (" + Counted(beyond_, "line", "lines") +
                   " of 22 characters or more) lie beyond the 2000 lines the table "
                   "holds: the run ignores them");
    }
  }

 private:
  void Keep(ListLine line) {
    // The index is taken before the line is appended, so it is the place the line is about to get.
    // Tags are filed in capitals so that NotFound can also find those that differ only in case.
    by_tag_[ToCapitals(TagOfListLine(line.text))].push_back(lines_.size());
    lines_.push_back(std::move(line));
  }

  void NoteList(long line, Severity severity, std::string text) {
    // Remembering the line is what keeps later checks from remarking on it again. This method does
    // not test for it: callers that want a single finding look into noted_ beforehand.
    noted_.insert(line);
    state_.report.Add(file_, line, severity, std::move(text));
  }

  std::string Where(const AreaFileLine& item) const {
    return "the area of " + state_.report.FileName(item.where.file) + ":" +
           std::to_string(item.where.line);
  }

  void LookUp(const AreaFileLine& item, std::uint32_t part) {
    // For the NETMAIL block the tests are turned round: finding no entry is nothing to report,
    // while a match with text is an error.
    const bool netmail = item.kind == AreaFileLine::Kind::kNetMail;
    const SearchKey key = SearchKeyOf(item.text);
    // Position 0 stands for a Tag line without a separator after the tag. Returning here also
    // makes sure that the key has a last character to split off below.
    if (key.separator_position == 0) {
      if (!netmail) {
        state_.report.Add(item.where.file, item.where.line, Severity::kWarning,
                          "with -D the run cannot look this area up (its Tag line has no separator "
                          "after the tag), so it keeps its tag as description");
      }
      return;
    }
    // The key "ABC " is split into the tag "ABC" and the blank after it; messages name them apart,
    // the lookup needs them together.
    const std::string_view tag = key.text.substr(0, key.text.size() - 1);
    const char separator = key.text.back();
    const DescriptionTable& table = table_;
    const std::optional<int> found = FindDescription(table, key.text);
    if (!found) {
      if (!netmail) NotFound(item, tag, separator);
      return;
    }
    const std::string& entry = table.Entry(*found);
    // Read noted a line for every text it put in the table, so the entry is sure to be in the map.
    const long at = first_line_of_[entry];
    // Marked as used even if it turns out to hold no text, because an area did match it.
    used_.insert(at);
    const std::optional<std::string_view> text = DescriptionTextOf(entry, key.separator_position);
    if (!text) {
      NoteList(at, Severity::kWarning,
               "matches " + Where(item) + " (" + Quoted(tag) +
                   ") but holds no text after the tag: the area keeps its default description");
      return;
    }
    // Counted before the NETMAIL test: a match of that block adds to the number although no
    // description is kept for it.
    ++facts_.descriptions_found;
    const std::string desc = DescLineWith(pass_.GroupPrefix, *text);
    if (netmail) {
      NoteList(at, Severity::kError,
               "begins with two blanks, the search key of the NETMAIL block (" + Where(item) +
                   "): the run writes " + Quoted(desc) +
                   " in place of that block's Style line, and Maximus' compiler (SILT) makes the "
                   "block a local area");
      return;
    }
    Give(part, desc, at);
    // What a reader would take for the description. If it is not what the run takes, the
    // description is still kept as the run has it and the list line gets a warning.
    const std::string_view meant = TextAfter(entry, key.text.size());
    if (*text != meant) {
      NoteList(at, Severity::kWarning,
               "the run takes the description from four characters after the end of " +
                   Quoted(key.text) + ", so " + Where(item) + " gets " + Quoted(desc) +
                   " and not the text " + Quoted(meant) + " (" + GapOf(entry, tag.size()) +
                   " between tag and text); put at least four blanks between them");
    }
    NotePrefixWithoutI(state_, control_, pass_.GroupPrefix, desc, prefix_noted_);
    // Entries are numbered from 1 and sorted, so the others with this key follow directly and the
    // first one without it ends the search.
    for (int k = *found + 1; k <= table.Count(); ++k) {
      const std::string& other = table.Entry(k);
      if (std::string_view(other).substr(0, key.text.size()) != key.text) break;
      const long other_at = first_line_of_[other];
      // Equal lines share one number in first_line_of_, so a repeated text leads back to the line
      // in use and must not be called unused.
      if (other_at == at || noted_.contains(other_at)) continue;
      NoteList(other_at, Severity::kWarning,
               "another line for " + Quoted(tag) + ", line " + std::to_string(at) +
                   ", sorts first and is the one the run uses: this line is never used");
    }
  }

  void NotFound(const AreaFileLine& item, std::string_view tag, char separator) {
    // The first line with the same tag in any case that has no finding yet; the area's note points
    // to it.
    long hint = 0;
    const auto same_tag = by_tag_.find(ToCapitals(tag));
    if (same_tag != by_tag_.end()) {
      // Each such line fails for one of three reasons, tested in this order: it is too short for
      // the table, it has the same tag but another character after it, or it writes the tag in
      // other capitals. An area ABC and a line starting with "Abc " come to the third.
      for (const std::size_t index : same_tag->second) {
        const ListLine& line = lines_[index];
        if (noted_.contains(line.number)) continue;
        if (hint == 0) hint = line.number;
        if (!line.stored) {
          NoteList(line.number, Severity::kWarning,
                   "shorter than 22 characters (" + std::to_string(line.text.size()) +
                       "), so the run skips it: " + Where(item) + " (" + Quoted(tag) +
                       ") gets no description from it");
        } else if (line.text.size() > tag.size() &&
                   std::string_view(line.text).substr(0, tag.size()) == tag) {
          NoteList(line.number, Severity::kWarning,
                   "never matches " + Where(item) + ": " + SeparatorInWords(line.text[tag.size()]) +
                       " follows the tag here, " + SeparatorInWords(separator) +
                       " in the Tag line, and the run matches the tag with the "
                       "character after it byte for byte");
        } else {
          NoteList(line.number, Severity::kWarning,
                   "never matches " + Where(item) + ": the tag is written " +
                       Quoted(line.text.substr(0, tag.size())) + " here and " + Quoted(tag) +
                       " there, and the lookup tells capitals from small letters");
        }
      }
    }
    const std::string list = Shown(control_.settings.DescriptionListFile, std::string::npos);
    std::string see;
    if (hint != 0) see = " (see line " + std::to_string(hint) + " of " + list + ")";
    // A second search with the tag as the configuration line writes it. If that one succeeds it
    // replaces the hint above, as it names the line that would match.
    if (!item.tag_as_written.empty()) {
      const std::string written_key = std::string(item.tag_as_written) + separator;
      if (const std::optional<int> entry = FindDescription(table_, written_key)) {
        const long at = first_line_of_[table_.Entry(*entry)];
        see = "; it has one for " + Quoted(item.tag_as_written) +
              ", the tag as the line writes it (line " + std::to_string(at) + " of " + list +
              "), which matches once the tag starts in column 11";
      }
    }
    // Reported at the area and not in the list, since there may be no list line at all to point
    // to.
    state_.report.Add(item.where.file, item.where.line, Severity::kNote,
                      "with -D: the echolist has no line for " + Quoted(tag) + " followed by " +
                          SeparatorInWords(separator) +
                          ", so the area keeps its tag as description" + see);
  }

  DescriptionTable table_;
  // by_tag_ refers to these by index and not by pointer, so it stays valid while the vector grows.
  std::vector<ListLine> lines_;
  std::map<std::string, std::vector<std::size_t>> by_tag_;  // tag in capitals: its lines
  std::map<std::string, long> first_line_of_;               // stored text: its first line
  std::set<long> used_;                                     // lines an area takes its text from
  std::set<long> noted_;                                    // lines with a finding already
  long beyond_ = 0;
  long first_beyond_ = 0;
  bool prefix_noted_ = false;
};

// The echolist read by words: the tag is the first word, found in any case; the first line of a
// tag gives its text.
class WordsEcholistCheck final : public EcholistCheckBase {
 public:
  using EcholistCheckBase::EcholistCheckBase;

  void Read(LineWalk& walk) {
    std::string line;
    while (walk.Next(line)) {
      const std::optional<EcholistLine> read = ReadEcholistLine(line);
      // Lines without an entry go into neither the table nor the map, which keeps the two in step.
      if (!read) continue;
      list_.Add(line);
      // Every line of a tag is kept in file order: the first is the one in use, the others are
      // reported as repeats.
      lines_of_[ToCapitals(read->tag)].push_back(walk.Number());
    }
    list_.Sort();
  }

  void LookUpAreas() {
    ForEachArea([&](const AreaFileLine& item, std::uint32_t part) {
      // Only echo areas are looked up here, so the NETMAIL block cannot pick up a description. Its
      // part is still counted by ForEachArea.
      if (item.kind == AreaFileLine::Kind::kEchoArea) LookUp(item, part);
    });
  }

 private:
  void LookUp(const AreaFileLine& item, std::uint32_t part) {
    const std::optional<std::string_view> tag = TagOfTagLineWords(item.block.TagLine);
    if (!tag) return;
    const std::string* text = list_.Find(*tag);
    const std::string where = "the area of " + state_.report.FileName(item.where.file) + ":" +
                              std::to_string(item.where.line);
    if (text == nullptr) {
      state_.report.Add(item.where.file, item.where.line, Severity::kNote,
                        "with -D: the echolist has no line for " + Quoted(*tag) +
                            ", so the area keeps its description " +
                            Quoted(DescriptionOfDescLine(item.desc_line)));
      return;
    }
    const std::vector<long>& lines = lines_of_[ToCapitals(*tag)];
    // There is at least one number, because Read files a line under its tag whenever it adds that
    // line to the table.
    const long at = lines.front();
    const std::string desc = DescLineWith(pass_.GroupPrefix, *text);
    // An entry without text still hides later lines of its tag: they are reported below as never
    // used, even though the area keeps its own description.
    if (text->empty()) {
      // An entry without text gives no description.
      if (noted_.insert(at).second) {
        state_.report.Add(file_, at, Severity::kWarning,
                          "holds no text after the tag: " + where + " (" + Quoted(*tag) +
                              ") keeps its description " +
                              Quoted(DescriptionOfDescLine(item.desc_line)));
      }
    } else {
      // Unlike a line without text, this gives the area a new Desc line, and only then does it
      // count as found.
      ++facts_.descriptions_found;
      Give(part, desc, at);
    }
    for (std::size_t k = 1; k < lines.size(); ++k) {
      // Several areas may have the same tag; the insert succeeds once for each line, so a repeat
      // is reported only for the first of them.
      if (!noted_.insert(lines[k]).second) continue;
      state_.report.Add(file_, lines[k], Severity::kWarning,
                        "another line for " + Quoted(*tag) + ", line " + std::to_string(at) +
                            ", comes first and is the one the run uses: this line is never used");
    }
    if (!text->empty())
      NotePrefixWithoutI(state_, control_, pass_.GroupPrefix, desc, prefix_noted_);
  }

  EcholistTable list_;
  std::map<std::string, std::vector<long>> lines_of_;  // tag in capitals: its lines, in order
  std::set<long> noted_;
  bool prefix_noted_ = false;
};

}  // namespace

EcholistFacts CheckEcholist(CheckState& state, const ControlFileFacts& control,
                            const SquishConfigFacts& squish) {
  EcholistFacts facts;
  const std::string name = state.InputName(control.settings.DescriptionListFile);
  const FileId file = state.report.AddFile(name);
  const std::string not_found =
      ": after the first pass the run shows " + std::string(screen::kEcholistMissing) +
      " and stops, and MSGAREA.PRO keeps the tags as descriptions" +
      std::string(state.switches.WriteTitleList ? "; TITULOS.NA is left empty" : "");
  const std::optional<LoadedFile> loaded = LoadRequiredFile(state, file, name, not_found);
  // read stays false here, and the disk check then leaves out the files of the description pass.
  if (!loaded) return facts;
  // Set before the test for a stop, so it says only that the list could be loaded, not that the
  // run gets as far as reading it.
  facts.read = true;
  LineWalk walk(loaded->bytes, state.report, file, state.mode.Ends());
  // With a first pass that stops, the parts of the area file are not complete and the run looks
  // nothing up, so one note takes the place of the whole check.
  if (squish.stop) {
    state.report.Add(
        file, 0, Severity::kNote,
        "the run stops in the first pass (" + state.report.FileName(squish.stop->file) + ":" +
            std::to_string(squish.stop->line) + "), so the description pass never reads this list");
    return facts;
  }
  if (state.mode.read_words) {
    WordsEcholistCheck check(state, control, squish, file, facts);
    check.Read(walk);
    check.LookUpAreas();
    return facts;
  }
  // The order of the four calls is fixed: the lookups need the sorted table, and the unused lines
  // are known only after the lookups. The capacity warning needs just the counts from Read.
  EcholistCheck check(state, control, squish, file, facts);
  check.Read(walk);
  check.LookUpAreas();
  check.NoteUnused();
  check.NoteBeyondCapacity();
  return facts;
}

}  // namespace kaldra
