// The fixture of the unit tests: a source of this kind, kept as it stood
// when the places the rule tests expect were found by hand (row and column
// counted in an editor, the rule 3 place confirmed by clang++), so that the
// checked-in source may change without them.
#ifndef PORTRAIT_FORGE_TESTDATA_FIXTURE_H_
#define PORTRAIT_FORGE_TESTDATA_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "file.h"

namespace portrait {

/// The text of testdata/portrait.c.
inline std::string Fixture() {
  std::string text, err;
  EXPECT_TRUE(ReadFile(PORTRAIT_TESTDATA "/portrait.c", &text, &err)) << err;
  return text;
}

}  // namespace portrait

#endif  // PORTRAIT_FORGE_TESTDATA_FIXTURE_H_
