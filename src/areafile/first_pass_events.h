// What the first pass tells as it goes: each thing that happens, as data. The screen shows it
// (FirstPassScreen); the run that kaldra --check performs in memory also keeps it
// (FirstPassRecord), so that the check says what the run itself did.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "squish/squish_config.h"

namespace kaldra {

// A line of the configuration: the name of its file as the run opened it, and its number.
struct ConfigurationPlace {
  std::string_view file;
  long line = 0;
};

// How the pass ended, once every file it wrote is in place or kept for the description pass.
struct FirstPassEnd {
  bool area_file_unchanged = false;  // the one in place holds the same bytes and stays
  bool numbers_rebuilt = false;      // read by words: MSGAREA.NUM made again from MSGAREA.PRO
  std::vector<std::string> renamed_divisions;  // read by words: their areas take new names
  long passthru_areas = 0;                     // read by words: -0 areas, which get no block
  long lines_left_out = 0;                     // lines and options the pass left out
};

class FirstPassEvents {
 public:
  virtual ~FirstPassEvents() = default;

  // The pass starts, before it opens the configuration.
  virtual void Started() = 0;
  // The configuration is missing or holds no line; the program then ends.
  virtual void ConfigurationMissing() = 0;
  // An area is read: `count` is its MsgArea number by columns, the count of the areas read so
  // far by words.
  virtual void AreaRead(long count) = 0;
  // An area's path has no end; the program then ends.
  virtual void AreaPathWithoutEnd(const PathWithoutEnd& stop, ConfigurationPlace place) = 0;
  // A division is opened in the area file by its DIVISION.LST entry (by columns at its marker,
  // by words as its areas are written).
  virtual void DivisionOpened(std::string_view entry) = 0;
  // A line, or an option of one, that the pass leaves out, with what the screen says of it.
  virtual void LeftOut(ConfigurationPlace place, std::string_view what) = 0;
  // An Area_Division rule names a division the run does not have.
  virtual void UnknownRuleDivision(std::string_view name) = 0;
  // A division would need a seventh digit for an area's name ("-": the areas outside every
  // division); the program then ends.
  virtual void SeventhDigit(std::string_view division) = 0;
  // Read by words, the configuration holds no echo area while MSGAREA.PRO holds some; the
  // program then ends.
  virtual void NoEchoAreas() = 0;
  // The pass is over.
  virtual void Finished(const FirstPassEnd& end) = 0;
};

// What a first pass told, kept: the run kaldra --check performs in memory listens with it.
struct FirstPassRecord : FirstPassEvents {
  bool started = false;
  bool configuration_missing = false;
  long areas_read = 0;     // the areas read
  long last_count = 0;     // the count the last area read gave
  std::string stopped_at;  // "FILE:LINE" of a path without an end; empty: none
  long divisions_opened = 0;
  std::vector<std::string> unknown_rule_divisions;
  std::string seventh_digit_division;  // empty: none
  bool no_echo_areas = false;
  bool finished = false;
  FirstPassEnd end;

  void Started() override { started = true; }
  void ConfigurationMissing() override { configuration_missing = true; }
  void AreaRead(long count) override {
    ++areas_read;
    last_count = count;
  }
  void AreaPathWithoutEnd(const PathWithoutEnd&, ConfigurationPlace place) override;
  void DivisionOpened(std::string_view) override { ++divisions_opened; }
  void LeftOut(ConfigurationPlace, std::string_view) override {}
  void UnknownRuleDivision(std::string_view name) override {
    unknown_rule_divisions.emplace_back(name);
  }
  void SeventhDigit(std::string_view division) override { seventh_digit_division = division; }
  void NoEchoAreas() override { no_echo_areas = true; }
  void Finished(const FirstPassEnd& told) override {
    finished = true;
    end = told;
  }
};

// "FILE:LINE", or the file alone for line 0, as the line on standard error names a line.
std::string PlaceText(ConfigurationPlace place);

}  // namespace kaldra
