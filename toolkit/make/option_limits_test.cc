/*
 * Feeds texts to the readers of option numbers and checks the table of limits behind them. The
 * first test looks a limit up by verb and option, reads a text against it, and compares either the
 * value or the refusal word for word. The second does the same for counts through ReadWhole. The
 * third walks the table, looks each row up again by its own names, and ties the largest sizes to
 * the buffer's constants.
 */
#include "make/option_limits.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "model/codes.h"

namespace portrait {
namespace {

// Bounds are tried from both sides: 4999 rows are read, since kOutputLimit / 2 is 9998 / 2, and
// 5000 are refused. The twenty nines fail on length, having more than 15 digits, while the long 40
// passes because its leading zeros are skipped before the count. Among the finite numbers, 1-2 has
// only permitted characters, but strtod stops after the 1; 1e999 overflows to infinity and fails
// the finite check.
TEST(OptionLimits, EachNumberIsReadInDecimalWithinItsBounds) {
  // A null refusal marks a text that must be read. The 0 given as the value beside a refusal is
  // never compared.
  const struct {
    const char* verb;
    const char* option;
    const char* text;
    double value;         // when read
    const char* refusal;  // else what is said
  } cases[] = {
      {"forge", "--rows", "1", 1, nullptr},
      {"forge", "--rows", "4999", 4999, nullptr},
      {"forge", "--rows", "0100", 100, nullptr},  // not octal
      {"forge", "--rows", "0000000000000000000000040", 40, nullptr},
      {"forge", "--rows", "0", 0,
       "takes a whole number from 1 to 4999 in decimal, not '0'"},
      {"forge", "--rows", "5000", 0,
       "takes a whole number from 1 to 4999 in decimal, not '5000'"},
      {"forge", "--rows", "0x56", 0,
       "takes a whole number from 1 to 4999 in decimal, not '0x56'"},
      {"forge", "--rows", " 40", 0,
       "takes a whole number from 1 to 4999 in decimal, not ' 40'"},
      {"forge", "--rows", "40 ", 0,
       "takes a whole number from 1 to 4999 in decimal, not '40 '"},
      {"forge", "--rows", "+40", 0,
       "takes a whole number from 1 to 4999 in decimal, not '+40'"},
      {"forge", "--rows", "", 0,
       "takes a whole number from 1 to 4999 in decimal, not ''"},
      {"forge", "--rows", "4e1", 0,
       "takes a whole number from 1 to 4999 in decimal, not '4e1'"},
      {"forge", "--rows", "99999999999999999999", 0,
       "takes a whole number from 1 to 4999 in decimal, not "
       "'99999999999999999999'"},
      {"forge", "--width", "9998", 9998, nullptr},
      {"forge", "--width", "9999", 0,
       "takes a whole number from 1 to 9998 in decimal, not '9999'"},
      {"fit", "--codes", "0", 0, nullptr},
      {"fit", "--codes", "29994", 29994, nullptr},
      {"fit", "--codes", "29995", 0,
       "takes a whole number from 0 to 29994 in decimal, not '29995'"},
      {"mask", "--rows", "2000", 2000, nullptr},
      {"mask", "--width", "2001", 0,
       "takes a whole number from 1 to 2000 in decimal, not '2001'"},
      {"preview", "--font-size", "4", 4, nullptr},
      {"preview", "--font-size", "48", 48, nullptr},
      {"preview", "--font-size", "3", 0,
       "takes a whole number from 4 to 48 in decimal, not '3'"},
      // The shape options, the same for every verb that reads images.
      {"mask", "--threshold", "0", 0, nullptr},
      {"forge", "--threshold", "255", 255, nullptr},
      {"preview", "--threshold", "256", 0,
       "takes a whole number from 0 to 255 in decimal, not '256'"},
      {"forge", "--outline", "100", 100, nullptr},
      {"forge", "--outline", "0", 0,
       "takes a whole number from 1 to 100 in decimal, not '0'"},
      {"forge", "--font-ratio", "0.1", 0.1, nullptr},
      {"forge", "--font-ratio", "10", 10, nullptr},
      {"forge", "--font-ratio", "1e1", 10, nullptr},
      {"forge", "--font-ratio", ".5", 0.5, nullptr},
      {"forge", "--font-ratio", "1E1", 10, nullptr},
      {"forge", "--font-ratio", "0.5.5", 0,
       "takes a finite number from 0.1 to 10, not '0.5.5'"},
      {"forge", "--font-ratio", "1-2", 0,
       "takes a finite number from 0.1 to 10, not '1-2'"},
      {"forge", "--font-ratio", "1e", 0,
       "takes a finite number from 0.1 to 10, not '1e'"},
      {"forge", "--font-ratio", "0.05", 0,
       "takes a finite number from 0.1 to 10, not '0.05'"},
      {"forge", "--font-ratio", "0.5x", 0,
       "takes a finite number from 0.1 to 10, not '0.5x'"},
      {"forge", "--font-ratio", " 0.5", 0,
       "takes a finite number from 0.1 to 10, not ' 0.5'"},
      {"forge", "--font-ratio", "0x1p-1", 0,
       "takes a finite number from 0.1 to 10, not '0x1p-1'"},
      {"forge", "--font-ratio", "nan", 0,
       "takes a finite number from 0.1 to 10, not 'nan'"},
      {"forge", "--font-ratio", "1e999", 0,
       "takes a finite number from 0.1 to 10, not '1e999'"},
      {"forge", "--coverage", "0.001", 0.001, nullptr},
      {"forge", "--coverage", "1", 1, nullptr},
      {"forge", "--coverage", "1.0001", 0,
       "takes a finite number from 0.001 to 1, not '1.0001'"},
      {"forge", "--coverage", "-0", 0,
       "takes a finite number from 0.001 to 1, not '-0'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.verb) + " " + c.option + " '" + c.text + "'");
    // Lies below every low bound in the table, so no successful read can yield it; finding it
    // afterwards shows that a refusal left the output alone.
    double value = -1;
    std::string err;
    // LimitOf tries the verb's own rows first, then those with an empty verb, which is how mask
    // finds --threshold.
    const bool read =
        ReadNumber(LimitOf(c.verb, c.option), c.text, &value, &err);
    EXPECT_EQ(read, c.refusal == nullptr) << err;
    if (c.refusal) {
      // The bounds in these words are formatted from the table, so a bound changed there needs its
      // expected text changed here.
      EXPECT_EQ(err, c.refusal);
      EXPECT_EQ(value, -1);
    } else {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(OptionLimits, AWholeNumberIsACount) {
  size_t count = 0;
  std::string err;
  EXPECT_TRUE(ReadWhole(LimitOf("forge", "--rows"), "0042", &count, &err));
  EXPECT_EQ(count, 42u);
  // The minus sign is no digit, so ReadWhole returns before it assigns, and count keeps 42 from
  // the earlier read.
  EXPECT_FALSE(ReadWhole(LimitOf("forge", "--rows"), "-1", &count, &err));
  EXPECT_EQ(count, 42u);
  EXPECT_EQ(err, "takes a whole number from 1 to 4999 in decimal, not '-1'");
}

// One row an option of a verb, its bounds in order; the forge's sizes are
// those its buffer holds.
TEST(OptionLimits, TheTableHoldsEachOptionOnce) {
  std::set<std::string> seen;
  for (const OptionLimit& limit : OptionLimits()) {
    const std::string name =
        std::string(limit.verb) + " " + std::string(limit.option);
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_LE(limit.low, limit.high) << name;
    // LimitOf returns a reference into the table, so comparing addresses proves that the lookup
    // reaches this very row and not an earlier one with the same names.
    EXPECT_EQ(&LimitOf(limit.verb, limit.option), &limit) << name;
  }
  EXPECT_EQ(LimitOf("forge", "--width").high, kOutputLimit);
  EXPECT_EQ(LimitOf("forge", "--rows").high, kOutputLimit / 2);
  EXPECT_EQ(LimitOf("fit", "--codes").high, kPictures * kOutputLimit);
  // Neither forge nor the empty verb has a --caption row, so the lookup runs out and throws.
  EXPECT_THROW(LimitOf("forge", "--caption"), std::out_of_range);
}

}  // namespace
}  // namespace portrait
