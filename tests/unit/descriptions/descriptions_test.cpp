// The description pass in-process, on area files written by hand: what it writes, what it
// leaves on disk, and the command it hands to the command processor.
#include "descriptions/descriptions.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "areafile/area_file.h"
#include "base/failure.h"
#include "fake_console.h"
#include "program.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kNetMail = {
    "MsgArea NETMAIL",     "ACS     Limited", "Desc        Correo privado (Net Mail)",
    "Path   D:\\MSG\\NET", "Tag     NetMail", "Style           Net RealName HiBit Pvt *.MSG",
    "End MsgArea"};

// An echo area block as the first pass writes it, with its description line.
Lines Area(const std::string& number, const std::string& tag, const std::string& desc) {
  return {"MsgArea " + number,
          "Tag " + tag + " ",
          desc,
          "ACS Normal",
          "Override MESSAGE Msg_Enter Worthy",
          "Override MESSAGE Msg_Upload Privil",
          "Override MESSAGE Msg_Reply Normal",
          "Path D:\\MSG\\" + tag,
          "Style Squish Echo",
          "Origin 9:999/1 9:999/1 Nodo Ejemplo",
          "Renum Max 500 ",
          "End MsgArea"};
}
Lines Area(const std::string& number, const std::string& tag) {
  return Area(number, tag, "Desc " + tag + " ");
}

const std::string kIberia = "MsgDivisionBegin Iberia Normal Ecos de la red iberica";
const std::string kList = DosLines({
    "AREA.ONE            Charla general",
    "OTRA.AREA           Otra descripcion cualquiera",
});

// The recording command processor renames nothing, so the run ends finding that MSGAREA.PRO is
// not the new file, renames the complete MSGAREA.DEF itself and says so.
constexpr int kRecordedRename = kExitNotRecovered;
constexpr const char* kRenamedByKaldra =
    "EL REN NO RENOMBRO MSGAREA.DEF: KALDRA LO HA RENOMBRADO A MSGAREA.PRO";

struct Pass {
  ScratchDir dir;
  TestRun t;

  Pass() {
    t.run.settings.DescriptionListFile = "BACKBONE.NA";
    t.run.settings.BlqOpen = "[";
    t.run.settings.BlqClose = "] ";
  }
  int Run() {
    const ChangeDir in_dir(dir.Path());
    return t.Ends([](kaldra::Run& run) { RunSecondPass(run); });
  }
};

TEST(DescriptionPass, WorkedExampleWithTheIberiaPrefix) {
  Pass pass;
  pass.t.run.switches.WriteTitleList = true;
  pass.dir.Write("BACKBONE.NA", kList);
  pass.dir.Write("MSGAREA.PRO", DosLines(kNetMail + Lines{kIberia} + Area("000001", "AREA.ONE") +
                                         Area("000002", "AREA.TWO") + Lines{"MsgDivisionEnd"}));
  EXPECT_EQ(pass.Run(), kRecordedRename);
  EXPECT_EQ(pass.dir.Read("MSGAREA.PRO"),
            DosLines(kNetMail + Lines{kIberia} +
                     Area("000001", "AREA.ONE", "Desc [Iberia] Charla general") +
                     Area("000002", "AREA.TWO") + Lines{"MsgDivisionEnd"}));
  EXPECT_EQ(pass.dir.Read("TITULOS.NA"),
            DosLines({"       Style           Net RealName HiBit Pvt *.MSG",
                      "AREA.ONE      [Iberia] Charla general", "AREA.TWO      Desc AREA.TWO "}));
  EXPECT_FALSE(pass.dir.Exists("MSGAREA.DEF"));
  EXPECT_EQ(pass.t.command_processor.commands, Lines{"REN MSGAREA.DEF MSGAREA.PRO"});
  EXPECT_EQ(pass.t.Row(1), "   GENERANDO FICHERO TITULOS.NA");
  EXPECT_EQ(pass.t.Row(2), "   ORDENANDO BASE DE DATOS");
  EXPECT_EQ(pass.t.Row(3), kRenamedByKaldra);
}

TEST(DescriptionPass, WithoutTitleListTitulosIsNotTouched) {
  Pass pass;
  pass.dir.Write("BACKBONE.NA", kList);
  pass.dir.Write("TITULOS.NA", "anterior\r\n");
  pass.dir.Write("MSGAREA.DEF", "un MSGAREA.DEF anterior, mas largo que el nuevo\r\n");
  pass.dir.Write("MSGAREA.PRO", DosLines(Area("000001", "AREA.ONE")));
  EXPECT_EQ(pass.Run(), kRecordedRename);
  EXPECT_EQ(pass.dir.Read("TITULOS.NA"), "anterior\r\n");
  EXPECT_EQ(pass.dir.Read("MSGAREA.PRO"),
            DosLines(Area("000001", "AREA.ONE", "Desc Charla general")));  // no division line yet
  EXPECT_EQ(pass.t.Row(1), "   ORDENANDO BASE DE DATOS");
}

TEST(DescriptionPass, TagAndDivisionLinesInAnyCaseAndTheirOrderOnOneLine) {
  Pass pass;
  pass.t.run.switches.WriteTitleList = true;
  pass.t.run.pass.GroupPrefix = "[primera] ";  // left by the first pass
  pass.dir.Write("BACKBONE.NA", kList);
  pass.dir.Write("MSGAREA.PRO",
                 DosLines({"tAG AREA.ONE ", "Desc AREA.ONE ",
                           // A division line; its name starts at column 17 of the line, whatever
                           // stands before the keyword.
                           "; msgdivisionbegin iberia normal: a division line, and copied",
                           "TAG AREA.ONE ", "descripcion del primer paso",
                           // A division and a Tag line at once: the prefix comes from this line.
                           "Tag AREA.ONE MsgDivisionBegin Normal", "Desc AREA.ONE ", "Tags y mas",
                           "siguiente"}));
  EXPECT_EQ(pass.Run(), kRecordedRename);
  EXPECT_EQ(
      pass.dir.Read("MSGAREA.PRO"),
      DosLines({"tAG AREA.ONE ", "Desc [primera] Charla general",
                "; msgdivisionbegin iberia normal: a division line, and copied", "TAG AREA.ONE ",
                "Desc [in] Charla general", "Tag AREA.ONE MsgDivisionBegin Normal",
                "Desc [DivisionBegin] Charla general", "Tags y mas", "siguiente"}));
  EXPECT_EQ(pass.dir.Read("TITULOS.NA"),
            DosLines({"AREA.ONE      [primera] Charla general", "AREA.ONE      [in] Charla general",
                      "AREA.ONE      [DivisionBegin] Charla general",
                      " y      siguiente"}));  // the key of "Tags y" is a blank and y
}

TEST(DescriptionPass, TagLinesWithoutKeyOrWithoutFollowingLine) {
  const struct {
    const char* name;
    Lines area_file;
    Lines definition;
    Lines titles;
  } cases[] = {
      {"no separator from position 6 on",
       {"Tag AREA.ONE", "Desc AREA.ONE"},
       {"Tag AREA.ONE", "Desc AREA.ONE"},
       {"AREA.ONE     Desc AREA.ONE"}},
      {"found, but the last line",
       {"MsgArea 000001", "Tag AREA.ONE "},
       {"MsgArea 000001", "Tag AREA.ONE "},
       {"AREA.ONE      "}},
      {"not found, and the last line", {"Tag AREA.TWO "}, {"Tag AREA.TWO "}, {"AREA.TWO      "}},
      {"the NETMAIL key hits a list line of two blanks",
       {"Tag     NetMail", "Style           Net RealName HiBit Pvt *.MSG"},
       {"Tag     NetMail", "Desc Correo de la red local"},
       {"       Correo de la red local"}},
  };
  for (const auto& c : cases) {
    Pass pass;
    pass.t.run.switches.WriteTitleList = true;
    pass.dir.Write("BACKBONE.NA", kList + DosLines({"      Correo de la red local"}));
    pass.dir.Write("MSGAREA.PRO", DosLines(c.area_file));
    EXPECT_EQ(pass.Run(), kRecordedRename) << c.name;
    EXPECT_EQ(pass.dir.Read("MSGAREA.PRO"), DosLines(c.definition)) << c.name;
    EXPECT_EQ(pass.dir.Read("TITULOS.NA"), DosLines(c.titles)) << c.name;
  }
}

TEST(DescriptionPass, TagLinesAnywhereAroundTheReadersRefillsKeepTheirKeys) {
  // Long area files whose lines fall at every place against the bytes the reader holds, so that
  // reading the long line after a Tag line brings more bytes in, and moves them, for some Tag
  // lines.
  for (std::size_t shift = 0; shift < 40; shift += 3) {
    Lines area_file = {"; " + std::string(shift, '-')};
    Lines definition = area_file;
    Lines titles;
    for (int k = 0; k < 700; ++k) {
      const std::string number = std::to_string(100000 + k);
      // Found, found with the other text, and not found; padding lines of every length.
      const bool found = k % 3 != 2;
      const std::string tag = k % 3 == 0 ? "AREA.ONE" : found ? "OTRA.AREA" : "AREA.X" + number;
      const std::string text = k % 3 == 0 ? "Charla general" : "Otra descripcion cualquiera";
      const std::string own =
          "Desc " + tag + " " + std::string(static_cast<std::size_t>(k % 151), 'd');
      const Lines padding = {"; " + std::string(static_cast<std::size_t>(k % 37), 'p')};
      for (const Lines& part : {padding, Area(number, tag, own)}) {
        area_file.insert(area_file.end(), part.begin(), part.end());
      }
      for (const Lines& part : {padding, Area(number, tag, found ? "Desc " + text : own)}) {
        definition.insert(definition.end(), part.begin(), part.end());
      }
      titles.push_back(tag + "      " + (found ? text : own));
    }
    Pass pass;
    pass.t.run.switches.WriteTitleList = true;
    pass.dir.Write("BACKBONE.NA", kList);
    pass.dir.Write("MSGAREA.PRO", DosLines(area_file));
    EXPECT_EQ(pass.Run(), kRecordedRename) << shift;
    EXPECT_EQ(pass.dir.Read("MSGAREA.PRO"), DosLines(definition)) << shift;
    EXPECT_EQ(pass.dir.Read("TITULOS.NA"), DosLines(titles)) << shift;
  }
}

TEST(DescriptionPass, AnAreaFileGoneBeforeThePassStopsItAndWritesNothing) {
  Pass pass;
  pass.t.run.switches.WriteTitleList = true;
  pass.dir.Write("BACKBONE.NA", kList);
  pass.dir.Write("MSGAREA.DEF", "anterior\r\n");
  pass.dir.Write("TITULOS.NA", "anterior\r\n");
  EXPECT_EQ(pass.Run(), kExitInputStopped);
  EXPECT_FALSE(pass.dir.Exists("MSGAREA.PRO"));  // no empty file in its place
  EXPECT_EQ(pass.dir.Read("MSGAREA.DEF"), "anterior\r\n");
  EXPECT_EQ(pass.dir.Read("TITULOS.NA"), "anterior\r\n");
  EXPECT_TRUE(pass.t.command_processor.commands.empty());
  EXPECT_EQ(pass.t.why, "MSGAREA.PRO: gone before the description pass read it");
}

TEST(DescriptionPass, AMissingEmptyOrCtrlZListLeavesEveryFileAsItWas) {
  for (const char* list : {static_cast<const char*>(nullptr), "",
                           "\x1a"
                           "AREA.ONE            Charla general\r\n"}) {
    Pass pass;
    pass.t.run.switches.WriteTitleList = true;
    if (list != nullptr) pass.dir.Write("BACKBONE.NA", list);
    const std::string area_file = DosLines(Area("000001", "AREA.ONE"));
    pass.dir.Write("MSGAREA.PRO", area_file);
    pass.dir.Write("MSGAREA.DEF", "anterior\r\n");
    pass.dir.Write("TITULOS.NA", "anterior\r\n");
    EXPECT_EQ(pass.Run(), kExitInputStopped);
    EXPECT_EQ(pass.dir.Read("MSGAREA.PRO"), area_file);
    EXPECT_EQ(pass.dir.Read("MSGAREA.DEF"), "anterior\r\n");
    EXPECT_EQ(pass.dir.Read("TITULOS.NA"), "anterior\r\n");  // the new one was never complete
    EXPECT_TRUE(pass.t.command_processor.commands.empty());
    EXPECT_EQ(pass.t.Row(1), "   GENERANDO FICHERO TITULOS.NA");
    EXPECT_EQ(pass.t.Row(2), "");
    EXPECT_EQ(pass.t.Row(12),
              "  FICHEROS DE DESCRIPCIONES NO ENCONTRADO, SE USA DESCRIPCION POR DEFECTO");
  }
}

// A command processor that cannot be started.
class FailingCommandProcessor : public CommandProcessor {
 public:
  explicit FailingCommandProcessor(int number) : number_(number) {}
  void RunCommand(const std::string&, CommandConsole&) override {
    throw StepFailure{number_, "starting the command processor"};
  }

 private:
  int number_;
};

TEST(DescriptionPass, ACommandProcessorThatCannotStartEndsTheRunWithItsNumber) {
  for (const int number : {5, 7}) {
    Pass pass;
    FailingCommandProcessor failing(number);
    pass.t.run.command_processor = &failing;
    pass.dir.Write("BACKBONE.NA", kList);
    pass.dir.Write("MSGAREA.PRO", DosLines(Area("000001", "AREA.ONE")));
    EXPECT_EQ(pass.Run(), kExitNotRecovered);
    EXPECT_EQ(pass.t.Row(22), "    Error no capturado, remitir esta informacion al autor-Error " +
                                  std::to_string(number));
    EXPECT_FALSE(pass.dir.Exists("MSGAREA.PRO"));
    EXPECT_EQ(pass.dir.Read("MSGAREA.DEF"),
              DosLines(Area("000001", "AREA.ONE", "Desc Charla general")));
  }
}

// Runs `body` in a child process of an ordinary user (root drops to nobody), for whom a
// directory without write permission refuses every delete. Returns the child's exit code, or
// kCannotDrop when root could not become another user.
constexpr int kCannotDrop = 99;
template <class Body>
int RunAsOrdinaryUser(Body&& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(kCannotDrop);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DescriptionPass, AFolderThatRefusesNewFilesCyclesUntilEscAndLeavesEveryFile) {
  Pass pass;
  pass.t.run.switches.WriteTitleList = true;
  pass.t.keyboard.keys = {'x', KeyboardInput::kEsc};
  const std::string area_file = DosLines(Area("000001", "AREA.ONE"));
  pass.dir.Write("BACKBONE.NA", kList);
  pass.dir.Write("MSGAREA.PRO", area_file);
  // Files that already exist could be emptied and written in a directory that refuses deletes;
  // the pass writes its files beside them, which the folder refuses before anything is lost.
  pass.dir.Write("MSGAREA.DEF", "");
  pass.dir.Write("TITULOS.NA", "");
  for (const char* name : {"MSGAREA.DEF", "TITULOS.NA"})
    ::chmod(pass.dir.PathOf(name).c_str(), 0666);
  ::chmod(pass.dir.Path().c_str(), 0555);

  const int result = RunAsOrdinaryUser([&] {
    const int exit_code = pass.Run();
    const bool cycled_twice = pass.t.output.tones == 6 && pass.t.keyboard.keys.empty();
    if (exit_code != kExitGaveUp) return 1;
    if (!cycled_twice) return 2;
    if (pass.t.Row(1).substr(0, 8) != "OCUPADOR") return 3;  // over "   GENERANDO ..."
    if (!pass.t.command_processor.commands.empty()) return 4;
    return 0;
  });
  ::chmod(pass.dir.Path().c_str(), 0755);
  if (result == kCannotDrop) GTEST_SKIP() << "root cannot become an ordinary user here";
  EXPECT_EQ(result, 0) << "1 exit code, 2 busy cycles, 3 screen, 4 command";
  EXPECT_EQ(pass.dir.Read("MSGAREA.PRO"), area_file);
  EXPECT_EQ(pass.dir.Read("MSGAREA.DEF"), "");
  EXPECT_EQ(pass.dir.Read("TITULOS.NA"), "");
}

}  // namespace
}  // namespace kaldra::testing
