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

// A failure placed in its file says where as Format does; one not placed
// says its message alone.
TEST(Location, AFailurePlacedInItsFile) {
  const struct {
    Failure failure;
    const char* said;
    const char* placed;  // in "p.c", whose text is "ab\ncd"
  } cases[] = {
      {RuleFailure("x", 4), "x", "p.c:2:2: x"},
      {InputFailure("whole"), "whole", "p.c: whole"},
      {InputFailure("end", 5), "end", "p.c:2:3: end"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.failure), c.said);
    const Failure placed = Placed(c.failure, "p.c", "ab\ncd");
    EXPECT_EQ(Format(placed), c.placed);
    EXPECT_EQ(Format(placed), Format("p.c", "ab\ncd", c.failure));
    EXPECT_EQ(placed.kind, c.failure.kind);
  }
}

}  // namespace
}  // namespace portrait
