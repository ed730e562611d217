// The fixture of the unit tests: a source of this kind, kept as it stood
// when the places the rule tests expect were found by hand (row and column
// counted in an editor, the rule 3 place confirmed by clang++), so that the
// checked-in source may change without them.
#ifndef PORTRAIT_FORGE_TESTDATA_FIXTURE_H_
#define PORTRAIT_FORGE_TESTDATA_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/file.h"
#include "model/source.h"

namespace portrait {

/// The text of testdata/portrait.c.
inline std::string Fixture() {
  std::string text, err;
  EXPECT_TRUE(ReadFile(PORTRAIT_TESTDATA "/portrait.c", &text, &err)) << err;
  return text;
}

/// The text of the checked-in source, source/portrait.c, for the tests that
/// follow it as it changes.
inline std::string CheckedInSource() {
  std::string text, err;
  EXPECT_TRUE(ReadFile(PORTRAIT_SOURCE_FILE, &text, &err)) << err;
  return text;
}

/// The checked-in source read into its parts.
inline Source CheckedInParts() {
  Failure why;
  Source source;
  EXPECT_TRUE(ReadSource(CheckedInSource(), &source, &why)) << why.message;
  return source;
}

/// The words of the caption of `base`.
inline std::vector<std::string> CaptionOf(const Source& base) {
  std::vector<std::string> caption;
  std::string codes, err;
  EXPECT_TRUE(SplitLiteral(base, &codes, &caption, &err)) << err;
  return caption;
}

/// `text` with the first `from` replaced by `to`.
inline std::string Edited(std::string text, const std::string& from,
                          const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace portrait

#endif  // PORTRAIT_FORGE_TESTDATA_FIXTURE_H_
