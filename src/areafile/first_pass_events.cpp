#include "areafile/first_pass_events.h"

namespace kaldra {

std::string PlaceText(ConfigurationPlace place) {
  std::string text(place.file);
  if (place.line > 0) text.append(":").append(std::to_string(place.line));
  return text;
}

void FirstPassRecord::AreaPathWithoutEnd(const PathWithoutEnd&, ConfigurationPlace place) {
  stopped_at = PlaceText(place);
}

}  // namespace kaldra
