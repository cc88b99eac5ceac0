/*
 * Foretells how SILT will read the area blocks and division lines of the run, and reports the
 * trouble at the input line that causes it. CheckAreasForCompiler passes each part to a
 * CompilerCheck, which gathers most problems in a map keyed by place and kind, so a setting shared
 * by many areas gives one finding with a count. Those findings reach the report only through
 * Finish, which therefore has to come after the last area. CheckDivisionForCompiler keeps no such
 * state: it looks at one line of the list and reports at once.
 */
#include "check/compiler_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/text_rules.h"
#include "check/area_parts.h"
#include "check/check_state.h"
#include "check/control_file_check.h"
#include "check/division_list_check.h"
#include "check/echolist_check.h"
#include "check/squish_config_check.h"
#include "maximus/area_block.h"
#include "maximus/silt_rules.h"

namespace kaldra {
namespace {

// What goes wrong with one line of one block, and where it comes from.
struct Problem {
  Place where;
  int kind = 0;
  // Orders by place and then by kind, so Finish reports in the order of files and lines. Two
  // problems equal in both are one entry of the map, whatever their texts say.
  bool operator<(const Problem& other) const {
    return where != other.where ? where < other.where : kind < other.kind;
  }
};

class CompilerCheck {
 public:
  CompilerCheck(CheckState& state, const ControlFileFacts& control)
      : state_(state), control_(control) {}

  // An area's block, with the Desc line it ends with.
  void Area(const AreaFileLine& item, const AreaDesc& desc) {
    const QuotedBlock& block = item.block;
    const Place style_from = control_.KeyLine(ControlKey::kStyle);
    Line(block.TagLine, item.where);
    Line(desc.line, DescPart(item, desc));
    Line(block.PathLine, item.where);
    // A comment at the end of a setting's line is most likely meant as one.
    Line(block.StyleLine, style_from, Severity::kNote);
    Line(block.OriginLine, OriginPart(item));
    // A comment in the control file's own Renum line weighs as little as one in the Style line; a
    // renumbering line that comes from elsewhere gets a warning.
    Line(block.RenumLine, item.renum_from,
         item.renum_from.file == control_.file ? Severity::kNote : Severity::kWarning);
    if (!block.RenumDaysLine.empty()) Line(block.RenumDaysLine, item.renum_from);
    Origin(item);
    Renum(item);
    // An unset Style line is passed over here, since CheckSettingsInUse has a finding of its own
    // for a missing one.
    if (!StyleNamesAreaKind(block.StyleLine) && !IsUnset(block.StyleLine)) {
      Add({style_from, kLocal}, Severity::kError,
          "the Style line " + Quoted(block.StyleLine) +
              " names no kind of area (Echo, Net, Conf or Local): Maximus' compiler (SILT) makes "
              "the area a local one, which the tosser never sees");
    }
    // Told once for the whole check, at the first area with such a path. It bypasses Add, so it
    // carries no count of areas.
    if (!state_.mode.unix_board && !unix_path_noted_ &&
        PathTextOf(block.PathLine).starts_with('/')) {
      unix_path_noted_ = true;
      state_.report.Add(
          item.where.file, item.where.line, Severity::kWarning,
          "the path " + Quoted(PathTextOf(block.PathLine)) +
              " is a Unix path: on a Unix board run kaldra with --unix (or Unix_Board Yes in "
              "KALDRA.CTL); without it MSGAREA.PRO gets CR LF line ends, and Maximus for Unix "
              "(SILT) keeps the CR in the last word of every line (\"Style ... Echo\\r\" is "
              "unknown, every path ends in a CR)");
    }
  }

  void NetMail(const AreaFileLine& item) { Line(item.block.PathLine, item.where); }

  void Finish() {
    // The text and severity are those of the first area that met the problem, so a quoted line may
    // differ in detail from the lines of the other areas counted.
    for (const auto& [problem, found] : problems_) {
      std::string text = found.text;
      if (found.areas > 1) text += " (in the blocks of " + std::to_string(found.areas) + " areas)";
      state_.report.Add(problem.where.file, problem.where.line, found.severity, std::move(text));
    }
  }

 private:
  enum Kind { kLong = 1, kComment, kOrigin, kRenum, kLocal };

  struct Found {
    Severity severity;
    std::string text;
    long areas = 0;
  };

  // The line the description's trouble comes from: the division line for the prefix, else the
  // description's own.
  static Place DescPart(const AreaFileLine& item, const AreaDesc& desc) {
    const std::size_t key = kDescHead.size();
    const std::string_view head = desc.line.substr(key, desc.prefix - key);
    if (item.division.line != 0 && (SiltCommentStart(head) || head.size() > 60)) {
      return item.division;
    }
    return desc.from;
  }

  // The line the origin's trouble comes from: the BBS_Name line for the name at its end, else
  // where the address comes from.
  Place OriginPart(const AreaFileLine& item) const {
    const std::string& name = control_.settings.BBS_Name;
    const std::string_view line = item.block.OriginLine;
    // The name is taken to be the tail of the line: with a line of 50 characters and a name of 20
    // it starts at 30, so a comment sign at 34 is blamed on BBS_Name and one at 12 on the address.
    // The std::min keeps the unsigned subtraction from wrapping when the name is longer than the
    // line.
    const std::size_t name_start = line.size() - std::min(line.size(), name.size());
    const std::optional<std::size_t> trouble = SiltCommentStart(line);
    // Without a comment sign only the length can be the trouble, and the name is blamed when it
    // makes up at least half of the line.
    const bool in_name = trouble ? *trouble >= name_start : name.size() >= line.size() / 2;
    return in_name ? control_.KeyLine(ControlKey::kBBS_Name) : item.origin_address_from;
  }

  void Add(const Problem& problem, Severity severity, std::string text) {
    // try_emplace leaves an existing entry alone, so a later problem with the same key only raises
    // the count; its text and severity are dropped.
    auto [found, first] = problems_.try_emplace(problem, Found{severity, std::move(text)});
    ++found->second.areas;
  }

  // `cut_severity`: how much a comment that cuts the line weighs.
  void Line(std::string_view line, Place from, Severity cut_severity = Severity::kWarning) {
    // The two tests are independent: a line can be both read in pieces and cut at a comment, and
    // then gives two findings of different kinds.
    if (const std::string_view piece = SiltSecondPiece(line); !piece.empty()) {
      Add({from, kLong}, Severity::kError,
          "the run writes " + Quoted(line, 40) + ", a line of " + std::to_string(line.size()) +
              " bytes, inside an area block: Maximus' compiler (SILT) reads such lines in pieces "
              "of " +
              std::to_string(kSiltLinePiece) + " bytes, and takes " + Quoted(piece, 40) +
              " as an unknown statement of its own");
    }
    if (const std::optional<std::size_t> comment = SiltCommentStart(line)) {
      // The cut is the index of the comment sign, so the part before it is what SILT keeps: with a
      // cut of 7, "Desc 50% off" leaves "Desc 50".
      const std::size_t cut = *comment;
      Add({from, kComment}, cut_severity,
          "the run writes " + Quoted(line) +
              " inside an area block, where Maximus' compiler "
              "(SILT) takes the " +
              Quoted(line.substr(cut, 1)) + " as the start of a comment and keeps only " +
              Quoted(line.substr(0, cut)));
    }
  }

  void Origin(const AreaFileLine& item) {
    if (item.origin_noted) return;
    const Place from = item.origin_address_from;
    // Without an Address line the control file's own finding says what the origins lack.
    if (from.file == control_.file && IsUnset(control_.settings.Address)) return;
    if (OriginStartsWithAddress(item.block.OriginLine)) return;
    Add({from, kOrigin}, Severity::kWarning,
        "the run writes " + Quoted(item.block.OriginLine) +
            ", and Maximus' compiler (SILT) warns that the first word after Origin must be a "
            "network address");
  }

  void Renum(const AreaFileLine& item) {
    if (item.renum_noted) return;
    const std::string_view line = item.block.RenumLine;
    const std::optional<std::string> read = SiltPartOfLongRenum(line);
    if (!read) return;
    Add({item.renum_from, kRenum}, Severity::kNote,
        "the run writes " + Quoted(line) + ": Maximus' compiler (SILT) reads only " +
            Quoted(*read) + " of it and ignores the rest");
  }

  CheckState& state_;
  const ControlFileFacts& control_;
  std::map<Problem, Found> problems_;
  bool unix_path_noted_ = false;
};

}  // namespace

void CheckDivisionForCompiler(CheckState& state, const DivisionListFacts& divisions,
                              int entry_number) {
  const SiltDivision division = SiltDivisionOf(divisions.list.Line(entry_number));
  const auto add = [&](Severity severity, std::string text) {
    state.report.Add(divisions.file, entry_number, severity, std::move(text));
  };
  if (SiltRefusesDivisionName(division.name)) {
    add(Severity::kError, "the division name " + Quoted(division.name) +
                              " holds a \".\": Maximus' compiler (SILT) refuses it (an invalid "
                              "character in a division name)");
  }
  // The display file and description come after the access level, so without a level there is
  // nothing more to judge. A refused name does not stop the check, and one line can give both
  // errors.
  if (division.access.empty()) {
    add(Severity::kError,
        "no access level after the division name: Maximus' compiler (SILT) stores the division "
        "with an empty one, and nobody sees it");
    return;
  }
  if (division.display_file.empty() || ReadsAsDisplayFile(division.display_file)) return;
  add(Severity::kWarning,
      "Maximus' compiler (SILT) takes the word after the access level, " +
          Quoted(division.display_file) + ", as the division's display file, and " +
          (division.description.empty() ? std::string("nothing") : Quoted(division.description)) +
          " as its description; put a \".\" there for a division without a display file");
}

void CheckAreasForCompiler(CheckState& state, const ControlFileFacts& control,
                           const SquishConfigFacts& squish, const EcholistFacts& echolist) {
  CompilerCheck check(state, control);
  // The descriptions found come in the order of the parts.
  auto found = echolist.descriptions.begin();
  std::uint32_t part = 0;
  for (const AreaFileLine& item : squish.parts) {
    AreaDesc desc = item.Desc();
    if (found != echolist.descriptions.end() && found->part == part) desc = (found++)->desc;
    // Counts parts of every kind, as `found->part` is compared with the position in the whole
    // list; counting only echo areas would shift the descriptions.
    ++part;
    if (item.kind == AreaFileLine::Kind::kEchoArea) check.Area(item, desc);
    if (item.kind == AreaFileLine::Kind::kNetMail) check.NetMail(item);
  }
  check.Finish();
}

}  // namespace kaldra
