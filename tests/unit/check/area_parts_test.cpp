#include "check/area_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldra::testing {
namespace {

// Parts named "Tag 0", "Tag 1"... in the room of `texts`, more than a block of the deque holds.
void AddParts(AreaParts& parts, TextArena& texts, int count) {
  for (int i = 0; i < count; ++i) {
    AreaFileLine part;
    part.text = texts.Keep("Tag " + std::to_string(i));
    parts.push_back(part);
  }
}

std::vector<std::string_view> TagLines(const AreaParts& parts) {
  std::vector<std::string_view> lines;
  for (const AreaFileLine& part : parts) lines.push_back(part.text);
  return lines;
}

// The check hands its parts on from one check's facts to the caller: moved, they keep their
// room, and once released they take new parts.
TEST(AreaParts, MovedTheyKeepEveryPartAndReleasedTheyTakeNewOnes) {
  TextArena texts;
  AreaParts parts;
  AddParts(parts, texts, 300);
  const std::vector<std::string_view> written = TagLines(parts);

  AreaParts moved(std::move(parts));
  EXPECT_EQ(TagLines(moved), written);
  AreaParts given;
  AddParts(given, texts, 5);
  given = std::move(moved);
  EXPECT_EQ(TagLines(given), written);

  given.Release();
  EXPECT_TRUE(given.empty());
  AddParts(given, texts, 2);
  EXPECT_EQ(TagLines(given), (std::vector<std::string_view>{"Tag 0", "Tag 1"}));
}

}  // namespace
}  // namespace kaldra::testing
