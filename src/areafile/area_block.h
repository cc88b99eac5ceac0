// The stored lines of one echo area block.
#pragma once

#include <string>

#include "settings/privilege_names.h"

namespace kaldra {

// The lines of one echo area block, each a complete output line without its end; the access
// lines come from AccessLines. Not cleared between areas: the Style line is set once, and every
// other line is rebuilt from each EchoArea line.
struct AreaBlock : AccessLines {
  std::string MsgAreaLine;
  std::string TagLine;
  std::string PathLine;
  std::string StyleLine;
  std::string OriginLine;
  std::string RenumLine;
  // Read by words, an area with both -$m and -$d: the Renum Days line after the Renum Max one.
  // Empty otherwise, and then not written.
  std::string RenumDaysLine;
  // Read by words: the description written after the group prefix (the area's -$n text or its
  // tag). Empty in the default reading, where the Desc line repeats the Tag line's tag.
  std::string DescText;
};

struct Settings;
// Gives the block the Style line of the settings, which every echo area block then carries.
void SetStyleLine(const Settings& settings, AreaBlock& block);

}  // namespace kaldra
