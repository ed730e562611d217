/*
 * Checks the report of missed targets against the fixture's figures, once with targets made from
 * those same figures and once with a few that are wrong.
 */
#include "make/target_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "make/target_relations.h"
#include "make/targets_file.h"
#include "testdata/targets.h"

namespace portrait {
namespace {

// What stats prints of one source reads back whole as targets, which the
// source meets and which agree with each other and with its text.
TEST(TargetReport, StatsOfASourceAreTargetsItMeets) {
  const Figures figures = FixtureFigures();
  Targets t;
  std::string err;
  ASSERT_TRUE(ParseTargets(FiguresJson(figures), "stats.json", &t, &err))
      << err;
  // Missed passes over unset targets, so a figure lost between FiguresJson and ParseTargets would
  // go unnoticed below. These checks make sure that each one was read.
  EXPECT_TRUE(t.stored && t.compacted && t.codes_begin && t.caption_begin &&
              t.quote && t.close);
  for (const PictureTargets& p : t.pictures) {
    for (const std::optional<size_t>& c : p.counts)
      EXPECT_TRUE(c);
    EXPECT_TRUE(p.first_codes && p.regular);
  }
  EXPECT_TRUE(Missed(t, figures).empty());
  EXPECT_TRUE(CheckTargets(t, kFixtureFacts, &err)) << err;
}

// The JSON puts the pictures before compacted, yet the report starts with compacted, since its
// order does not depend on the file's. The stored and close targets are met and so are not listed.
// The dialect alone places the targets at picture 3.
TEST(TargetReport, ListsTheTargetsMissedInTheOrderStatsPrintsThem) {
  Targets t;
  std::string err;
  ASSERT_TRUE(ParseTargets(R"({
      "pictures": [{"dialect": "c++11", "codes_read": 334,
                    "first_codes": "+m!%c#p!", "regular": false}],
      "stored": 1958, "compacted": 1, "parts": {"close": 1772}})",
                           "t.json", &t, &err))
      << err;
  std::vector<std::string> misses;
  for (const Miss& m : Missed(t, FixtureFigures()))
    misses.push_back(m.target + ": wanted " + m.wanted + ", got " + m.got);
  EXPECT_EQ(misses, (std::vector<std::string>{
                        "compacted: wanted 1, got 1773",
                        "picture 3 (c++11) codes_read: wanted 334, got 367",
                        "picture 3 (c++11) first_codes: wanted `+m!%c#p!`, "
                        "got `Cm!=c#p!`",
                        "picture 3 (c++11) regular: wanted false, got true",
                    }));
}

}  // namespace
}  // namespace portrait
