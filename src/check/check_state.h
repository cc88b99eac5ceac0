// What one check has learned so far, shared by the checks of the files.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <deque>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/input_file.h"
#include "check/report.h"
#include "check/text_arena.h"
#include "descriptions/description_table.h"
#include "descriptions/echolist_words.h"
#include "maximus/area_block.h"
#include "platform/file_system.h"
#include "settings/board_mode.h"
#include "settings/division_list.h"
#include "settings/privilege_names.h"
#include "settings/settings.h"
#include "squish/pass_state.h"

namespace kaldra {

// A line of a checked file (line 0: the file as a whole, for a setting it lacks).
struct Place {
  FileId file = 0;
  long line = 0;
  auto operator<=>(const Place&) const = default;
};

// The lines of an area's block that the check quotes and weighs, as the first pass writes them,
// kept in the check's TextArena.
struct QuotedBlock {
  std::string_view TagLine;
  std::string_view PathLine;
  std::string_view StyleLine;
  std::string_view OriginLine;
  std::string_view RenumLine;
  std::string_view RenumDaysLine;  // empty when the block has none

  QuotedBlock() = default;
  QuotedBlock(const AreaBlock& block, TextArena& texts)
      : TagLine(texts.Keep(block.TagLine)),
        PathLine(texts.Keep(block.PathLine)),
        StyleLine(texts.KeepShared(block.StyleLine)),
        OriginLine(texts.KeepShared(block.OriginLine)),
        RenumLine(texts.KeepShared(block.RenumLine)),
        RenumDaysLine(texts.KeepShared(block.RenumDaysLine)) {}
};

// A part of the area file, in the order the first pass writes them: a division line, the block
// of an echo or local area, or a NETMAIL block. Its texts are kept in the check's TextArena, so
// that a board of many areas takes little room.
struct AreaFileLine {
  enum class Kind : std::uint8_t { kDivision, kEchoArea, kNetMail };
  Kind kind = Kind::kEchoArea;
  // A finding about the line already says what the board's compiler makes of these lines.
  bool origin_noted = false;
  bool renum_noted = false;
  std::uint32_t desc_prefix = 0;  // characters before the description: "Desc " and the prefix
  std::uint32_t read_order = 0;   // its place among the parts as the configuration gives them
  Place where;            // the DIVISION.LST line of a division, else the configuration's line
  std::string_view text;  // the division line or the Tag line
  std::string_view
      tag_as_written;  // an echo area's tag as the line writes it, when the run reads another
  // An echo or local area: its block as the first pass writes it, the Desc line the run ends
  // with, and the lines its parts come from. A NETMAIL block: its Path and Style lines.
  QuotedBlock block;
  std::string_view desc_line;
  Place desc_from;            // the description
  Place division;             // the division line, which gives the prefix (line 0: none)
  Place origin_address_from;  // -p, or the Address line
  Place renum_from;           // -$m or -$d, or the Renum line
  Place placed_by;            // read by words: the Area_Division line that places it (0: none)
};

// The parts of the area file as the check keeps them: a deque in room of its own, let go to the
// system at once when the parts have told what they tell (a board of many areas fills tens of
// megabytes with them, which the run in memory then needs).
class AreaParts {
 public:
  using List = std::pmr::deque<AreaFileLine>;
  AreaParts() { list_.emplace(&room_); }
  AreaParts(const AreaParts&) = delete;
  AreaParts& operator=(const AreaParts&) = delete;

  List::iterator begin() { return list_->begin(); }
  List::iterator end() { return list_->end(); }
  List::const_iterator begin() const { return list_->begin(); }
  List::const_iterator end() const { return list_->end(); }
  std::size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  AreaFileLine& back() { return list_->back(); }
  void push_back(const AreaFileLine& part) { list_->push_back(part); }
  void pop_back() { list_->pop_back(); }
  // Lets every part and the room they took go.
  void Release() {
    list_.reset();
    room_.release();
    list_.emplace(&room_);
  }

 private:
  std::pmr::monotonic_buffer_resource room_;
  std::optional<List> list_;
};

// What the run will have read, built by the program's own reading rules from the files the
// check loads: the settings, the division list, the first pass's state and block, the echolist.
struct ReadTables {
  Settings settings;
  PrivilegeNames privilege_names;
  DivisionList division_list;
  PassState pass;
  DescriptionTable description_table;
  EcholistTable echolist_by_words;
};

struct CheckState {
  CheckState(const Switches& switches_in, FileSystem& files_in);

  Switches switches;
  FileSystem& files;
  const CheckMachine* machine = nullptr;
  BoardMode mode;
  std::optional<bool> unix_from_command_line;   // --unix, --no-unix
  std::optional<bool> words_from_command_line;  // --words, --no-words
  Report report;
  ReadTables run;
  bool required_file_missing = false;
  // Every file read, as it was read, for the run in memory.
  std::vector<FileCopy> copies;

  // KALDRA.CTL: the name it is opened by, and the line that gave each key last (0: none).
  std::string control_name;
  FileId control_file = 0;
  std::array<long, kControlKeys> key_lines{};
  // The line of each Area_Division rule of the settings, in order.
  std::vector<long> division_rule_lines;

  // DIVISION.LST.
  std::string division_name{kDivisionListName};
  FileId division_file = 0;
  bool division_list_read = false;  // it exists and holds a line
  int division_lines = 0;           // lines the run stores, at most 50
  int usable_divisions = 0;         // lines from the first on that can open a division

  // The Squish configuration and what it includes.
  std::string squish_name;
  FileId squish_file = 0;
  AreaParts area_file;
  TextArena texts;  // the texts of its parts
  long echo_areas = 0;
  long local_areas = 0;
  long netmail_areas = 0;
  long passthru_areas = 0;              // read by words: -0 areas, which get no block
  long lines_left_out = 0;              // read by words: lines and options the run leaves out
  long areas_origin_from_settings = 0;  // no "-p": the origin line is built from Address
  long areas_renum_from_settings = 0;   // no "-$m" or "-$d": the Renum line is used
  std::string first_prefixed_desc;      // the first Desc line with a division name (-I)
  std::optional<Place> stop;            // the run stops at this line (a path without an end)
  bool first_pass_writes = false;       // the run gets as far as writing MSGAREA.PRO
  // Read by words: the divisions that get areas, and the DIVISION.LST lines of those that get
  // none.
  int divisions_placed = 0;
  std::vector<long> divisions_unplaced;

  // The echolist, with -D.
  FileId echolist_file = 0;
  bool echolist_read = false;
  long descriptions_found = 0;

  // The name a file of the board is opened by: the run's own (InputNameOf).
  std::string InputName(const std::string& name) const;
  // Loads a file and keeps its copy for the run in memory.
  LoadedFile Load(const std::string& name);
  // Keeps a copy of a file for the run in memory only.
  void CopyForTheRun(const std::string& name);
};

// Loads a file the run cannot do without. When it is missing, unreadable or empty, reports
// what the run will then do (`consequence`, from its colon on), marks the check as missing a
// required file and gives nothing.
std::optional<LoadedFile> LoadRequiredFile(CheckState& state, FileId file, const std::string& name,
                                           const std::string& consequence);

}  // namespace kaldra
