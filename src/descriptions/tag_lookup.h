// The lookup of an area's tag in the description table, and the rewrite of its description.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "maximus/area_file_lines.h"

namespace kaldra {

class DescriptionTable;
class FileSteps;
class InputTextFile;
class OutputTextFile;

// The number of the entry whose first characters are the key; when several are, the one that
// sorts first. The table must be sorted.
std::optional<int> FindDescription(const DescriptionTable& table, std::string_view key);
// The same, by a binary search over the sorted entries, whatever the key and whether or not
// the table is indexed (FindDescription takes the index for the keys of Tag lines).
std::optional<int> SearchDescription(const DescriptionTable& table, std::string_view key);

// The description text of a matching entry, taken from position `separator_position` of the entry
// (four characters after the end of the key); none when nothing above blank stands from there on.
std::optional<std::string_view> DescriptionTextOf(std::string_view entry,
                                                  std::size_t separator_position);

// The description a Tag line gets from the table: its key, and the text of the entry it finds;
// no text when the line has no key, no entry matches or the entry has no text.
struct FoundDescription {
  SearchKey key;
  std::optional<std::string_view> text;  // a part of the table's entry
};
FoundDescription DescriptionFor(std::string_view tag_line, const DescriptionTable& table);

// The files the rewrite of a Tag line reads and writes.
struct RewriteFiles {
  InputTextFile& area_file_in;
  OutputTextFile& definition_file;
  OutputTextFile* title_list;  // with -F
  std::string& next_line;      // room for the line after a Tag line when it is copied
};

// Writes the Tag line and the line after it to MSGAREA.DEF: a new description line ("Desc ",
// the group prefix and the text) when the tag is found, else the area file's own line; with -F
// also the area's title line.
void RewriteTagLine(FileSteps& steps, const RewriteFiles& files, const std::string& tag_line,
                    const DescriptionTable& table, std::string_view group_prefix);

}  // namespace kaldra
