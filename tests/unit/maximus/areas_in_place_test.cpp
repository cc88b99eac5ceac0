// The areas of an area file read back: the name Maximus keys each one by (its division's name,
// a dot and the MsgArea name), its tag in capitals, its description and its MsgArea line.
#include "maximus/areas_in_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldra::testing {
namespace {

// What the reader keeps of a description: a hash, 0 for none.
std::string D(std::string_view description) {
  return description.empty() ? "0" : std::to_string(std::hash<std::string_view>{}(description));
}

std::string Listed(const AreasInPlace& areas) {
  std::string out;
  for (const AreaInPlace& area : areas) {
    out += area.name + "|" + area.tag_key + "|" + std::to_string(area.desc_hash) + "|" +
           std::to_string(area.line) + "\n";
  }
  return out;
}

std::string Areas(std::string_view bytes) { return Listed(ReadAreasInPlace(bytes)); }

TEST(ReadAreasInPlace, NamesTagsAndDescriptionsOfTheBlocksTheFileEnds) {
  struct Case {
    const char* what;
    std::string_view bytes;
    std::string areas;
  };
  for (const Case& test : {
           Case{"CR LF lines, a division, any case, trailing blanks of a Desc line dropped",
                "MsgArea NETMAIL\r\nPath D:\\NET\r\nEnd MsgArea\r\n"
                "MsgDivisionBegin ECOS ACS Normal Ecos\r\n"
                "msgarea 000001\r\n  tag  r34.Chat \r\nDesc Charla  \r\nEND MSGAREA\r\n"
                "MsgDivisionEnd\r\n"
                "MsgArea 000002\r\nTag R34.SYSOP\r\nEnd MsgArea\r\n",
                ".NETMAIL||0|1\nECOS.000001|R34.CHAT|" + D("Charla") +
                    "|5\n.000002|R34.SYSOP|0|10\n"},
           Case{"LF lines, a Desc line with a blank before it is no Desc line",
                "MsgArea 000001\nTag UNO\n Desc No\nDesc Uno\n\nEnd\n",
                ".000001|UNO|" + D("Uno") + "|1\n"},
           Case{"a tag twice, each in file order; a block the file does not end",
                "MsgArea 000007\nTag DOS\nEnd\nMsgArea 000003\nTag dos\nEnd\nMsgArea 000004\nTag X",
                ".000007|DOS|0|1\n.000003|DOS|0|4\n"},
           Case{"the last line without its end, a CR kept where no LF follows",
                "MsgArea 1\nTag T\nDesc D\r", ""},
           Case{"a Tag line without a tag", "MsgArea 000001\nTag\nEnd\n", ".000001||0|1\n"},
       }) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(Areas(test.bytes), test.areas);
  }
}

// Read a piece at a time, cut anywhere (between a CR and its LF too), the file gives the same.
TEST(ReadAreasInPlace, PiecesCutAnywhereGiveWhatTheWholeFileGives) {
  const std::string bytes =
      "MsgDivisionBegin A\r\nMsgArea 000001\r\nTag UNO\r\nDesc Uno\r\nEnd MsgArea\r\n"
      "MsgDivisionEnd\r\nMsgArea 000002\nTag DOS\nEnd\nMsgArea 000003\nTag TRES\nEnd";
  const std::string whole = Areas(bytes);
  ASSERT_EQ(whole, "A.000001|UNO|" + D("Uno") + "|2\n.000002|DOS|0|7\n.000003|TRES|0|10\n");
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    AreasInPlaceReader reader;
    reader.ReadPiece(std::string_view(bytes).substr(0, cut));
    reader.ReadPiece(std::string_view(bytes).substr(cut));
    reader.End();
    EXPECT_EQ(Listed(std::move(reader).Areas()), whole) << "cut at " << cut;
  }
  AreasInPlaceReader bytewise;
  for (const char c : bytes) bytewise.ReadPiece(std::string_view(&c, 1));
  bytewise.End();
  EXPECT_EQ(Listed(std::move(bytewise).Areas()), whole);
}

}  // namespace
}  // namespace kaldra::testing
