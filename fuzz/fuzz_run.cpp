#include "fuzz_run.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kaldra::fuzz {

void EnterScratchDir() {
  static std::string scratch;
  if (scratch.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaldra-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch = pattern;
    std::filesystem::current_path(scratch);
  }
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

void WriteFile(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  constexpr std::string_view kMarker = "\n=====\n";
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = rest.find(kMarker);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kMarker.size());
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

std::string WithoutPathKeys(std::string_view control_file) {
  std::string out;
  std::size_t start = 0;
  while (start <= control_file.size()) {
    std::size_t end = control_file.find('\r', start);
    if (end == std::string_view::npos) end = control_file.size();
    const std::string_view line = control_file.substr(start, end - start + (end < control_file.size() ? 1 : 0));
    const std::string_view bare = line.substr(line.find_first_not_of('\n') == std::string_view::npos ? line.size() : line.find_first_not_of('\n'));
    if (!bare.starts_with("SQ_Path") && !bare.starts_with("Fido_Path")) out += line;
    start = end + 1;
  }
  return out;
}

}  // namespace kaldra::fuzz
