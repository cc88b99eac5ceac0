#include "platform/builtin_command_processor.h"

#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/posix_files.h"
#include "textio/text_rules.h"

namespace kaldra::platform {
namespace {

std::vector<std::string_view> Words(std::string_view command) {
  std::vector<std::string_view> words;
  std::size_t position = 0;
  while (position < command.size()) {
    while (position < command.size() && IsSeparator(command[position])) ++position;
    const std::size_t start = position;
    while (position < command.size() && !IsSeparator(command[position])) ++position;
    if (position > start) words.push_back(command.substr(start, position - start));
  }
  return words;
}

bool IsRenameKeyword(std::string_view word) {
  const std::string keyword = ToCapitals(word);
  return keyword == "REN" || keyword == "RENAME";
}

}  // namespace

void BuiltinCommandProcessor::RunCommand(const std::string& command, Console& console) {
  const std::vector<std::string_view> words = Words(command);
  if (words.size() != 3 || !IsRenameKeyword(words[0])) {
    console.WriteLine("ORDEN NO RECONOCIDA: " + command);
    return;
  }
  const std::string from(words[1]);
  const std::string_view new_name = words[2];
  if (new_name.find('/') != std::string_view::npos) {
    console.WriteLine("REN: EL NOMBRE NUEVO NO LLEVA RUTA");
    return;
  }
  const std::size_t slash = from.find_last_of('/');
  const std::string to =
      (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + std::string(new_name);
  if (!Exists(from)) {
    console.WriteLine("REN: NO EXISTE " + from);
  } else if (Exists(to)) {
    console.WriteLine("REN: YA EXISTE " + to);
  } else if (!RenameWithoutReplacing(from, to)) {
    console.WriteLine("REN: NO SE PUEDE RENOMBRAR " + from);
  }
}

}  // namespace kaldra::platform
