// The areas of an area file read back: the name Maximus keys each one by (its division's name,
// a dot and the MsgArea name), its tag in capitals, its description and its MsgArea line.
#include "maximus/areas_in_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldra::testing {
namespace {

std::string Areas(std::string_view bytes) {
  std::string out;
  for (const AreaInPlace& area : ReadAreasInPlace(bytes)) {
    out +=
        area.name + "|" + area.tag_key + "|" + area.desc + "|" + std::to_string(area.line) + "\n";
  }
  return out;
}

TEST(ReadAreasInPlace, NamesTagsAndDescriptionsOfTheBlocksTheFileEnds) {
  struct Case {
    const char* what;
    std::string_view bytes;
    const char* areas;
  };
  for (const Case& test : {
           Case{"CR LF lines, a division, any case, trailing blanks of a Desc line dropped",
                "MsgArea NETMAIL\r\nPath D:\\NET\r\nEnd MsgArea\r\n"
                "MsgDivisionBegin ECOS ACS Normal Ecos\r\n"
                "msgarea 000001\r\n  tag  r34.Chat \r\nDesc Charla  \r\nEND MSGAREA\r\n"
                "MsgDivisionEnd\r\n"
                "MsgArea 000002\r\nTag R34.SYSOP\r\nEnd MsgArea\r\n",
                ".NETMAIL|||1\nECOS.000001|R34.CHAT|Charla|5\n.000002|R34.SYSOP||10\n"},
           Case{"LF lines, a Desc line with a blank before it is no Desc line",
                "MsgArea 000001\nTag UNO\n Desc No\nDesc Uno\n\nEnd\n", ".000001|UNO|Uno|1\n"},
           Case{"a tag twice, each in file order; a block the file does not end",
                "MsgArea 000007\nTag DOS\nEnd\nMsgArea 000003\nTag dos\nEnd\nMsgArea 000004\nTag X",
                ".000007|DOS||1\n.000003|DOS||4\n"},
           Case{"the last line without its end, a CR kept where no LF follows",
                "MsgArea 1\nTag T\nDesc D\r", ""},
           Case{"a Tag line without a tag", "MsgArea 000001\nTag\nEnd\n", ".000001|||1\n"},
       }) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(Areas(test.bytes), test.areas);
  }
}

TEST(ReadAreasInPlace, TheReaderOfLinesGivesWhatTheWholeFileGives) {
  const std::string bytes =
      "MsgDivisionBegin A\nMsgArea 000001\nTag UNO\nDesc Uno\nEnd MsgArea\nMsgDivisionEnd\n";
  AreasInPlaceReader reader;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\n', start);
    reader.Read(std::string_view(bytes).substr(start, end - start));
    start = end + 1;
  }
  const std::vector<AreaInPlace> areas = std::move(reader).Areas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].name, "A.000001");
  EXPECT_EQ(areas[0].tag_key, "UNO");
  EXPECT_EQ(areas[0].desc, "Uno");
  EXPECT_EQ(areas[0].line, 2);
}

}  // namespace
}  // namespace kaldra::testing
