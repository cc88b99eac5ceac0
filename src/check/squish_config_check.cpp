#include "check/squish_config_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "areafile/squish_config.h"
#include "base/screen_texts.h"
#include "check/check_state.h"
#include "check/division_list_check.h"
#include "check/input_file.h"
#include "base/words.h"
#include "console/console.h"
#include "base/text_rules.h"

namespace kaldra {
namespace {

// The run takes the first eight characters of an EchoArea line as its keyword.
constexpr std::size_t kKeywordLength = 8;

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string NumberInWords(float value) {
  const long whole = static_cast<long>(value);
  if (static_cast<float>(whole) == value) return std::to_string(whole);
  std::string text = std::to_string(value);
  while (text.back() == '0') text.pop_back();
  return text;
}

// The line from its character `skip` + 1 on: the text after a fixed head such as "Path ".
std::string_view After(std::string_view line, std::size_t skip) {
  return skip < line.size() ? line.substr(skip) : std::string_view{};
}

bool BeginsWithWord(std::string_view text, std::string_view capital_word) {
  return StartsWithInCapitals(text, capital_word) &&
         (text.size() == capital_word.size() || IsSeparator(text[capital_word.size()]));
}

class SquishScan {
 public:
  explicit SquishScan(CheckState& state)
      : state_(state),
        run_(state.run),
        reader_({run_.settings, run_.privilege_names, run_.division_list,
                 state.switches.PrefixGroupName},
                run_.pass, run_.area_block) {
    reader_.Start();
  }

  // Reads one line as the first pass does and says what it does; false where the run stops.
  bool Line(const std::string& line, long number) {
    number_ = number;
    const PassState before = run_.pass;
    const SquishLineOutcome outcome = reader_.Read(line);
    switch (outcome.kind) {
      case SquishLineKind::kDivisionMarker:
        DivisionMarker(outcome);
        return true;
      case SquishLineKind::kLevelMarker:
        LevelMarker(line, outcome);
        return true;
      case SquishLineKind::kEchoArea:
        return EchoArea(line, before, outcome.echo_area);
      case SquishLineKind::kNetArea:
        NetArea(line);
        return true;
      case SquishLineKind::kIgnored:
        Ignored(line);
        return true;
      case SquishLineKind::kLocalArea:
      case SquishLineKind::kInclude:
        return true;
    }
    return true;
  }

  void Finish() {
    if (pending_marker_ != 0 && !state_.stop_line) {
      Note(pending_marker_, "no EchoArea line follows: the level marker has no effect");
    }
    if (levelless_areas_ > 0) {
      const long more = levelless_areas_ - 1;
      Note(first_levelless_,
           "the run gives this area level 0 (" + levelless_reason_ +
               "): its ACS line names no privilege (\"ACS \")" +
               (more > 0 ? (more == 1 ? ", and so does " : ", and so do ") +
                               Counted(more, "more area", "more areas") + " after it"
                         : std::string()));
    }
  }

 private:
  void Note(std::string text) { Note(number_, std::move(text)); }
  void Note(long line, std::string text) {
    state_.report.Add(state_.squish_file, line, std::move(text));
  }

  void DivisionMarker(const SquishLineOutcome& outcome) {
    const int used = run_.pass.DivisionsUsed;
    CheckDivisionOpened(state_, used);
    state_.area_file.push_back(
        {AreaFileLine::Kind::kDivision, used, std::string(outcome.division_entry), {}});
  }

  void DivisionMarkerIgnored() {
    const int used = run_.pass.DivisionsUsed;
    if (!state_.division_list_read) {
      Note("a division marker, but DIVISION.LST is missing or empty: the run ignores it");
    } else if (used + 1 > state_.division_lines) {
      Note("more %& markers than division lines: DIVISION.LST has " +
           Counted(state_.division_lines, "line", "lines") +
           " and earlier markers used them, so the run ignores this marker" +
           (used > 0
                ? " and the areas after it stay in the division of line " + std::to_string(used)
                : std::string()));
    } else {
      Note("line " + std::to_string(used + 1) +
           " of DIVISION.LST does not begin with MsgDivisionBegin, so the run ignores this marker "
           "and every later one");
    }
  }

  void LevelMarker(const std::string& line, const SquishLineOutcome& outcome) {
    const PassState& pass = run_.pass;
    if (pending_marker_ != 0) {
      Note(pending_marker_, "replaced by the level marker of line " + std::to_string(number_) +
                                " before an EchoArea line takes it: no effect");
    }
    const bool read = !outcome.number_too_large;
    pending_marker_ = number_;
    const std::string raise =
        "the run raises the next area by " + NumberInWords(pass.AreaLevelOffset);
    if (!read) {
      Note("the number is too large: the run leaves the level offset as it was");
    } else if (line.size() == kShortLevelMarker) {
      Note("a level marker of three characters: " + raise + " (to Sysop), not by " +
           Quoted(line.substr(2)) + "; write " + Quoted("%* " + line.substr(2)));
    } else if (line.size() == 2) {
      Note("a level marker without a number: " + raise + " (to Sysop)");
    } else if (!HasDigit(line.substr(2))) {
      Note("no number after %*: the offset is 0, so the marker has no effect");
    }
  }

  bool EchoArea(const std::string& line, const PassState& before, const EchoAreaReading& reading) {
    const AreaBlock& block = run_.area_block;
    const float offset = before.AreaLevelOffset;
    const float division_level = before.DivisionLevel;
    const bool in_division = before.DivisionOpen;
    const std::vector<Word> words = WordsOf(line);
    const std::string_view tag = Tag(line, words, block);
    if (!reading.path_has_end) {
      PathWithoutEnd(reading.path_without_end);
      return false;
    }
    Path(line, words, block);
    Renumbering(line, words, block);
    Origin(line, words, block);
    for (const Word& word : words) {
      if (word.text == "-0") {
        Note(
            "a passthru area (-0): Squish keeps no messages for it, yet the run writes a message "
            "area for it, with " +
            Quoted(block.PathLine));
      }
    }
    Duplicate(tag);

    if (block.AcsLine == "ACS ") {
      if (levelless_areas_ == 0) {
        first_levelless_ = number_;
        levelless_reason_ = in_division ? "its division and level marker add up to less than 1"
                                        : "it stands before the first division line";
      }
      ++levelless_areas_;
    }
    if (offset != 0 && division_level + offset > kHighestAreaLevel) {
      Note("the level marker of line " + std::to_string(pending_marker_) + " asks for level " +
           NumberInWords(division_level + offset) +
           ", but an area's own level stops at 11 (Sysop)");
    }
    pending_marker_ = 0;

    if (!run_.pass.GroupPrefix.empty() && state_.first_prefixed_desc.empty()) {
      state_.first_prefixed_desc = DescLine(block, run_.pass.GroupPrefix);
    }
    ++state_.echo_areas;
    std::string written;
    if (words.size() >= 2 && words[0].text.size() == kKeywordLength && words[1].text != tag) {
      written = std::string(words[1].text);
    }
    state_.area_file.push_back({AreaFileLine::Kind::kEchoArea, number_, block.TagLine, written});
    return true;
  }

  // The tag the run reads, without its separator.
  std::string_view Tag(std::string_view line, const std::vector<Word>& words,
                       const AreaBlock& block) {
    std::string_view tag = After(block.TagLine, 4);
    char separator = 0;
    if (!tag.empty() && IsSeparator(tag.back())) {
      separator = tag.back();
      tag.remove_suffix(1);
    }
    if (words.size() < 2) {
      Note("nothing follows " + Shown(words.front().text) +
           ": the area gets an empty tag and an empty path");
      return tag;
    }
    const Word& keyword = words[0];
    if (keyword.text.size() > kKeywordLength) {
      Note(Quoted(keyword.text) +
           " runs on past the keyword: the run takes its first eight characters as " +
           "EchoArea and reads the tag from column 11 as " + Quoted(tag));
      return tag;
    }
    const Word& meant = words[1];
    const std::string gap =
        GapInWords(line.substr(keyword.EndColumn(), meant.column - keyword.EndColumn() - 1));
    const std::string where = "the tag starts in column " + std::to_string(meant.column) +
                              ", not 11 (" + gap + " after " + Shown(keyword.text) + ")";
    if (meant.column < kTagColumn) {
      const std::string_view lost =
          meant.text.substr(0, std::min(kTagColumn - meant.column, meant.text.size()));
      Note(where + ": the run reads the tag from column 11 as " + Quoted(tag) + ", so " +
           Quoted(meant.text) + " loses " + Quoted(lost) + "; put two blanks after " +
           Shown(keyword.text));
    } else if (meant.column > kTagColumn) {
      Note(where +
           (tag.empty()
                ? ": column 11 holds a separator, so the run reads an empty tag (the Tag line is " +
                      Quoted(block.TagLine) + ")"
                : ": the run reads the tag from column 11 as " + Quoted(tag)) +
           "; put exactly two blanks after " + Shown(keyword.text));
    }
    if (separator != 0 && separator != ' ') {
      Note(SeparatorInWords(separator) +
           " follows the tag: the Tag and Desc lines end in it, and with -D only an echolist line "
           "with " +
           SeparatorInWords(separator) + " after " + Quoted(tag) + " can match");
    } else if (separator == 0 && !tag.empty()) {
      Note("nothing follows the tag " + Quoted(tag) +
           ": its Tag line ends without a separator, and with -D the area is never looked up");
    }
    return tag;
  }

  void PathWithoutEnd(const kaldra::PathWithoutEnd& stop) {
    const std::string_view path = stop.path;
    std::string screen = std::string(screen::kPathWithoutEnd) + std::string(path) +
                         Console::NumberText(stop.path_number);
    while (!screen.empty() && screen.back() == ' ') screen.pop_back();
    Note("the path " + Quoted(path) + " runs to the end of the line: the run stops here with " +
         Quoted(screen) +
         "; MSGAREA.PRO keeps only what comes before this line, without a closing MsgDivisionEnd" +
         (state_.switches.UseDescriptions ? ", and the description pass (-D) does not run" : "") +
         "; end the path with a blank or put an option after it");
    state_.stop_line = number_;
  }

  void Path(std::string_view line, const std::vector<Word>& words, const AreaBlock& block) {
    const std::string_view read = After(block.PathLine, 5);
    // The word after the tag's: the third, or the second when the keyword runs into the tag.
    const std::size_t path_word = words.front().text.size() > kKeywordLength ? 1 : 2;
    const Word* after_tag = words.size() > path_word ? &words[path_word] : nullptr;
    const std::size_t backslash = line.find('\\');
    if (backslash == std::string_view::npos) {
      if (read.empty()) {
        Note("no backslash and nothing after the tag: the run writes an empty path (\"Path \")");
      } else if (after_tag != nullptr && read == after_tag->text) {
        Note(
            "no backslash in the line: the run takes the path by the rule for Unix paths, the "
            "first word after the tag: " +
            Quoted(read));
      } else {
        Note(
            "no backslash in the line: the rule for Unix paths takes the first word after the tag "
            "it read as the path, " +
            Quoted(read) +
            (after_tag != nullptr ? ", not " + Quoted(after_tag->text) : std::string()));
      }
      return;
    }
    const Word* holder = WordAt(words, backslash);
    if (after_tag != nullptr && holder == after_tag) {
      if (read != holder->text) {
        Note("the path is taken from two characters before its first backslash: the run writes " +
             Quoted(block.PathLine) + ", not " + Quoted("Path " + std::string(holder->text)) +
             "; write the path with its drive letter");
      }
      return;
    }
    Note("the first backslash of the line, in column " + std::to_string(backslash + 1) +
         (holder != nullptr ? " inside " + Quoted(holder->text) : std::string()) +
         ", marks the path: the run writes " + Quoted(block.PathLine) +
         (after_tag != nullptr ? ", not the word after the tag, " + Quoted(after_tag->text)
                               : std::string()));
  }

  void Renumbering(std::string_view line, const std::vector<Word>& words, const AreaBlock& block) {
    const std::string_view renum = block.RenumLine;
    for (const Word& word : words) {
      if (word.text.starts_with("-$M") || word.text.starts_with("-$D")) {
        Note(Quoted(word.text) +
             " is not recognised (only -$m and -$d, in small letters, are): the renumbering line "
             "is " +
             Quoted(renum));
      }
    }
    const std::size_t m = line.find("-$m");
    const std::size_t d = line.find("-$d");
    if (m == std::string_view::npos && d == std::string_view::npos) {
      ++state_.areas_renum_from_settings;
      return;
    }
    const std::size_t used = m != std::string_view::npos ? m : d;
    const std::string option(line.substr(used, 3));
    const std::size_t value_start = renum.find(' ', 6) + 1;  // after "Renum Max " or "Renum Days "
    const std::string_view four = renum.substr(value_start);
    std::size_t digits = 0;
    while (used + 3 + digits < line.size() && line[used + 3 + digits] >= '0' &&
           line[used + 3 + digits] <= '9') {
      ++digits;
    }
    const std::string_view number = line.substr(used + 3, digits);
    const Word* holder = WordAt(words, used);
    const std::string_view rest = four.substr(std::min(digits, four.size()));
    if (holder == nullptr || holder->column != used + 1) {
      Note("the " + Quoted(option) +
           (holder != nullptr ? " inside " + Quoted(holder->text) : std::string()) +
           " counts as the renumbering option: the run writes " + Quoted(renum));
    } else if (digits == 0) {
      Note(Quoted(holder->text) + " has no number after " + option + ": the run writes " +
           Quoted(renum));
    } else if (digits > four.size()) {
      Note(Quoted(holder->text) + " has more than " + std::to_string(four.size()) +
           " digits: the run takes the four characters after " + option + " and writes " +
           Quoted(renum));
    } else if (std::any_of(rest.begin(), rest.end(), [](char c) { return c != ' '; })) {
      Note("the run takes the four characters after " + option + " whatever they are and writes " +
           Quoted(renum) + ", not " +
           Quoted(std::string(renum.substr(0, value_start)) + std::string(number)) +
           "; write the number with four digits (" + option + std::string(4 - digits, '0') +
           std::string(number) + ") or put the option last on the line");
    }
    if (m != std::string_view::npos && d != std::string_view::npos) {
      const Word* days = WordAt(words, d);
      Note(Quoted(days != nullptr ? days->text : "-$d") +
           " is not used: -$m on the same line wins");
    }
  }

  void Origin(std::string_view line, const std::vector<Word>& words, const AreaBlock& block) {
    for (const Word& word : words) {
      if (word.text.starts_with("-P")) {
        Note(Quoted(word.text) +
             " is not recognised (only -p, in small letters, is): the origin line is " +
             Quoted(block.OriginLine));
      }
    }
    const std::size_t option = line.find("-p");
    if (option == std::string_view::npos) {
      ++state_.areas_origin_from_settings;
      return;
    }
    const Word* holder = WordAt(words, option);
    if (holder != nullptr && holder->column != option + 1) {
      Note("the \"-p\" inside " + Quoted(holder->text) +
           " counts as the origin option: the run writes " + Quoted(block.OriginLine));
    } else if (holder != nullptr && holder->text.size() == 2) {
      Note("-p is followed by no address: the run writes " + Quoted(block.OriginLine));
    }
  }

  void Duplicate(std::string_view tag) {
    if (tag.empty()) return;
    const auto [seen, first] = tags_.try_emplace(ToCapitals(tag), number_, std::string(tag));
    if (first) return;
    Note(
        "the tag " + Quoted(tag) + " is also on line " + std::to_string(seen->second.first) +
        (seen->second.second != tag ? " (as " + Quoted(seen->second.second) + ")" : std::string()) +
        ": the run writes a second message area with it");
  }

  void NetArea(const std::string& line) {
    const std::string path_line = NetMailPathLine(line);
    const std::string_view read = After(path_line, 7);
    const std::vector<Word> words = WordsOf(line);
    if (words.size() < 3) {
      Note("no directory after the tag: the run writes " + Quoted(path_line));
    } else {
      const Word& directory = words[2];
      std::string_view meant = directory.text;
      if (meant.ends_with('\\')) meant.remove_suffix(1);
      if (read != meant) {
        std::vector<std::string> reasons;
        if (directory.column != kNetMailPathColumn) {
          reasons.push_back("the directory starts in column " + std::to_string(directory.column) +
                            ", not 20");
        }
        if (&directory != &words.back()) {
          reasons.push_back("more follows the directory");
        } else if (line.back() != '\\') {
          reasons.push_back("the line ends in " + Quoted(line.substr(line.size() - 1)) +
                            ", not in a closing backslash, and the run drops that last character");
        }
        std::string why;
        for (const std::string& reason : reasons) why += (why.empty() ? "" : "; ") + reason;
        Note("the run takes the path from column 20 up to the line's last character but one: " +
             Quoted(path_line) + ", not " + Quoted("Path   " + std::string(meant)) +
             (why.empty() ? "" : " (" + why + ")"));
      }
    }
    if (first_netmail_ != 0) {
      Note("another NetArea: the run writes a second NETMAIL block, like the one of line " +
           std::to_string(first_netmail_));
    } else {
      first_netmail_ = number_;
    }
    ++state_.netmail_areas;
    state_.area_file.push_back(
        {AreaFileLine::Kind::kNetMail, number_, std::string(kNetMailTagLine), {}});
  }

  void Ignored(const std::string& line) {
    if (line.starts_with("%&")) {
      DivisionMarkerIgnored();
      return;
    }
    std::size_t lead = 0;
    while (lead < line.size() && IsSeparator(line[lead])) ++lead;
    const std::string_view rest = std::string_view(line).substr(lead);
    const std::vector<Word> words = WordsOf(rest);
    if (words.empty()) return;
    if (lead > 0 &&
        (StartsWithInCapitals(rest, "ECHOAREA") || StartsWithInCapitals(rest, "NETAREA") ||
         rest.starts_with("%&") || rest.starts_with("%*"))) {
      Note(Quoted(words[0].text) + " stands after " +
           GapInWords(std::string_view(line).substr(0, lead)) +
           ": the run ignores the line, keywords and markers must start in column 1");
    }
    if (BeginsWithWord(rest, "INCLUDE")) {
      Note("Include: the run does not follow it, so the areas of " +
           (words.size() > 1 ? Quoted(words[1].text) : std::string("that file")) +
           " are not read; copy its EchoArea lines into this file");
    } else if (BeginsWithWord(rest, "LOCALAREA")) {
      Note(
          "LocalArea: the run writes message areas only for EchoArea and NetArea lines, so this "
          "area gets none");
    }
  }

  CheckState& state_;
  ReadTables& run_;
  SquishConfigReader reader_;
  long number_ = 0;
  long pending_marker_ = 0;  // a level marker no EchoArea line has taken yet
  long first_netmail_ = 0;
  long first_levelless_ = 0;
  long levelless_areas_ = 0;
  std::string levelless_reason_;
  // The tags read so far, in capitals: the line of the first and how it was written there.
  std::map<std::string, std::pair<long, std::string>> tags_;
};

}  // namespace

bool CheckSquishConfig(CheckState& state) {
  const std::string& name = state.run.settings.SquishConfigFile;
  state.squish_file = state.report.AddFile(name);
  const std::string not_found =
      ": the run shows " + std::string(screen::kSquishConfigMissing) +
      " and stops, and MSGAREA.PRO "
      "stays as it is";
  const std::optional<LoadedFile> loaded =
      LoadRequiredFile(state, state.squish_file, name, not_found);
  if (!loaded) return false;
  LineWalk walk(loaded->bytes, state.report, state.squish_file);
  SquishScan scan(state);
  std::string line;
  while (walk.Next(line)) {
    if (!scan.Line(line, walk.Number())) break;
  }
  scan.Finish();
  return true;
}

}  // namespace kaldra
