#include "squish/squish_config.h"

#include <gtest/gtest.h>

#include <string_view>

#include "settings/division_list.h"

namespace kaldra::testing {
namespace {

// How the columns reading classifies a line, with a division list whose second entry cannot
// open a division: a "%&" line is a marker only while the entry after the last one used can.
TEST(KindOfSquishLine, EachLineByItsFirstCharacters) {
  using K = SquishLineKind;
  DivisionList divisions;
  divisions.Store(1, "MsgDivisionBegin General General 10 Areas generales");
  divisions.Store(2, "; a comment in the list");
  divisions.Store(3, "msgdivisionbegin Tecnica Tecnica 20 Areas tecnicas");
  const struct {
    std::string_view line;
    int divisions_used;
    SquishLineKind kind;
  } cases[] = {
      {"%& General", 0, K::kDivisionMarker},
      {"%&", 0, K::kDivisionMarker},
      {"%& Tecnica", 2, K::kDivisionMarker},  // the entry's keyword in any case
      {"%& otra", 1, K::kIgnored},            // the next entry is no division
      {"%& otra", 3, K::kIgnored},            // past the list's end
      {" %& General", 0, K::kIgnored},
      {"%*", 0, K::kLevelMarker},
      {"%*5", 1, K::kLevelMarker},
      {"EchoArea AREA D:\\MSG\\AREA -$", 0, K::kEchoArea},
      {"ECHOAREA AREA D:\\MSG\\AREA", 0, K::kEchoArea},
      {"echoareaX", 0, K::kEchoArea},  // the first characters alone decide
      {"NetArea   NETMAIL  D:\\MSG\\NET\\", 0, K::kNetArea},
      {"netarea", 0, K::kNetArea},
      {"  EchoArea AREA D:\\MSG\\AREA", 0, K::kIgnored},
      {"LocalArea LOCAL D:\\MSG\\LOCAL", 0, K::kIgnored},  // read by words only
      {"Include more.cfg", 0, K::kIgnored},
      {"; EchoArea AREA D:\\MSG\\AREA", 0, K::kIgnored},
      {"", 0, K::kIgnored},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfSquishLine(c.line, divisions, c.divisions_used), c.kind)
        << c.line << " after " << c.divisions_used;
  }
}

}  // namespace
}  // namespace kaldra::testing
