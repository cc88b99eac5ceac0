#include <string>

#include "console/console.h"
#include "run.h"
#include "settings/settings.h"
#include "textio/text_rules.h"

namespace kaldra {

const char* const kHelpLines[11] = {
    "Conmutadores soportados.",
    "",
    "-I  A\xA4" "ade al comienzo de la denominaci\xA2" "n el nombre del grupo",
    "    por defecto no lo pone.",
    "",
    "-D  Toma las denominacions del fichero definido en Fido_Path",
    "    por defecto pone el TAG del \xA0" "rea como denominaci\xA2" "n",
    "",
    "-F  Crea un  fichero al estilo BACKBONE.NA con los mismos da-",
    "    tos utilizados para al crear el MSGAREA, llamado TITULOS.NA",
    "    Por defecto no lo genera.",
};

bool IsUnset(std::string_view value) {
  for (const char c : value) {
    if (c != ' ') return false;
  }
  return true;
}

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.push_back(' ');
    tail += argv[i];
  }
  return tail;
}

Request ParseSwitches(std::string_view command_tail, Switches& switches) {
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

void ShowHelp(Run& run) {
  for (const char* line : kHelpLines) run.console.WriteLine(line);
  throw ProgramEnd{0};
}

}  // namespace kaldra
