// A Squish configuration read by words, as the tosser reads it: the keyword is the first word
// in any case, the tag and the path the words after it, options the words that start with "-".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldra {

struct Settings;

// An EchoArea, LocalArea or NetArea line, read by words.
struct AreaWords {
  std::string_view tag;              // empty: the line has none
  std::string_view path;             // empty: the line has none
  bool squish = false;               // a word starts with "-$": a Squish message base, else *.MSG
  bool passthru = false;             // -0: no message base at all
  std::optional<std::string> renum;  // "Renum Max N" (-$mN) or "Renum Days N" (-$dN)
  std::string_view origin_address;   // after -p; empty when the line has no -p
  std::optional<std::string> description;  // -$n"text" or -$ntext
  std::vector<std::string_view> dropped;   // options left out: a -$m, -$d or -p without its value
};

AreaWords ReadAreaWords(std::string_view line);

// The kinds of line a configuration read by words has for the first pass.
enum class WordsLineKind {
  kComment,  // empty, or the first word starts with ";"
  kDivisionMarker,
  kLevelMarker,
  kEchoArea,
  kLocalArea,
  kNetArea,
  kInclude,
  kOther,  // every other keyword: BadArea, DupeArea, Address, ...
};
WordsLineKind KindOfWordsLine(std::string_view line);

// The file an Include line names (its second word, quotes removed); empty when none.
std::string IncludedFile(std::string_view line);

// The Style line of an area: the Style setting with its message-base format word (Squish or
// *.MSG, any case) replaced by the area's, or the area's put after the key where the setting
// has none; "Local" in place of "Echo" for a local area. Without a Style setting: the format
// and Echo (or Local).
std::string StyleLineFor(const Settings& settings, bool squish, bool local);

// The NETMAIL block's Style line, for a NetArea line with or without a Squish base.
std::string NetMailStyleLine(bool squish);

// The NETMAIL block's Path line for a NetArea line read by words: its path, without a closing
// backslash or slash.
std::string NetMailPathLineOfWords(std::string_view path);

}  // namespace kaldra
