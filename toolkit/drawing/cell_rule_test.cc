#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/drawing.h"

namespace portrait {
namespace {

// A drawing of rows of characters: '#' full, '.' blank, a digit d the
// coverage d * 100.
Drawing Picture(const std::vector<std::string>& rows, CellRule rule) {
  Drawing d;
  d.name = "d";
  d.rows = rows.size();
  d.columns = rows[0].size();
  d.rule = rule;
  for (const std::string& row : rows)
    for (char c : row)
      d.coverage.push_back(c == '#'   ? kFullCover
                           : c == '.' ? 0
                                      : static_cast<uint16_t>((c - '0') * 100));
  return d;
}

// The filled cells of a plain drawing, as rows of '#' and '.'.
std::vector<std::string> Filled(const Drawing& d) {
  std::vector<std::string> rows(d.rows, std::string(d.columns, '.'));
  for (size_t r = 0; r < d.rows; ++r)
    for (size_t c = 0; c < d.columns; ++c)
      if (d.Filled(r, c))
        rows[r][c] = '#';
  return rows;
}

TEST(CellRule, SettledFillsTheCellsItsRuleSays) {
  struct Case {
    const char* what;
    CellRule rule;
    std::vector<std::string> from, want;
  };
  const Case cases[] = {
      {"a lower threshold fills less covered cells",
       {.threshold = 300},
       {"2345", "9..1"},
       {".###", "#..."}},
      {"a higher one leaves half covered cells blank",
       {.threshold = 800},
       {"5789", "####"},
       {"..##", "####"}},
      {"specks of one and two cells go, three cells stay, a one-cell hole "
       "is filled, a hole of two and a notch at the edge are not",
       {.tidy = true},
       {"#..##..#.", ".......##", ".........", "###.#####", "#.#.#..##",
        "###.#####", "#.#......"},
       {".......#.", ".......##", ".........", "###.#####", "###.#..##",
        "###.#####", "#.#......"}},
      // Each of the two cells of an upright hole has three filled
      // neighbours, one above and one below it blank: no hole of one.
      {"an upright hole of two is not filled",
       {.tidy = true},
       {"#####", "##.##", "##.##", "#####"},
       {"#####", "##.##", "##.##", "#####"}},
      {"a diagonal pair is one speck of two",
       {.tidy = true},
       {"#....", ".#...", "....."},
       {".....", ".....", "....."}},
      {"an outline one cell thick",
       {.outline = 1},
       {"#####", "#####", "#####", "#####"},
       {"#####", "#...#", "#...#", "#####"}},
      {"two cells thick, the grid's edge counting as outside",
       {.outline = 2},
       {"......", ".#####", ".#####", ".#####", ".#####", ".#####"},
       {"......", ".#####", ".#####", ".##.##", ".#####", ".#####"}},
      {"blank rows between parts get a thread under the middle of the "
       "longest run above, blank rows at the ends none",
       {.thread = true},
       {"..........", "##...#####", "..........", "..........", "##########",
        ".........."},
       {"..........", "##...#####", ".......#..", ".......#..", "##########",
        ".........."}},
      // A run of even length has two middles: the thread takes the left.
      {"the thread under an even run",
       {.thread = true},
       {"..####....", "..........", "#########."},
       {"..####....", "...#......", "#########."}},
      {"a thin part a third of a cell wide survives, across, down or "
       "aslant; an edge as faint does not, nor a part under two fifths",
       {.thin = true},
       {"..........", "3333......", "....3.....", ".....3....", "......1...",
        "........3.", "........3.", "#########.", "333333333.", ".........."},
       {"..........", "####......", "....#.....", ".....#....", "..........",
        "........#.", "........#.", "#########.", "..........", ".........."}},
      {"error diffusion fills full cells and leaves blank ones",
       {.dither = true},
       {"##..", "##.."},
       {"##..", "##.."}},
      {"and shades half cover with every other cell",
       {.dither = true},
       {"5555", "5555"},
       {"#.#.", ".#.#"}},
      // The first row passes 7/16 of each cell's error on to the right
      // (300, 431, 488, then 513 is filled), and 3/16, 5/16 and 1/16 to the
      // cells below left, below and below right.
      {"rows of 0.3 filled by error diffusion",
       {.dither = true},
       {"33333333", "33333333", "33333333"},
       {"...#....", ".#...#.#", "..#.#..."}},
  };
  for (const Case& c : cases) {
    const Drawing settled = Settled(Picture(c.from, c.rule));
    EXPECT_TRUE(settled.rule.Plain()) << c.what;
    EXPECT_EQ(Filled(settled), c.want) << c.what;
  }
}

TEST(CellRule, CoverageKeepsItsOrderAroundTheNewHalf) {
  // With a threshold of 200, 100 maps to 250 and 600 to 750: a search that
  // weighs cells by how far from half they are sees the same order.
  const Drawing settled =
      Settled(Picture({"1#26."}, CellRule{.threshold = 200}));
  EXPECT_EQ(settled.coverage, (std::vector<uint16_t>{250, 1000, 500, 750, 0}));
  // Cells error diffusion turned stay just either side of half: the
  // search gives them up before cells the drawing is sure of.
  const Drawing light = Settled(Picture({"3333"}, CellRule{.dither = true}));
  EXPECT_EQ(light.coverage, (std::vector<uint16_t>{300, 300, 300, kHalfCover}));
  const Drawing dark = Settled(Picture({"7777"}, CellRule{.dither = true}));
  EXPECT_EQ(dark.coverage,
            (std::vector<uint16_t>{700, 700, 700, kHalfCover - 1}));
  // Cells tidying turned are decided: the speck blank, the hole full.
  const Drawing tidied = Settled(Picture(
      {"#....", ".....", "###..", "#.#..", "###.."}, CellRule{.tidy = true}));
  EXPECT_EQ(tidied.At(0, 0), 0);
  EXPECT_EQ(tidied.At(3, 1), kFullCover);
}

TEST(CellRule, ScaledAndMaskOfApplyTheRuleAtTheNewSize) {
  // A lone speck survives at 1 x 1 only if it is not cleared there: scaled
  // down, the block of four is one cell, a speck, and goes.
  const Drawing d =
      Picture({"##..", "##..", "....", "...."}, CellRule{.tidy = true});
  EXPECT_EQ(Filled(Scaled(d, 4, 4)),
            (std::vector<std::string>{"##..", "##..", "....", "...."}));
  EXPECT_EQ(Filled(Scaled(d, 2, 2)), (std::vector<std::string>{"..", ".."}));
  EXPECT_TRUE(Scaled(d, 2, 2).rule.Plain());
  EXPECT_EQ(MaskOf(Picture({"#...", "...."}, CellRule{.tidy = true})).Cells(),
            0u);
  // The plain rule leaves coverage as it is.
  const Drawing plain = Picture({"19#."}, CellRule{});
  EXPECT_EQ(Settled(plain).coverage, plain.coverage);
}

}  // namespace
}  // namespace portrait
