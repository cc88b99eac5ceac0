// The areas the word readings hold from the first pass's reading to its writing: they are
// placed in divisions, named and written only once the whole configuration is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "squish/area_record.h"

namespace kaldra {

// The records of the echo and local areas read, their texts copied into one store. A tag held
// already (in any case, without trailing blanks or tabs) is one area: it keeps its first place
// and the division marker before it, and takes everything else from the later line.
class HeldAreas {
 public:
  // `marker_division`: the DIVISION.LST entry the markers had opened (0: none).
  void Hold(const AreaRecord& record, int marker_division);

  std::size_t Count() const { return areas_.size(); }
  // The record, its views into this store (good while it is not changed).
  AreaRecord RecordOf(std::size_t index) const;
  int MarkerDivision(std::size_t index) const { return areas_[index].marker_division; }
  const std::string& TagKeyOf(std::size_t index) const { return keys_[index]; }
  // The group letter of the area's last -$g option; 0 when it has none.
  char Group(std::size_t index) const { return areas_[index].group; }

 private:
  struct Piece {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    bool found = false;
  };
  struct Held {
    Piece tag, path, max_messages, keep_days, origin_address, description;
    MessageFormat format = MessageFormat::kMsg;
    bool has_format = false;
    bool local = false;
    char group = 0;
    float level_offset = 0;
    float level = 0;
    int marker_division = 0;
  };
  Piece Keep(std::string_view text);
  std::string_view TextOf(const Piece& piece) const;

  std::string store_;
  std::vector<Held> areas_;
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::size_t> index_of_key_;
};

// A NetArea line read by words, its path copied: the NETMAIL blocks come first.
struct HeldNetMail {
  std::string path;
  MessageFormat format = MessageFormat::kMsg;
};

}  // namespace kaldra
