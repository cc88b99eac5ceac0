// Whether an area file holds an echo area, its lines ending at a CR or an LF: the same whether
// the file comes whole or in pieces cut anywhere.
#include <gtest/gtest.h>

#include <string>

#include "maximus/area_file_writer.h"

namespace kaldra::testing {
namespace {

TEST(EchoAreaFinder, PiecesCutAnywhereGiveWhatTheWholeFileGives) {
  struct Case {
    std::string bytes;
    bool holds;
  };
  for (const Case& test :
       {Case{"MsgArea NETMAIL\r\nTag NetMail\r\nEnd MsgArea\r\n", false},
        Case{"MsgArea NETMAIL\r\nmsgarea 000001\r\n", true},
        Case{"MsgArea NETMAIL\rMsgArea 000001", true},
        Case{" MsgArea 000001\nMsgAreas 2\nMsgArea\n", false}, Case{"MsgArea\t000007", true}}) {
    SCOPED_TRACE(test.bytes);
    EXPECT_EQ(HoldsEchoAreas(test.bytes), test.holds);
    for (std::size_t cut = 0; cut <= test.bytes.size(); ++cut) {
      EchoAreaFinder finder;
      finder.ReadPiece(std::string_view(test.bytes).substr(0, cut));
      finder.ReadPiece(std::string_view(test.bytes).substr(cut));
      EXPECT_EQ(finder.End(), test.holds) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace kaldra::testing
