/*
 * Puts the lines of the area file in their order and passes them to FileSteps, which writes them
 * to the output. An echo block goes out in one call from lines already built, while division
 * markers and the NETMAIL block go line by line. The other half reads such a file back:
 * EchoAreaFinder gathers lines from pieces and keeps a flag that, once set, stays set until End
 * returns it.
 */
#include "maximus/area_file_writer.h"

#include <vector>

#include "base/text_rules.h"
#include "base/words.h"
#include "console/file_steps.h"

namespace kaldra {

void WriteAreaBlock(FileSteps& steps, OutputTextFile& out, const AreaBlock& block,
                    std::string_view group_prefix) {
  // One step for the whole block: a write retried after a failure writes it once.
  const auto write = [&](const auto&... renum_lines) {
    steps.WriteLines(out, std::string_view(block.MsgAreaLine), std::string_view(block.TagLine),
                     OutputTextFile::Pieces{"Desc ", group_prefix, DescTextOf(block)},
                     block.AcsLine, block.EnterLine, block.UploadLine, block.ReplyLine,
                     std::string_view(block.PathLine), std::string_view(block.StyleLine),
                     std::string_view(block.OriginLine), renum_lines...,
                     std::string_view("End MsgArea"));
  };
  // An empty Renum Days line is left out altogether, not written as a blank line: twelve lines
  // then, thirteen otherwise.
  if (block.RenumDaysLine.empty()) {
    write(std::string_view(block.RenumLine));
  } else {
    write(std::string_view(block.RenumLine), std::string_view(block.RenumDaysLine));
  }
}

void WriteDivisionLines(FileSteps& steps, OutputTextFile& out, std::string_view entry,
                        bool closes_division) {
  if (closes_division) WriteDivisionEnd(steps, out);
  steps.WriteLine(out, entry);
}

void WriteDivisionEnd(FileSteps& steps, OutputTextFile& out) {
  steps.WriteLine(out, "MsgDivisionEnd");
}

void WriteNetMailBlock(FileSteps& steps, OutputTextFile& out, const NetMailRecord& netmail) {
  steps.WriteLine(out, "MsgArea NETMAIL");
  steps.WriteLine(out, "ACS     Limited");
  steps.WriteLine(out, "Desc        Correo privado (Net Mail)");
  steps.WriteLine(out, NetMailPathLine(netmail));
  steps.WriteLine(out, kNetMailTagLine);
  steps.WriteLine(out, NetMailStyleLine(netmail.format));
  steps.WriteLine(out, "End MsgArea");
}

namespace {

// "MsgArea 000123" in column 1 counts; "MsgAreas 1", a bare "MsgArea" and an indented line do not.
bool IsEchoAreaLine(std::string_view line) {
  if (StartsWithInCapitals(line, "MSGAREA") && line.size() > 7 &&
      static_cast<unsigned char>(line[7]) <= ' ') {
    const std::vector<Word> words = WordsOf(line);
    if (words.size() >= 2 && ToCapitals(words[1].text) != "NETMAIL") return true;
  }
  return false;
}

}  // namespace

bool HoldsEchoAreas(std::string_view bytes) {
  EchoAreaFinder finder;
  finder.ReadPiece(bytes);
  return finder.End();
}

void EchoAreaFinder::ReadPiece(std::string_view piece) {
  if (found_) return;
  lines_.Read(piece, [this](std::string_view line) {
    // The rest of the piece still comes through here after a match, so the test keeps a later line
    // from clearing the flag.
    if (!found_) found_ = IsEchoAreaLine(line);
  });
}

// Must follow the last piece: a final line without CR or LF is tested only here.
bool EchoAreaFinder::End() {
  lines_.End([this](std::string_view line) {
    if (!found_) found_ = IsEchoAreaLine(line);
  });
  return found_;
}

}  // namespace kaldra
