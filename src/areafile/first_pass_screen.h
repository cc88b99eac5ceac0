// The first pass on the screen: each thing it tells shown on the row the screen keeps for it.
#pragma once

#include "areafile/first_pass_events.h"
#include "squish/echo_area.h"

namespace kaldra {

class Console;

// Shows what the first pass tells and then tells it to `listener`, when there is one.
class FirstPassScreen final : public FirstPassEvents {
 public:
  explicit FirstPassScreen(Console& console, FirstPassEvents* listener = nullptr)
      : console_(console), listener_(listener) {}

  void Started() override;
  void ConfigurationMissing() override;
  void AreaRead(long count) override;
  void AreaPathWithoutEnd(const PathWithoutEnd& stop, ConfigurationPlace place) override;
  void DivisionOpened(std::string_view entry) override;
  void LeftOut(ConfigurationPlace place, std::string_view what) override;
  void UnknownRuleDivision(std::string_view name) override;
  void SeventhDigit(std::string_view division) override;
  void NoEchoAreas() override;
  void Finished(const FirstPassEnd& end) override;

 private:
  Console& console_;
  FirstPassEvents* listener_;
  ProgressCounter progress_;  // the text of the last count shown
};

}  // namespace kaldra
