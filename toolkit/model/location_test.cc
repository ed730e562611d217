#include "model/location.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Location, RowsAndColumns) {
  const std::string_view text = "ab\ncd\r\n\nx";
  const LineMap map(text);
  const struct {
    size_t offset, row, col;
  } cases[] = {
      {0, 1, 1}, {2, 1, 3},             // the newline ends its own row
      {3, 2, 1}, {5, 2, 3},             // a CR is a column like any byte
      {7, 3, 1}, {8, 4, 1}, {9, 4, 2},  // just past the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.Row(c.offset), c.row) << c.offset;
    EXPECT_EQ(map.Column(c.offset), c.col) << c.offset;
  }
}

TEST(Location, OneFormatForEveryMessage) {
  EXPECT_EQ(Format("p.c", "ab\ncd", InputFailure("x", 4)), "p.c:2:2: x");
  EXPECT_EQ(Format("p.c", "", InputFailure("empty")), "p.c: empty");
  EXPECT_EQ(FormatAt("m.txt", 3, 7, "why"), "m.txt:3:7: why");
  EXPECT_EQ(WhereIn("m.txt", 3, 7), "m.txt:3:7: ");
}

}  // namespace
}  // namespace portrait
