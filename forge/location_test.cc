#include "location.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Location, RowsAndColumns) {
  const LineMap map("ab\ncd\r\n\nx");
  EXPECT_EQ(map.At(0), "1:1");
  EXPECT_EQ(map.At(2), "1:3");  // the newline ends its own row
  EXPECT_EQ(map.At(3), "2:1");
  EXPECT_EQ(map.At(5), "2:3");  // a CR is a column like any byte
  EXPECT_EQ(map.At(7), "3:1");
  EXPECT_EQ(map.At(8), "4:1");
  EXPECT_EQ(map.At(9), "4:2");  // just past the end
  EXPECT_EQ(Where("", 0), "1:1: ");
  EXPECT_EQ(WhereIn("m.txt", 3, 7), "m.txt:3:7: ");
}

}  // namespace
}  // namespace portrait
