#include "make/fitter.h"

#include <gtest/gtest.h>

#include <array>

#include "model/model.h"
#include "testdata/fixture.h"
#include "testdata/stream.h"

namespace portrait {
namespace {

// Head rows of every mask below: a one-cell row, then a three-cell row.
const char kHead[] = " #\n###\n";
// Codes of that head: each row starts with at least one space code, so that
// a picture starts with one, then the directives' text codes.
const char kHeadCodes[] = "#]!#]#]!";

Mask MakeMask(const std::string& rows) {
  Mask mask;
  Failure read;
  EXPECT_TRUE(ParseMask(std::string(kHead) + rows, "m.txt", &mask, &read))
      << read.message;
  return mask;
}

std::string FitCodes(const Stream& stream, const std::string& rows,
                     std::string* err = nullptr) {
  Fit fit;
  std::string e;
  if (!FitMask(stream, MakeMask(rows), &fit, &e)) {
    if (err)
      *err = e;
    return "error";
  }
  EXPECT_EQ(fit.codes.substr(0, 8), kHeadCodes);
  return fit.codes.substr(8);
}

TEST(Fitter, MovesRunEndsAndSplitsAtRequiredBreaks) {
  struct Case {
    const char* name;
    size_t size;       // characters of the stream
    const char* mask;  // rows after the head
    std::vector<std::pair<size_t, Place>> places;
    const char* codes;  // codes after the head
  };
  // Stream positions start at 3, after the head.
  const Case cases[] = {
      {"follows the mask", 3 + 7, "### ####\n", {}, "_#`"},
      {"inside a token: the shorter end wins a tie",
       3 + 6,
       "###  ####\n",
       {{6, Place::kForbidden}},
       "^%`"},
      {"inside a token: the nearer end",
       3 + 8,
       "###  ####\n",
       {{6, Place::kForbidden}, {5, Place::kForbidden}},
       "`#`"},
      {"a row may not end on a quote in the literal, the opening one too",
       3 + 8,
       "####\n#####\n",
       {{7, Place::kSpaceOnly}},
       "_!a"},
      {"a required break inside a run splits it with one blank",
       3 + 5,
       "######\n",
       {{5, Place::kRequired}},
       "^#_"},
      {"a required break one character in splits there",
       3 + 5,
       "######\n",
       {{4, Place::kRequired}},
       "]#`"},
      {"a required break at the run's end needs nothing",
       3 + 6,
       "### ###\n",
       {{6, Place::kRequired}},
       "_#_"},
      {"text ends in the last code, slots to spare",
       3 + 3,
       "######\n",
       {},
       "b"},
      {"a long run takes a full code and one for the rest",
       3 + 40,
       "########################################\n",
       {},
       "~b"},
  };
  for (const Case& c : cases) {
    Stream stream = MakeStream(c.size);
    for (auto [at, place] : c.places)
      stream.after[at] = place;
    EXPECT_EQ(FitCodes(stream, c.mask), c.codes) << c.name;
  }
}

TEST(Fitter, NoEndBeforeTheNextRunTakesBothRuns) {
  // Positions 4 to 6 are inside one token, and the gap after the first run
  // is a single cell: the run cannot move, so it runs on through the gap.
  Stream stream = MakeStream(3 + 8);
  for (size_t p = 4; p <= 6; ++p)
    stream.after[p] = Place::kForbidden;
  EXPECT_EQ(FitCodes(stream, "# ######\n"), "d");
}

TEST(Fitter, ContinuedRowsWriteTheirLastCharacterAgain) {
  // A break inside the literal costs one character: four cells take three.
  Stream stream = MakeStream(3 + 7);
  for (size_t p = 4; p <= 10; ++p)
    stream.continued[p] = true;
  Fit fit;
  std::string err;
  ASSERT_TRUE(FitMask(stream, MakeMask("####\n#####\n"), &fit, &err)) << err;
  EXPECT_EQ(fit.codes.substr(8), "`!a");
  EXPECT_EQ(fit.cells_left, 1u);
}

// The cells left are those after the text's end in its last row, and
// every cell of each row it never reaches, the first of them too.
TEST(Fitter, CellsLeftCountEveryRowUnreached) {
  const struct {
    const char* rows;
    size_t rows_used, cells_left;
  } cases[] = {
      // The text ends one cell short of the end of its second row.
      {"####\n####\n", 4, 1},
      {"####\n####\n############\n", 4, 1 + 12},
      {"####\n####\n############\n##\n", 4, 1 + 12 + 2},
      {"####\n####\n############\n##\n###\n", 4, 1 + 12 + 2 + 3},
  };
  const Stream stream = MakeStream(3 + 7);
  for (const auto& c : cases) {
    Fit fit;
    std::string err;
    ASSERT_TRUE(FitMask(stream, MakeMask(c.rows), &fit, &err)) << err;
    EXPECT_EQ(fit.rows_used, c.rows_used) << c.rows;
    EXPECT_EQ(fit.cells_left, c.cells_left) << c.rows;
  }
}

TEST(Fitter, SeveralMasksFitAsEachAlone) {
  // Required breaks and a token both masks meet at other places.
  Stream stream = MakeStream(3 + 30);
  stream.after[8] = Place::kRequired;
  stream.after[20] = Place::kRequired;
  for (size_t p = 12; p <= 14; ++p)
    stream.after[p] = Place::kForbidden;
  const std::array<Mask, kPictures> masks = {
      MakeMask("########\n########\n########\n########\n########\n"),
      MakeMask("## ####  #####\n##########\n##########\n##########\n"),
      MakeMask(std::string(40, '#') + "\n")};
  std::array<Fit, kPictures> fits;
  std::string err;
  ASSERT_TRUE(FitMasks(stream, masks, fits, &err)) << err;
  for (size_t k = 0; k < 3; ++k) {
    Fit alone;
    ASSERT_TRUE(FitMask(stream, masks[k], &alone, &err)) << err;
    EXPECT_EQ(fits[k].codes, alone.codes) << k;
    EXPECT_EQ(fits[k].rows_used, alone.rows_used) << k;
    EXPECT_EQ(fits[k].cells_left, alone.cells_left) << k;
  }
  // The first mask that fails stops them, with its error.
  const std::array<Mask, 2> small = {masks[0], MakeMask("###\n")};
  std::array<Fit, 2> two;
  EXPECT_FALSE(FitMasks(stream, small, two, &err));
  EXPECT_EQ(err.rfind("m.txt:3:1: the mask is too small", 0), 0u) << err;
}

TEST(Fitter, Errors) {
  struct Case {
    const char* mask;
    const char* message;
  };
  const Case cases[] = {
      {"###\n",
       "m.txt:3:1: the mask is too small: 7 characters of text are "
       "left after its last row"},
      {"###\n\n###\n", "m.txt:4:1: the row is empty"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(FitCodes(MakeStream(3 + 10), c.mask, &err), "error");
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
  }
}

// A gap or an indent wider than one space code (57) takes several.
TEST(Fitter, WideGapsTakeSeveralSpaceCodes) {
  const std::string wide = "#" + std::string(58, ' ') + "#\n";
  EXPECT_EQ(FitCodes(MakeStream(3 + 2), wide), "][#]");
  Mask mask;
  std::string err;
  Failure read;
  ASSERT_TRUE(
      ParseMask(std::string(70, ' ') + "#\n###\n###\n", "m.txt", &mask, &read));
  Fit fit;
  ASSERT_TRUE(FitMask(MakeStream(6), mask, &fit, &err)) << err;
  // 70 columns in: 57 spaces, then 13.
  EXPECT_EQ(fit.codes.substr(0, 3), "[/]");
}

// A stretch longer than one text code is parted so that no code ends on the
// backslash of an escaped quote: the program writes \" from one code, and
// would run one character ahead of the picture from there.
TEST(Fitter, NoTextCodeEndsInsideAnEscape) {
  Stream stream = MakeStream(3 + 40);
  stream.chars[3 + 33] = '\\';  // the 34th slot of the stretch
  stream.chars[3 + 34] = '"';
  stream.after[3 + 34] = Place::kForbidden;
  EXPECT_EQ(FitCodes(stream, std::string(40, '#') + "\n"), "}c");
  // Where the escape stands elsewhere, the first code takes its 34.
  Stream plain = MakeStream(3 + 40);
  EXPECT_EQ(FitCodes(plain, std::string(40, '#') + "\n"), "~b");
}

// The figures read off a picture's codes over the stream are the model's,
// for every picture of a real source.
TEST(Fitter, FiguresOfCodesAreTheModels) {
  Program program;
  Failure why;
  ASSERT_TRUE(LoadProgram(Fixture(), &program, &why)) << why.message;
  Stream stream;
  std::string err;
  ASSERT_TRUE(BuildStream(program.compacted, program.source, &stream, &err))
      << err;
  for (Dialect dialect : kDialects) {
    Layout layout;
    ASSERT_TRUE(Predict(program, dialect, &layout, &why)) << why.message;
    const size_t first = ProbeValue(program, dialect);
    const PictureFigures want = MeasureLayout(first, layout);
    const PictureFigures got = FiguresOf(
        stream, std::string_view(program.compacted).substr(first), first);
    for (const FigureName& name : FigureNames())
      EXPECT_EQ(got[name.figure], want[name.figure])
          << DialectName(dialect) << " " << name.key;
    EXPECT_EQ(got.first_codes, want.first_codes);
    EXPECT_EQ(got.regular, want.regular);
    EXPECT_GT(want[Figure::kCodesAfterSplice], 0u);
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

TEST(CellsOfCodes, ReadsRowsSpacesAndText) {
  // '#' one space, ']' one character, '^' two, '$' two spaces, '!' a row
  // break; text codes side by side make one run; blank rows at the end go.
  const Mask mask = CellsOfCodes("#]]!$^#]!!", "m");
  EXPECT_EQ(mask.name, "m");
  ASSERT_EQ(mask.rows.size(), 2u);
  EXPECT_EQ(mask.rows[0], (std::vector<portrait::Run>{{1, 2}}));
  EXPECT_EQ(mask.rows[1], (std::vector<portrait::Run>{{2, 2}, {5, 1}}));
}

}  // namespace
}  // namespace portrait
