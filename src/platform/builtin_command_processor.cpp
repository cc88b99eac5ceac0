/*
 * Splits the command line into words, checks that it is a rename, puts the new name into the
 * source's folder and asks the file system to rename. Each refusal ends the command with one
 * console line, and a rename that succeeds writes nothing.
 */
#include "platform/builtin_command_processor.h"

#include <string_view>
#include <vector>

#include "base/screen_texts.h"
#include "base/text_rules.h"
#include "base/words.h"

namespace kaldra::platform {
namespace {

bool IsRenameKeyword(std::string_view word) {
  const std::string keyword = ToCapitals(word);
  return keyword == "REN" || keyword == "RENAME";
}

}  // namespace

void BuiltinCommandProcessor::RunCommand(const std::string& command, CommandConsole& console) {
  const std::vector<Word> words = WordsOf(command);
  if (words.size() != 3 || !IsRenameKeyword(words[0].text)) {
    console.WriteLine(std::string(screen::kUnknownCommand) + command);
    return;
  }
  const std::string from(words[1].text);
  const std::string_view new_name = words[2].text;
  if (new_name.find('/') != std::string_view::npos) {
    console.WriteLine(screen::kRenameNewNameHasPath);
    return;
  }
  const std::size_t slash = from.find_last_of('/');
  // The folder part keeps its slash: "TXT/A.DOC" and "B.DOC" give "TXT/B.DOC", while a plain
  // source name gives just "B.DOC".
  const std::string to = (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) +
                         std::string(new_name);
  const auto exists = [&](const std::string& name) {
    const FileFacts facts = files_->Facts(name);
    // A link whose target is gone has kind kNone, so the link itself must be tested for its name
    // to count as taken.
    return facts.kind != FileKind::kNone || facts.symbolic_link;
  };
  if (!exists(from)) {
    console.WriteLine(std::string(screen::kRenameSourceMissing) + from);
  } else if (exists(to)) {
    console.WriteLine(std::string(screen::kRenameTargetExists) + to);
  } else if (!files_->RenameWithoutReplacing(from, to)) {
    console.WriteLine(std::string(screen::kRenameRefused) + from);
  }
}

}  // namespace kaldra::platform
