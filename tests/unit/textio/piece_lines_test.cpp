// The lines of a file read a piece at a time: the same lines, whole, wherever the pieces are cut.
#include "textio/piece_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldra::testing {
namespace {

std::vector<std::string> Lines(std::string_view ends, const std::vector<std::string_view>& pieces) {
  PieceLines lines(ends);
  std::vector<std::string> out;
  const auto take = [&](std::string_view line) { out.emplace_back(line); };
  for (const std::string_view piece : pieces) lines.Read(piece, take);
  lines.End(take);
  return out;
}

TEST(PieceLines, GiveTheSameLinesWhereverThePiecesAreCut) {
  const std::string bytes = "uno\r\ndos\n\ntres\rcuatro";
  const std::vector<std::string> by_lf = {"uno\r", "dos", "", "tres\rcuatro"};
  const std::vector<std::string> by_cr_or_lf = {"uno", "", "dos", "", "tres", "cuatro"};
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    const std::string_view all(bytes);
    const std::vector<std::string_view> pieces = {all.substr(0, cut), all.substr(cut)};
    EXPECT_EQ(Lines("\n", pieces), by_lf) << "cut at " << cut;
    EXPECT_EQ(Lines("\r\n", pieces), by_cr_or_lf) << "cut at " << cut;
  }
  EXPECT_EQ(Lines("\n", {"a\n"}), std::vector<std::string>{"a"});  // no empty last line
  EXPECT_TRUE(Lines("\n", {}).empty());
}

}  // namespace
}  // namespace kaldra::testing
