/*
 * Checks three number formatters against tables of inputs and expected texts: a compact form with
 * unit letters, a form with dots between thousands, and a plain short decimal. A last test feeds
 * all three the values that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modules/core/format.h"

namespace kz {
namespace {

struct Case {
  double n;
  const char* text;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Digits are cut, never rounded: 999999999 gives 999.9m. Units start at 100000, thousands carry no
// decimal, and a zero decimal is dropped, as in 2b.
TEST(NumberFixer, CompactsLargeNumbers) {
  const Case cases[] = {
      {1234567890, "1.2b"}, {2000000000, "2b"},  {1500000, "1.5m"},  {123456, "123k"},
      {99999, "99999"},     {12.7, "12"},        {0, "0"},           {100000, "100k"},
      {999999, "999k"},     {1000000, "1m"},     {999999999, "999.9m"}, {1000000000, "1b"},
      {1e15, "1000000b"},  {-1500000, "-1.5m"}, {-12.7, "-12"},     {-0.5, "0"},
      // the whole part picks the unit, so a fraction never drops a number to the next unit's 0.9
      {99999.9, "99999"},   {999999.5, "999k"},  {999999999.5, "999.9m"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberFixer(c.n), c.text) << c.n;
}

// Fractions round down, not towards zero, so -0.5 becomes -1 here although numberFixer shows 0.
TEST(DottedNumber, GroupsDigitsInThrees) {
  const Case cases[] = {
      {0, "0"},           {7, "7"},          {999, "999"},       {1000, "1.000"},
      {1250, "1.250"},    {108000, "108.000"}, {1234567, "1.234.567"},
      {1250.99, "1.250"}, {0.75, "0"},       {-1250, "-1.250"},  {-0.5, "-1"},
      {1e15, "1.000.000.000.000.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(dottedNumber(c.n), c.text) << c.n;
}

// Negative zero loses its sign, and 1e12 is written out without an exponent.
TEST(ShortNumber, DropsNeedlessDecimals) {
  const Case cases[] = {
      {12, "12"}, {8.8, "8.8"}, {4.4 * 2, "8.8"}, {0.25, "0.25"}, {-3.5, "-3.5"}, {-0.0, "0"}, {1e12, "1000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortNumber(c.n), c.text) << c.n;
}

TEST(NumberFormats, NumbersThatAreNotFiniteShowZero) {
  for (double n : {kNaN, kInfinity, -kInfinity}) {
    EXPECT_EQ(numberFixer(n), "0");
    EXPECT_EQ(dottedNumber(n), "0");
    EXPECT_EQ(shortNumber(n), "0");
  }
}

}  // namespace
}  // namespace kz
