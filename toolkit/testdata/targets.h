// The fixture's figures and the facts of its text, for the targets' tests.
#ifndef PORTRAIT_FORGE_TESTDATA_TARGETS_H_
#define PORTRAIT_FORGE_TESTDATA_TARGETS_H_

#include <gtest/gtest.h>

#include <string>

#include "check/analysis.h"
#include "check/figures.h"
#include "make/target_relations.h"
#include "testdata/fixture.h"

namespace portrait {

/// The facts of the fixture's text.
constexpr TextFacts kFixtureFacts = {77, 1858, 17, 7, 20};

/// The figures of the fixture.
inline Figures FixtureFigures() {
  static const std::string text = Fixture();
  Analysis a;
  Failure why;
  EXPECT_TRUE(Analyse(text, &a, &why)) << why.message;
  return Measure(a);
}

}  // namespace portrait

#endif  // PORTRAIT_FORGE_TESTDATA_TARGETS_H_
