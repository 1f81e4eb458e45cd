/*
 * Checks how FloatToStr turns an extended value into text of at most 15 significant digits, in
 * fixed or scientific form. Tables pin the exact texts, including the switch between the forms,
 * ties, infinities and NaN. Two randomised tests then go back through StrToFloat: one bounds the
 * error, the other compares with a rounding done by hand on the full decimal expansion. The texts
 * depend on a global decimal separator, so each test sets it first.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "platform/sysutils/SysUtils.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

struct TCase {
  long double Value;
  std::string Text;
};

}  // namespace

TEST(FloatToStr, TheDocumentedExamples) {
  TSeparatorGuard sep('.');
  // The values as the calculator holds them: doubles.
  const TCase cases[] = {
      {15.0, "15"},
      {-2.0, "-2"},
      {0.5, "0.5"},
      {1.0 / 3.0, "0.333333333333333"},
      {1.0 / 15.0, "0.0666666666666667"},
      {1e-4, "0.0001"},
      {1e-5, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {1e15 - 1, "999999999999999"},
      {1e15, "1E15"},
      {9007199254740992.0, "9.00719925474099E15"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Text) << "value " << double(c.Value);
}

TEST(FloatToStr, FixedAndScientificRanges) {
  TSeparatorGuard sep('.');
  // The E in the row notes is the exponent when the number is written as 0.ddd: 0.00012 is 0.12E-3
  // and stays fixed, 0.000012 is 0.12E-4 and turns scientific. At the upper end 123456789012345
  // has E = 15 and is fixed, while 1E15 has E = 16.
  const TCase cases[] = {
      {0.0L, "0"},
      {-0.0L, "0"},
      {1.0L, "1"},
      {0.001L, "0.001"},            // E = -2
      {0.00012L, "0.00012"},        // E = -3, the last fixed-point exponent
      {0.000012L, "1.2E-5"},
      {-0.000012L, "-1.2E-5"},
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {100.0L, "100"},
      {1e20L, "1E20"},
      {1.25e100L, "1.25E100"},
      {-12.5L, "-12.5"},
      {0.1L + 0.2L, "0.3"},
      {static_cast<long double>(0.1 + 0.2), "0.3"},
      {1.0L / 3.0L, "0.333333333333333"},
      {2.0L / 3.0L, "0.666666666666667"},
      {999999999999999.5L, "1E15"},  // rounding carries into a new digit
      {0.99999999999999999L, "1"},
      {LDBL_MAX, "1.18973149535723E4932"},
      {-LDBL_MAX, "-1.18973149535723E4932"},
      {LDBL_MIN, "3.36210314311209E-4932"},
      {LDBL_TRUE_MIN, "3.64519953188247E-4951"},
      {DBL_MAX, "1.79769313486232E308"},
      {std::numeric_limits<long double>::infinity(), "INF"},
      {-std::numeric_limits<long double>::infinity(), "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
  };
  // The message shows the expected text because several values, such as LDBL_MAX, do not fit a
  // double.
  for (const TCase& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Text) << "expected " << c.Text;
}

TEST(FloatToStr, HalvesRoundAwayFromZero) {
  TSeparatorGuard sep('.');
  // Integers of 16 digits are exact: the 16th digit 5 is an exact half.
  EXPECT_EQ(FloatToStr(1000000000000005.0L), "1.00000000000001E15");
  // The 15th digit is 2 and a 5 follows, so rounding to even would keep the 2.
  EXPECT_EQ(FloatToStr(1000000000000025.0L), "1.00000000000003E15");  // not to even
  EXPECT_EQ(FloatToStr(-1000000000000025.0L), "-1.00000000000003E15");
  EXPECT_EQ(FloatToStr(1000000000000024.0L), "1.00000000000002E15");
  // An exact half after the 15th digit, and the extended values just beside it: the exact value
  // decides, not a rounded 20-digit image of it.
  const long double half = 100000000000000.5L;
  EXPECT_EQ(FloatToStr(half), "100000000000001");
  // Extended values are 2^-17 apart here, so this neighbour is about 100000000000000.4999924 and
  // must round down.
  EXPECT_EQ(FloatToStr(std::nextafter(half, 0.0L)), "100000000000000");
  EXPECT_EQ(FloatToStr(std::nextafter(half, 1e15L)), "100000000000001");
  EXPECT_EQ(FloatToStr(-std::nextafter(half, 0.0L)), "-100000000000000");
}

TEST(FloatToStr, WritesTheDecimalSeparator) {
  TSeparatorGuard sep(',');
  EXPECT_EQ(FloatToStr(0.5L), "0,5");
  EXPECT_EQ(FloatToStr(1.0 / 3.0), "0,333333333333333");
  EXPECT_EQ(FloatToStr(1.5e-7L), "1,5E-7");
  EXPECT_EQ(FloatToStr(1234.0L), "1234");
}

TEST(FloatToStr, ReadsBackWithinFifteenDigits) {
  TSeparatorGuard sep('.');
  // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
  std::mt19937_64 rng(20240601);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    const long double v = static_cast<long double>(mantissa(rng)) * std::pow(10.0L, exponent(rng)) *
                          (i % 2 ? -1 : 1);
    const std::string text = FloatToStr(v);
    const long double back = StrToFloat(text);
    // Half a unit in the 15th digit is at most 5e-15 of the value, reached when the mantissa is
    // close to 1.
    ASSERT_LE(std::fabs(back - v), std::fabs(v) * 5.0000001e-15L) << text;
    int significant = 0;
    bool leading = true;
    // Without an 'E', find returns npos and substr takes the whole text. Zeros before the first
    // nonzero digit are not significant: 0.00012 counts two digits.
    for (char c : text.substr(0, text.find('E'))) {
      if (c >= '1' && c <= '9') leading = false;
      if (c >= '0' && c <= '9' && !leading) ++significant;
    }
    ASSERT_LE(significant, 15) << text;
  }
}

TEST(FloatToStr, AgreesWithTheFullDecimalExpansion) {
  TSeparatorGuard sep('.');
  std::mt19937_64 rng(99);
  // The low end lies below LDBL_MIN, which is 2^-16382, so denormals are drawn too.
  std::uniform_int_distribution<int> exponent(-16440, 16380);
  // Room for one digit, the point, 12000 decimals and the exponent, about 12008 characters.
  std::string full(12100, '\0');
  for (int i = 0; i < 400; ++i) {
    // Setting the top bit fills all 64 mantissa bits, so v lies between 2^(e-1) and 2^e for a
    // drawn exponent e.
    const uint64_t mantissa = rng() | (uint64_t{1} << 63);
    const long double v = std::ldexp(static_cast<long double>(mantissa), exponent(rng) - 64);
    if (v == 0 || !std::isfinite(v)) continue;
    // Every significant digit of v, then rounded at 15 by hand: the digit after is exact.
    const int len = std::snprintf(full.data(), full.size(), "%.12000Le", v);
    ASSERT_GT(len, 0);
    std::string digits;
    size_t e = full.find('e');
    for (size_t p = 0; p < e; ++p)
      if (full[p] >= '0' && full[p] <= '9') digits += full[p];
    // The printed form is d.ddd but the reference is built as 0.ddd, so the exponent grows by one:
    // 1.5e3 becomes 0.15E4.
    long long exp10 = std::stoll(full.substr(e + 1)) + 1;
    // Index 15 is the 16th digit; a 5 there rounds up even when nothing follows, matching halves
    // away from zero.
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
      int k = 14;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      // All 15 digits were nines and are now zeros: 0.999...9 becomes 0.100...0 with the exponent
      // one higher, still 15 digits long.
      if (k < 0) {
        digits.insert(0, "1");
        digits.pop_back();
        ++exp10;
      } else {
        ++digits[k];
      }
    }
    const std::string reference = "0." + digits + "E" + std::to_string(exp10);
    // Reading both texts back compares the numbers, not the notation, so 1500 would match 0.15E4.
    ASSERT_EQ(StrToFloat(FloatToStr(v)), StrToFloat(reference)) << FloatToStr(v) << " vs " << reference;
  }
}
