// The lines of Maximus' MSGAREA.PRO that a record gives: the block of an echo or local area, the
// NETMAIL block, and the access lines of an area's level.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "squish/area_record.h"

namespace kaldra {

class PrivilegeNames;
struct Settings;

// The ACS line and the three Override lines of an area block. They stand in tables made once
// for the whole process: every area points at its lines there instead of copying them.
struct AccessLines {
  std::string_view AcsLine;
  std::string_view EnterLine;
  std::string_view UploadLine;
  std::string_view ReplyLine;
};

// The access lines of every level for one table of names, made once for the whole process.
struct AccessLineTable;
const AccessLineTable& AccessLinesOf(const PrivilegeNames& names);

// Fills the ACS and the three Override lines for the area level: the area's own level, and
// that level raised by each of the three offsets of the settings (each level rounded and
// bounded as for PrivilegeNames::NameOf).
void BuildAccessLines(float area_level, const Settings& settings, const AccessLineTable& table,
                      AccessLines& lines);
void BuildAccessLines(float area_level, const Settings& settings, const PrivilegeNames& names,
                      AccessLines& lines);

// The lines of one area block, each a complete output line without its end. BuildAreaBlock
// rebuilds every line from the record, keeping the buffers so that an area costs no allocation.
struct AreaBlock : AccessLines {
  std::string MsgAreaLine;
  std::string TagLine;
  std::string PathLine;
  std::string StyleLine;
  std::string OriginLine;
  std::string RenumLine;
  // With both limits (read by words): the Renum Days line after the Renum Max one. Empty
  // otherwise, and then not written.
  std::string RenumDaysLine;
  // Read by words: the description written after the group prefix (the area's -$n text or its
  // tag). Empty in the default reading, where the Desc line repeats the Tag line's tag.
  std::string DescText;
  // The Style line holds the Style setting as it stands: an area whose record names no format
  // (every area of the default reading) keeps it from the area before; a record that names
  // one (read by words) rebuilds the line.
  bool style_is_setting = false;
  // What the access lines were made from (the table, the level and the three offsets): the
  // areas of a division share them, and their lines are looked up once.
  struct AccessKey {
    const void* table = nullptr;
    float level = std::numeric_limits<float>::quiet_NaN();
    float enter = 0;
    float upload = 0;
    float reply = 0;
  } access_key;
};

// What the lines of a block take from the run besides the record.
struct BlockContext {
  BlockContext(const Settings& settings_in, const PrivilegeNames& names,
               bool blank_after_tag_in = false)
      : settings(settings_in),
        access_lines(AccessLinesOf(names)),
        blank_after_tag(blank_after_tag_in) {}

  const Settings& settings;
  const AccessLineTable& access_lines;
  // Read by words on a DOS board: the Tag and Desc lines end in a blank, as the default reading
  // keeps the separator after the tag.
  bool blank_after_tag;

  // The Style line of an area of this format and kind (StyleLineFor), made once for the
  // settings' Style line as it stands.
  const std::string& StyleLine(MessageFormat format, bool local) const;

 private:
  struct MadeStyle {
    bool made = false;
    std::string from;  // the settings' Style line it was made from
    std::string line;
  };
  mutable std::array<MadeStyle, 4> styles_;
};

// The block of an area record: "MsgArea" and its number, "Tag" and the tag, the access lines
// of its level, "Path", the Style line (the setting, with the record's format and kind put in
// when it names them), "Origin" with its address twice and the board's name, and "Renum" with
// its limits (the Renum setting when it gives none).
void BuildAreaBlock(const AreaRecord& record, const BlockContext& context, AreaBlock& block);

// "MsgArea " and the last six digits of the area number, zero-padded.
void SetMsgAreaLine(std::string& line, long area_number);

// What the Desc line holds after the group prefix: the block's description, or the tag line
// from its fifth character with leading blanks removed (the tag and its separator).
std::string_view DescTextOf(const AreaBlock& block);
// The key of a Desc line, with the blank after it.
inline constexpr std::string_view kDescHead = "Desc ";
// A Desc line: "Desc ", the group prefix and the description.
std::string DescLineWith(std::string_view group_prefix, std::string_view description);
// The block's Desc line: "Desc ", the group prefix and the block's description.
std::string DescLine(const AreaBlock& block, std::string_view group_prefix);
// The characters before the description on a Desc line with this group prefix.
std::size_t DescPrefixSize(std::string_view group_prefix);

// An Origin line: "Origin ", the address, a blank, the address again, a blank and the board's
// name.
std::string OriginLineWith(std::string_view address, std::string_view bbs_name);

// What an area block's Path line holds after "Path ": the record's path.
std::string_view PathTextOf(std::string_view path_line);
// An area block's Path line with this path.
std::string PathLineWith(std::string_view path);

// Whether an ACS line names a level: without one, Maximus lets every caller in.
bool AcsLineNamesALevel(std::string_view acs_line);

// The name of a message base format as a Style line writes it.
std::string_view FormatWord(MessageFormat format);

// The Style line of an area: the Style setting with its message-base format word (Squish or
// *.MSG, any case) replaced by the area's, or the area's put after the key where the setting
// has none; "Local" in place of "Echo" for a local area. Without a Style setting: the format
// and Echo (or Local).
std::string StyleLineFor(const Settings& settings, MessageFormat format, bool local);

// The Tag line of every NETMAIL block.
inline constexpr std::string_view kNetMailTagLine = "Tag     NetMail";
// The NETMAIL block's Path line: "Path   " and the record's path.
std::string NetMailPathLine(const NetMailRecord& netmail);
// The NETMAIL block's Style line, for a Squish or a *.MSG base.
std::string NetMailStyleLine(MessageFormat format);

}  // namespace kaldra
