/*
 * Reads the single-letter switches out of the command tail and shows the help. Switches are found
 * anywhere in the tail, in any case, and are only turned on here, never off.
 */
#include "settings/switches.h"

#include "base/failure.h"
#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "console/console.h"

namespace kaldra {

Request ParseSwitches(std::string_view command_tail, Switches& switches) {
  // The length 2 is needed: without it the text would end at its leading null and hold nothing.
  const std::size_t end = command_tail.find_first_of(std::string_view("\0\r", 2));
  std::string_view tail = command_tail.substr(0, end);
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  const std::string capitals = ToCapitals(tail);
  const auto contains = [&](std::string_view needle) {
    return capitals.find(needle) != std::string::npos;
  };
  if (contains("-I")) switches.PrefixGroupName = true;
  if (contains("-D")) switches.UseDescriptions = true;
  if (contains("-F")) switches.WriteTitleList = true;
  return contains("?") ? Request::kHelp : Request::kRun;
}

void ShowHelp(Console& console) {
  for (const std::string_view line : screen::kHelpLines) console.WriteLine(line);
  // Thrown, not returned, so no caller runs on after the help.
  throw ProgramEnd{0};
}

}  // namespace kaldra
