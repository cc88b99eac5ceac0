// Whole boards through the real binary: a Unix node of 70 areas laid out as real Unix
// configurations are (tests/fixtures/unix_node, with the files it must give in expected/), and
// a DOS board laid out as the default reading expects, whose area file the word reading must
// leave byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "board_files.h"
#include "process.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& [name, facts] : ListFolder(folder)) names.insert(name);
  return names;
}

// The node: kaldra.ctl with Unix_Board, squish.cfg with one blank after each keyword, Unix
// paths, 16 passthru areas whose path is "passthrough", areas with and without -$, -p on every
// line, long node lists, an Include, LocalArea lines, "#" lines; an echolist of one blank
// between tag and text, short lines, tabs, trailing blanks and a tag in small letters.
TEST(UnixNode, AWholeNodeGivesItsAreaFileAndTitleList) {
  ScratchDir dir;
  CopyFixture("unix_node", dir);
  std::set<std::string> names = Names(dir.Path());
  // No command processor is started on a Unix board: this one would leave a mark.
  ScratchDir elsewhere;
  elsewhere.Write("cmd.sh", "#!/bin/sh\ntouch " + elsewhere.PathOf("started") + "\n");
  std::filesystem::permissions(elsewhere.PathOf("cmd.sh"), std::filesystem::perms::owner_all);
  const ProcessResult result = RunKaldra({.args = {"--unix", "-D", "-F"},
                                          .cwd = dir.Path(),
                                          .env = {{"COMSPEC", elsewhere.PathOf("cmd.sh")}}});
  EXPECT_FALSE(elsewhere.Exists("started"));
  EXPECT_EQ(result.ExitCode(), 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.Read("MSGAREA.PRO"), ReadFile(FixturePath("unix_node/expected/MSGAREA.PRO")));
  EXPECT_EQ(dir.Read("TITULOS.NA"), ReadFile(FixturePath("unix_node/expected/TITULOS.NA")));
  EXPECT_EQ(result.out,
            "   LEYENDO CONFIGURACION\n"
            "   GENERANDO MSGAREA PARA MAXIMUS 3.*\n"
            "Area     54\n"
            "AREAS DE PASO (-0) SIN BLOQUE: 16   LINEAS NO USADAS: 0\n"
            "   A\xC3\x91"
            "ADIENDO DESCRIPCIONES\n"
            "   GENERANDO FICHERO TITULOS.NA\n"
            "   ORDENANDO BASE DE DATOS\n");
  // The files it writes, under the names the board knows them by, and nothing else: no
  // MSGAREA.DEF, no new file left beside them.
  names.insert({"MSGAREA.PRO", "TITULOS.NA", "MSGAREA.NUM"});
  EXPECT_EQ(Names(dir.Path()), names);
}

TEST(DosBoardByWords, ALayoutAsTheDefaultReadingExpectsKeepsItsAreaFileByteForByte) {
  // The bundled DOS example with -$ on every EchoArea line and four-digit renumbering numbers.
  const std::vector<std::vector<std::string>> switch_sets = {
      {}, {"-I"}, {"-D"}, {"-I", "-D", "-F"}};
  for (const std::vector<std::string>& switches : switch_sets) {
    std::string shown;
    for (const std::string& s : switches) shown += s + " ";
    SCOPED_TRACE(shown);
    ScratchDir by_columns;
    ScratchDir by_words;
    CopyFixture("dos_words_identity", by_columns);
    CopyFixture("dos_words_identity", by_words);
    std::vector<std::string> words_switches = switches;
    words_switches.insert(words_switches.begin(), "--words");
    const ProcessResult columns_run =
        RunKaldra({.args = switches, .cwd = by_columns.Path(), .env = {{"COMSPEC", "\x01unset"}}});
    const ProcessResult words_run = RunKaldra(
        {.args = words_switches, .cwd = by_words.Path(), .env = {{"COMSPEC", "\x01unset"}}});
    EXPECT_EQ(columns_run.ExitCode(), 0);
    EXPECT_EQ(words_run.ExitCode(), 0);
    const std::string area_file = by_columns.Read("MSGAREA.PRO");
    EXPECT_NE(area_file.find("Tag SYSOP.341 \r\nDesc "), std::string::npos) << area_file;
    EXPECT_NE(area_file.find("\r\nRenum Max 0500\r\n"), std::string::npos) << area_file;
    EXPECT_EQ(by_words.Read("MSGAREA.PRO"), area_file);
  }
}

}  // namespace
}  // namespace kaldra::testing
