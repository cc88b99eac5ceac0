/*
 * Builds the text lines of a message area's block from its record and the settings, into an
 * AreaBlock that is filled again for the next area. BuildAreaBlock renews the lines that depend on
 * the record and skips the access lines and the Style setting's line while the block already holds
 * them. Access lines are picked from tables made once, with a line for each kind and privilege
 * slot. Style lines come from StyleLineFor and are kept in the BlockContext until the Style
 * setting changes. The smaller functions make or take apart single lines.
 */
#include "maximus/area_block.h"

#include <vector>

#include "base/bytes.h"
#include "base/joined.h"
#include "base/text_rules.h"
#include "base/words.h"
#include "maximus/silt_rules.h"
#include "settings/control_file.h"
#include "settings/privilege_names.h"

namespace kaldra {

constexpr std::string_view kPathHead = "Path ";

// The access lines of every slot of a table of names, made once: each is a fixed text followed
// by a privilege name.
struct AccessLineTable {
  // The first index is the AccessKind, the second the slot of the privilege name.
  std::array<std::array<std::string, PrivilegeNames::kSlots>, 4> lines;
};

namespace {

// The order is that of kFixedParts below: kAcs is 0 and picks "ACS ". A new kind needs its text
// there and one more row in AccessLineTable.
enum AccessKind : std::size_t { kAcs, kEnter, kUpload, kReply };

AccessLineTable MakeAccessLines(const PrivilegeNames& names) {
  static constexpr std::string_view kFixedParts[] = {"ACS ", "Override MESSAGE Msg_Enter ",
                                                     "Override MESSAGE Msg_Upload ",
                                                     "Override MESSAGE Msg_Reply "};
  AccessLineTable table;
  for (std::size_t kind = 0; kind < table.lines.size(); ++kind) {
    for (std::size_t slot = 0; slot < PrivilegeNames::kSlots; ++slot) {
      table.lines[kind][slot].assign(kFixedParts[kind]).append(names.NameAt(slot));
    }
  }
  return table;
}

}  // namespace

// The lines of the built-in names, or of the empty table of names not yet filled.
const AccessLineTable& AccessLinesOf(const PrivilegeNames& names) {
  // Both tables live until the program ends, so BuildAreaBlock can tell them apart by address. Of
  // the caller's names only Filled() is asked; the lines are made from the tables built here.
  static const AccessLineTable filled = [] {
    PrivilegeNames built_in;
    built_in.Fill();
    return MakeAccessLines(built_in);
  }();
  static const AccessLineTable unfilled = MakeAccessLines(PrivilegeNames{});
  return names.Filled() ? filled : unfilled;
}

std::string_view FormatWord(MessageFormat format) {
  return format == MessageFormat::kSquish ? "Squish" : "*.MSG";
}

std::string PathLineWith(std::string_view path) { return Joined({kPathHead, path}); }

bool AcsLineNamesALevel(std::string_view acs_line) {
  // Only the length counts, not the word itself: "ACS " trims to 3 characters and names no level,
  // "ACS X" has 5 and does.
  return TrimSeparators(acs_line).size() > std::string_view("ACS").size();
}

namespace {

bool IsFormatWord(std::string_view word) {
  return IsWordInCapitals(word, "SQUISH") || IsWordInCapitals(word, "*.MSG") ||
         IsWordInCapitals(word, "FIDO") || IsWordInCapitals(word, "SDM");
}

void SetOriginLine(std::string& origin_line, std::string_view address, std::string_view bbs_name) {
  // "Origin ", the address, a blank, the address, a blank and the board's name, copied into
  // place: the line usually keeps its length from one area to the next, so nothing moves.
  constexpr std::string_view kHead = "Origin ";
  // The size must be the sum of the pieces put below, or the copying runs past the end or leaves
  // old bytes. With an address of 8 characters and a name of 5 it is 7 + 16 + 2 + 5 = 30.
  origin_line.resize(kHead.size() + 2 * address.size() + 2 + bbs_name.size());
  char* out = origin_line.data();
  const auto put = [&out](std::string_view piece) { out = CopyBytes(out, piece); };
  put(kHead);
  put(address);
  put(" ");
  put(address);
  put(" ");
  put(bbs_name);
}

// The tag line from its fifth character, leading blanks removed: the tag and its separator.
std::string_view TagOfTagLine(std::string_view tag_line) {
  // "Tag " takes four characters, so "Tag  ABC " gives "ABC " with its closing blank kept. A line
  // of four characters or fewer gives an empty tag.
  std::string_view tag = tag_line.size() > 4 ? tag_line.substr(4) : std::string_view{};
  while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
  return tag;
}

}  // namespace

void BuildAccessLines(float area_level, const Settings& settings, const PrivilegeNames& names,
                      AccessLines& lines) {
  BuildAccessLines(area_level, settings, AccessLinesOf(names), lines);
}

void BuildAccessLines(float area_level, const Settings& settings, const AccessLineTable& table,
                      AccessLines& lines) {
  lines.AcsLine = table.lines[kAcs][PrivilegeNames::SlotOf(area_level)];
  // Each override has its own offset from the area's level: at level 3 with O_Enter 2, the Enter
  // line is the one for level 5.
  lines.EnterLine = table.lines[kEnter][PrivilegeNames::SlotOf(area_level + settings.O_Enter)];
  lines.UploadLine = table.lines[kUpload][PrivilegeNames::SlotOf(area_level + settings.O_Upload)];
  lines.ReplyLine = table.lines[kReply][PrivilegeNames::SlotOf(area_level + settings.O_Reply)];
}

void SetMsgAreaLine(std::string& line, long area_number) {
  char text[] = "MsgArea 000000";
  // Six digits are kept, so that the loop cannot write over "MsgArea ": 1000005 gives 000005.
  long rest = area_number % 1000000;  // the counter only counts up: never negative
  // Starts at the last digit, just before the closing NUL, and goes left; zeros not reached stay.
  // 1234 gives "MsgArea 001234".
  for (std::size_t i = sizeof text - 2; rest != 0; --i) {
    text[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  line.assign(text, sizeof text - 1);
}

void BuildAreaBlock(const AreaRecord& record, const BlockContext& context, AreaBlock& block) {
  const Settings& settings = context.settings;
  // The key holds all that the access lines depend on, so areas of one level in a row skip the
  // lookup. A new input to BuildAccessLines must join both the test and the assignment below, or
  // old lines stay in the block.
  AreaBlock::AccessKey& key = block.access_key;
  // A NaN level is never equal to itself: its lines are looked up every time.
  if (record.level != key.level || key.table != &context.access_lines ||
      settings.O_Enter != key.enter || settings.O_Upload != key.upload ||
      settings.O_Reply != key.reply) {
    BuildAccessLines(record.level, settings, context.access_lines, block);
    key = {&context.access_lines, record.level, settings.O_Enter, settings.O_Upload,
           settings.O_Reply};
  }
  SetMsgAreaLine(block.MsgAreaLine, record.number);
  const std::string_view end = context.blank_after_tag ? " " : "";
  if (end.empty()) {
    AssignJoined(block.TagLine, "Tag ", record.tag);
  } else {
    block.TagLine.assign("Tag ").append(record.tag).append(end);
  }
  if (record.description) {
    block.DescText.assign(*record.description).append(end);
  } else if (!end.empty()) {
    // For the tag ABC without a description, DescText is "ABC " here; without the closing blank it
    // stays empty and DescTextOf takes ABC from the Tag line.
    block.DescText.assign(record.tag).append(end);
  } else {
    block.DescText.clear();  // the Desc line repeats the Tag line's tag
  }
  AssignJoined(block.PathLine, kPathHead, record.path);
  if (record.format) {
    block.StyleLine = context.StyleLine(*record.format, record.local);
    // Cleared so that the next area without a format copies the setting back over this line.
    block.style_is_setting = false;
  } else if (!block.style_is_setting) {
    // Copied once for a run of areas without a format. The flag does not look at the setting's
    // text, so Style must stay the same while a block is in use.
    block.StyleLine = settings.Style;
    block.style_is_setting = true;
  }
  SetOriginLine(block.OriginLine,
                record.origin_address ? *record.origin_address : std::string_view(settings.Address),
                settings.BBS_Name);
  // Both limits, as Squish keeps them: a Renum Max line and a Renum Days line after it.
  if (record.max_messages) {
    AssignJoined(block.RenumLine, "Renum Max ", *record.max_messages);
    if (record.keep_days) {
      AssignJoined(block.RenumDaysLine, "Renum Days ", *record.keep_days);
    } else {
      // The block still holds the previous area's lines: without this its Renum Days line would
      // pass to this area.
      block.RenumDaysLine.clear();
    }
  } else {
    // A single limit goes into RenumLine: 30 days and no maximum give "Renum Days 30" and an empty
    // RenumDaysLine. With neither, the Renum setting stands as written.
    if (record.keep_days) {
      AssignJoined(block.RenumLine, "Renum Days ", *record.keep_days);
    } else {
      block.RenumLine.assign(settings.Renum);
    }
    block.RenumDaysLine.clear();
  }
}

std::string_view DescTextOf(const AreaBlock& block) {
  // An empty DescText stands for the tag. The view leads into the block and is good until the
  // block is built again.
  return block.DescText.empty() ? TagOfTagLine(block.TagLine) : std::string_view(block.DescText);
}

std::string DescLineWith(std::string_view group_prefix, std::string_view description) {
  return Joined({kDescHead, group_prefix, description});
}

std::string DescLine(const AreaBlock& block, std::string_view group_prefix) {
  return DescLineWith(group_prefix, DescTextOf(block));
}

std::string OriginLineWith(std::string_view address, std::string_view bbs_name) {
  std::string line;
  SetOriginLine(line, address, bbs_name);
  return line;
}

std::string_view PathTextOf(std::string_view path_line) {
  // The line must have at least the five characters of "Path ", since substr throws on a shorter
  // one. What they are is not checked.
  return path_line.substr(kPathHead.size());
}

std::size_t DescPrefixSize(std::string_view group_prefix) {
  // Where the description starts in a line made by DescLineWith: a prefix of 4 characters puts it
  // at index 9.
  return kDescHead.size() + group_prefix.size();
}

const std::string& BlockContext::StyleLine(MessageFormat format, bool local) const {
  // Four places: Squish echo 0, Squish local 1, *.MSG echo 2, *.MSG local 3.
  MadeStyle& style =
      styles_[(format == MessageFormat::kSquish ? 0 : 2) + static_cast<std::size_t>(local)];
  // The made flag tells a place never filled from one filled out of an empty Style setting.
  if (!style.made || style.from != settings.Style) {
    style.line = StyleLineFor(settings, format, local);
    style.from = settings.Style;
    style.made = true;
  }
  return style.line;
}

std::string StyleLineFor(const Settings& settings, MessageFormat message_format, bool local) {
  const std::string_view format = FormatWord(message_format);
  const std::string_view kind = local ? "Local" : "Echo";
  if (IsUnset(settings.Style)) {
    std::string line = "Style ";
    line.append(format).append(" ").append(kind);
    return line;
  }
  std::string line = settings.Style;
  std::vector<Word> words = WordsOf(line);
  bool has_format = false;
  // Word 0 is the key, so the search starts at 1.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!IsFormatWord(words[i].text)) continue;
    // Columns count from 1, string positions from 0: in "Style *.MSG Echo" the format is at column
    // 7, position 6. The change can shift the later columns, so the loop ends here and the words
    // are read again below.
    line.replace(words[i].column - 1, words[i].text.size(), format);
    has_format = true;
    break;
  }
  if (!has_format) {
    // The format goes right after the key, "Style Echo" becoming "Style Squish Echo"; a line
    // without words gets it at the front.
    const std::size_t after_key = words.empty() ? 0 : words[0].EndColumn();
    line.insert(after_key, Joined({" ", format}));
  }
  if (local) {
    // SILT adds up the kinds a line names, and Local adds nothing: an Echo or EchoMail left
    // beside it would make the area an echo one.
    words = WordsOf(line);
    bool has_kind = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::string_view word = words[i].text;
      const SiltAreaKind named = SiltAreaKindOf(word);
      if (named == SiltAreaKind::kEcho) {
        line.replace(words[i].column - 1, word.size(), "Local");
        has_kind = true;
        break;
      }
      // The loop goes on, since an echo word may still follow Local and has to be replaced.
      if (named == SiltAreaKind::kLocal) has_kind = true;
    }
    if (!has_kind) line.append(" Local");
  }
  return line;
}

std::string NetMailStyleLine(MessageFormat format) {
  std::string line = "Style           Net RealName HiBit Pvt ";
  line.append(FormatWord(format));
  return line;
}

std::string NetMailPathLine(const NetMailRecord& netmail) {
  std::string line = "Path   ";
  line.append(netmail.path);
  return line;
}

}  // namespace kaldra
