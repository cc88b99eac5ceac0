#include "areafile/first_pass_screen.h"

#include <string>

#include "areafile/area_file.h"
#include "base/screen_texts.h"
#include "console/console.h"

namespace kaldra {

namespace {

// A line of its own row, filled with blanks to the last column but one so that it covers what
// an earlier line there left.
void WriteFullLineAt(Console& console, int row, std::string text) {
  text.resize(Console::kCols - 1, ' ');
  console.MoveCursor(row, 1);
  console.WriteLine(text);
}

}  // namespace

void FirstPassScreen::Started() {
  console_.WriteLine(screen::kGeneratingAreaFile);
  if (listener_ != nullptr) listener_->Started();
}

void FirstPassScreen::ConfigurationMissing() {
  console_.MoveCursor(screen::kSquishConfigMissingRow, screen::kSquishConfigMissingCol);
  console_.WriteLine(screen::kSquishConfigMissing);
  if (listener_ != nullptr) listener_->ConfigurationMissing();
}

void FirstPassScreen::AreaRead(long count) {
  console_.WriteLineAt(screen::kProgressRow, screen::kProgressCol, progress_.TextOf(count));
  if (listener_ != nullptr) listener_->AreaRead(count);
}

void FirstPassScreen::AreaPathWithoutEnd(const PathWithoutEnd& stop, ConfigurationPlace place) {
  console_.MoveCursor(screen::kPathWithoutEndRow, screen::kPathWithoutEndCol);
  console_.Write(screen::kPathWithoutEnd);
  console_.Write(stop.path);
  console_.WriteNumber(stop.path_number);
  console_.LineEnd();
  console_.Write(stop.line_head);
  console_.WriteNumber(stop.line_number);
  console_.LineEnd();
  if (listener_ != nullptr) listener_->AreaPathWithoutEnd(stop, place);
}

void FirstPassScreen::DivisionOpened(std::string_view entry) {
  // The screen has no line for it.
  if (listener_ != nullptr) listener_->DivisionOpened(entry);
}

void FirstPassScreen::LeftOut(ConfigurationPlace place, std::string_view what) {
  // Always on the same row, so that the screen keeps its layout.
  WriteFullLineAt(console_, screen::kLeftOutRow, PlaceText(place) + " " + std::string(what));
  if (listener_ != nullptr) listener_->LeftOut(place, what);
}

void FirstPassScreen::UnknownRuleDivision(std::string_view name) {
  WriteFullLineAt(console_, screen::kUnknownRuleDivisionRow,
                  std::string(screen::kUnknownRuleDivision) + std::string(name));
  if (listener_ != nullptr) listener_->UnknownRuleDivision(name);
}

void FirstPassScreen::SeventhDigit(std::string_view division) {
  console_.MoveCursor(screen::kSeventhDigitRow, screen::kSeventhDigitCol);
  console_.WriteLine(std::string(screen::kSeventhDigit) + std::string(division));
  if (listener_ != nullptr) listener_->SeventhDigit(division);
}

void FirstPassScreen::NoEchoAreas() {
  console_.MoveCursor(screen::kNoEchoAreasRow, screen::kNoEchoAreasCol);
  console_.WriteLine(screen::kNoEchoAreas);
  if (listener_ != nullptr) listener_->NoEchoAreas();
}

void FirstPassScreen::Finished(const FirstPassEnd& end) {
  console_.Clear();
  if (end.area_file_unchanged) ShowUnchanged(console_, kAreaFileName);
  if (end.numbers_rebuilt) {
    console_.MoveCursor(screen::kNumbersRebuiltRow, 1);
    console_.WriteLine(screen::kNumbersRebuilt);
    console_.MoveCursor(1, 1);
  }
  // Once for each renamed division, not for each of its areas, and all on one row: the screen
  // never scrolls for them.
  for (const std::string& division : end.renamed_divisions) {
    WriteFullLineAt(console_, screen::kRenamedDivisionRow,
                    std::string(screen::kRenamedDivision) + division);
    console_.MoveCursor(1, 1);
  }
  if (end.passthru_areas > 0 || end.lines_left_out > 0) {
    // On the bottom row, which no later line scrolls away; the cursor goes back to where the
    // clear left it.
    console_.MoveCursor(Console::kRows, 1);
    console_.WriteLine(std::string(screen::kLeftOutSummary) + std::to_string(end.passthru_areas) +
                       std::string(screen::kLeftOutLines) + std::to_string(end.lines_left_out));
    console_.MoveCursor(1, 1);
  }
  if (listener_ != nullptr) listener_->Finished(end);
}

}  // namespace kaldra
