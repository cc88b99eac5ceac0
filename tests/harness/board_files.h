// Files of a board for the tests of the word reading and of Unix boards: lines joined with
// either board's line ends, the fixture folders copied, a folder listed with what tells a
// replaced or changed file from one left alone, a small Unix board with the files it gives, and the
// lines of a DOS text by their start.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_dir.h"

namespace kaldra::testing {

// How the board's files are laid out and how the run is asked to read them.
enum class Board {
  kWords,  // a DOS board read by words: --words, CR LF files, Tag and Desc end in a blank
  kUnix,   // --unix: LF files, no trailing blank on Tag and Desc
};

inline std::string LinesOf(Board board, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + (board == Board::kUnix ? "\n" : "\r\n");
  return out;
}

// Joins lines with an LF after each, as a Unix board's files are written.
inline std::string UnixLines(const std::vector<std::string>& lines) {
  return LinesOf(Board::kUnix, lines);
}

// The lines of a DOS text (CR LF line ends) that begin with `prefix`.
inline std::vector<std::string> LinesStarting(const std::string& bytes, std::string_view prefix) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::string line = bytes.substr(start, end - start);
    if (line.starts_with(prefix)) found.push_back(line);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return found;
}

inline const char* NameOf(Board board) { return board == Board::kUnix ? "--unix" : "--words"; }

// The folder of a fixture in the source tree.
inline std::string FixturePath(std::string_view name) {
  return std::string(KALDRA_SOURCE_DIR) + "/tests/fixtures/" + std::string(name);
}

// Copies the files of a fixture folder (not its subfolders) into `dir`.
inline void CopyFixture(std::string_view name, const ScratchDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(FixturePath(name))) {
    if (!entry.is_regular_file()) continue;
    std::filesystem::copy_file(entry.path(), dir.PathOf(entry.path().filename().string()));
  }
}

// What stands under a name of a folder, as lstat tells it, and a link's text.
struct FolderEntry {
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  off_t size = 0;
  long long modified_ns = 0;
  std::string link;
  bool operator==(const FolderEntry&) const = default;
};

// The lock file that a run makes in the board folder, and leaves there for the next run, is
// not listed.
inline std::map<std::string, FolderEntry> ListFolder(const std::string& path) {
  std::map<std::string, FolderEntry> listing;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    if (entry.path().filename() == "KALDRA.LCK") continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    FolderEntry facts{
        info.st_ino,
        info.st_mode,
        info.st_uid,
        info.st_gid,
        info.st_size,
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
        {}};
    if (S_ISLNK(info.st_mode)) facts.link = std::filesystem::read_symlink(entry.path()).string();
    listing[entry.path().filename().string()] = facts;
  }
  return listing;
}

// The names of a folder that a replacing write leaves behind when it never took the place of
// its file: ".NAME.kaldra-XXXXXX".
inline std::vector<std::string> LeftoverNewFiles(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') && name.find(".kaldra-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// A small Unix board: its files named in small letters, two areas with a message base and a
// passthru area between them, an echolist that knows the first area.
struct SmallUnixBoard {
  static void Write(const ScratchDir& dir) {
    dir.Write("kaldra.ctl",
              UnixLines({"; kaldra.ctl - nodo 2:341/27", "Address 2:341/27", "BBS_Name Nodo Boreal",
                         "SQ_Path squish.cfg", "Fido_Path fidonet.na", "Style Squish Echo",
                         "Renum Days 90"}));
    dir.Write("division.lst", UnixLines({"MsgDivisionBegin Ecos Normal . Ecos de la red"}));
    dir.Write("squish.cfg", UnixLines({"NetArea NETMAIL /var/spool/ftn/netmail", "%& Ecos",
                                       "EchoArea uno /var/spool/ftn/msg/uno -$ -p2:341/27 2:341/1",
                                       "EchoArea paso passthrough -0 -p2:341/27 2:341/1",
                                       "EchoArea dos /var/spool/ftn/msg/dos -p2:341/27 2:341/1"}));
    dir.Write("fidonet.na", UnixLines({"UNO Primera area"}));
  }

  // MSGAREA.PRO of the first pass, or with the descriptions of the echolist (-D).
  static std::string AreaFile(bool descriptions) {
    const auto block = [](const std::string& number, const std::string& tag,
                          const std::string& desc, const std::string& format) {
      return std::vector<std::string>{"MsgArea " + number,
                                      "Tag " + tag,
                                      "Desc " + desc,
                                      "ACS Normal",
                                      "Override MESSAGE Msg_Enter Normal",
                                      "Override MESSAGE Msg_Upload Normal",
                                      "Override MESSAGE Msg_Reply Normal",
                                      "Path /var/spool/ftn/msg/" + tag,
                                      "Style " + format + " Echo",
                                      "Origin 2:341/27 2:341/27 Nodo Boreal",
                                      "Renum Days 90",
                                      "End MsgArea"};
    };
    std::vector<std::string> lines = {"MsgArea NETMAIL",
                                      "ACS     Limited",
                                      "Desc        Correo privado (Net Mail)",
                                      "Path   /var/spool/ftn/netmail",
                                      "Tag     NetMail",
                                      "Style           Net RealName HiBit Pvt *.MSG",
                                      "End MsgArea",
                                      "MsgDivisionBegin Ecos Normal . Ecos de la red"};
    for (const auto& area :
         {block("000001", "uno", descriptions ? "Primera area" : "uno", "Squish"),
          block("000002", "dos", "dos", "*.MSG")}) {
      lines.insert(lines.end(), area.begin(), area.end());
    }
    lines.push_back("MsgDivisionEnd");
    return UnixLines(lines);
  }

  static std::string TitleList() { return UnixLines({"uno      Primera area", "dos      dos"}); }
};

}  // namespace kaldra::testing
