#include "squish/squish_config.h"

#include "base/text_rules.h"
#include "base/words.h"
#include "settings/control_file.h"
#include "settings/division_list.h"
#include "squish/division_block.h"
#include "squish/squish_words.h"
#include "textio/number_from_text.h"

namespace kaldra {
namespace {

// A level marker of two or three characters carries no number, not even "%*2": it lifts the
// next area to Sysop.
constexpr float kShortLevelMarkerOffset = 11;

}  // namespace

SquishLineKind KindOfSquishLine(std::string_view line, const DivisionList& divisions,
                                int divisions_used) {
  if (line.starts_with("%&") && IsDivisionEntry(divisions.Line(divisions_used + 1))) {
    return SquishLineKind::kDivisionMarker;
  }
  if (line.starts_with("%*")) return SquishLineKind::kLevelMarker;
  if (StartsWithInCapitals(line, "ECHOAREA")) return SquishLineKind::kEchoArea;
  if (StartsWithInCapitals(line, "NETAREA")) return SquishLineKind::kNetArea;
  return SquishLineKind::kIgnored;
}

std::optional<float> LevelMarkerOffset(std::string_view line) {
  if (line.size() <= kShortLevelMarker) return kShortLevelMarkerOffset;
  return TryNumberFromText(line.substr(2));
}

NetMailRecord ReadNetArea(std::string_view line) {
  // Column 20 up to the last character, which is the directory's closing backslash. A line
  // shorter than 20 characters gives an empty path, so the block is always whole.
  NetMailRecord netmail;
  if (line.size() > kNetMailPathColumn) {
    netmail.path = line.substr(kNetMailPathColumn - 1, line.size() - kNetMailPathColumn);
  }
  return netmail;
}

void SquishConfigReader::Start() {
  pass_->DivisionOpen = false;
  pass_->DivisionsUsed = 0;
}

void SquishConfigReader::OpenNextDivision(SquishLineOutcome& outcome) {
  pass_->DivisionsUsed += 1;
  outcome.division_entry = input_.divisions.Line(pass_->DivisionsUsed);
  outcome.closes_division = BeginDivision(outcome.division_entry, input_.settings, input_.names,
                                          input_.prefix_group_name, *pass_);
}

void SquishConfigReader::TakeLevelMarker(std::string_view marker, SquishLineOutcome& outcome) {
  if (const std::optional<float> offset = LevelMarkerOffset(marker)) {
    pass_->AreaLevelOffset = *offset;
  } else {
    outcome.number_too_large = true;
  }
}

SquishLineOutcome SquishConfigReader::Read(std::string_view line) {
  if (input_.mode.read_words) return ReadByWords(line);
  const SquishLineKind kind = KindOfSquishLine(line, input_.divisions, pass_->DivisionsUsed);
  if (kind == SquishLineKind::kEchoArea) {
    // Nearly every line: the reading is made in its place in the outcome, not moved there.
    return {.kind = kind, .echo_area = ReadEchoArea(line, *pass_)};
  }
  SquishLineOutcome outcome;
  outcome.kind = kind;
  switch (outcome.kind) {
    case SquishLineKind::kDivisionMarker:
      OpenNextDivision(outcome);
      break;
    case SquishLineKind::kLevelMarker:
      TakeLevelMarker(line, outcome);
      break;
    case SquishLineKind::kNetArea:
      outcome.netmail = ReadNetArea(line);
      break;
    case SquishLineKind::kEchoArea:
    case SquishLineKind::kIgnored:
    case SquishLineKind::kLocalArea:
    case SquishLineKind::kInclude:
      break;
  }
  return outcome;
}

SquishLineOutcome SquishConfigReader::ReadByWords(std::string_view line) {
  // One walk of the line's words, from its keyword on.
  WordsLine words(line);
  SquishLineOutcome outcome;
  switch (words.kind) {
    case WordsLineKind::kDivisionMarker:
      if (!IsDivisionEntry(input_.divisions.Line(pass_->DivisionsUsed + 1))) break;
      outcome.kind = SquishLineKind::kDivisionMarker;
      OpenNextDivision(outcome);
      break;
    case WordsLineKind::kLevelMarker:
      outcome.kind = SquishLineKind::kLevelMarker;
      TakeLevelMarker(line.substr(line.find("%*")), outcome);
      break;
    case WordsLineKind::kEchoArea:
    case WordsLineKind::kLocalArea: {
      // Nearly every line: the reading is made in its place in the outcome, not moved there.
      const bool local = words.kind == WordsLineKind::kLocalArea;
      outcome.kind = local ? SquishLineKind::kLocalArea : SquishLineKind::kEchoArea;
      ReadAreaByWords(words, local, input_.mode.unix_board, *pass_, outcome.echo_area);
      break;
    }
    case WordsLineKind::kNetArea: {
      outcome.kind = SquishLineKind::kNetArea;
      const AreaWords area = ReadAreaWords(words, input_.mode.unix_board);
      outcome.netmail.path = area.path;
      outcome.netmail.format = area.squish ? MessageFormat::kSquish : MessageFormat::kMsg;
      break;
    }
    case WordsLineKind::kInclude:
      outcome.kind = SquishLineKind::kInclude;
      outcome.include_file = IncludedFile(words);
      break;
    case WordsLineKind::kComment:
    case WordsLineKind::kOther:
      break;
  }
  return outcome;
}

}  // namespace kaldra
