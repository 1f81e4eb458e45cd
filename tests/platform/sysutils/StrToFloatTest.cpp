#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "platform/sysutils/SysUtils.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

struct TAccepted {
  std::string Text;
  long double Value;
};

// Compares bit for bit through the value and the sign (so that -0 and 0 differ).
void ExpectSame(long double Expected, long double Actual, const std::string& Text) {
  EXPECT_EQ(Expected, Actual) << "text '" << Text << "'";
  EXPECT_EQ(std::signbit(Expected), std::signbit(Actual)) << "text '" << Text << "'";
}

}  // namespace

TEST(StrToFloat, AcceptsTheGrammar) {
  TSeparatorGuard sep('.');
  const TAccepted cases[] = {
      {"0", 0.0L},
      {"7", 7.0L},
      {"0000012", 12.0L},
      {"   12", 12.0L},
      {"12   ", 12.0L},
      {"  -12.5  ", -12.5L},
      {"+5", 5.0L},
      {"-5", -5.0L},
      {"-0", -0.0L},
      {".", 0.0L},             // the separator alone reads as 0
      {"-.", -0.0L},
      {"+.", 0.0L},
      {".5", 0.5L},
      {"5.", 5.0L},
      {"0.55", 0.55L},
      {"1E3", 1000.0L},
      {"1e3", 1000.0L},
      {"1E+3", 1000.0L},
      {"1e-3", 0.001L},
      {"1.5E2", 150.0L},
      {"-.5e1", -5.0L},
      {".e5", 0.0L},           // a mantissa of the separator alone may carry an exponent
      {"5.E-1", 0.5L},
      {"1E0004", 10000.0L},
      {"0E99999999999999999999", 0.0L},
      {"0.333333333333333", 0.333333333333333L},
      {"1E-5000", 0.0L},       // below the extended range: zero, no error
      {"1E4932", 1E4932L},
      {"-1.18973149535723176502E4932", -LDBL_MAX},
  };
  for (const TAccepted& c : cases) {
    SCOPED_TRACE(c.Text);
    long double v = 0;
    ASSERT_NO_THROW(v = StrToFloat(c.Text));
    ExpectSame(c.Value, v, c.Text);
  }
}

TEST(StrToFloat, RefusesEverythingElseWithTheTextInTheMessage) {
  TSeparatorGuard sep('.');
  const std::string refused[] = {
      "", " ", "   ", "+", "-", "+-.", "E5", "e", "1E", "1E+", "1e-", "1E 5", "1.2.3", "1..", "..",
      "1,5", "1 2", "- 1", "--1", "+-1", "\t1", "1\t", "1\n", "0x10", "inf", "INF", "nan", "1f",
      "1.5.", "E", "1E5.5", "1EE5", "1e5e5", " 1 x", std::string("1\0", 2), std::string("\0001", 2),
      "1E4933", "-1E4933", "1E99999999999999999999", "\xB9", "\xEF\xBC\x91",
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
    }
  }
}

TEST(StrToFloat, UsesTheCurrentDecimalSeparator) {
  TSeparatorGuard sep(',');
  EXPECT_EQ(StrToFloat("1,5"), 1.5L);
  EXPECT_EQ(StrToFloat(","), 0.0L);
  EXPECT_EQ(StrToFloat(",25E1"), 2.5L);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
  EXPECT_THROW(StrToFloat("1,5,"), EConvertError);
}

TEST(StrToFloat, RoundsCorrectlyToTheExtendedMantissa) {
  TSeparatorGuard sep('.');
  // 0.1 is the nearest extended value, not the nearest double widened.
  EXPECT_EQ(StrToFloat("0.1"), 0.1L);
  EXPECT_NE(StrToFloat("0.1"), static_cast<long double>(0.1));
  // 1 + 2^-64 lies exactly halfway between 1 and 1 + 2^-63: ties go to the even mantissa, and
  // the smallest excess beyond the half, 70 digits in, decides upwards.
  const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";
  EXPECT_EQ(StrToFloat(half), 1.0L);
  EXPECT_EQ(StrToFloat(half + "0000001"), 1.0L + 0x1p-63L);
  EXPECT_EQ(StrToFloat("1.0000000000000000000542101086242752217003726400434970855712890624"), 1.0L);
  // 2^64 + 1 needs 65 bits: rounds to 2^64; 2^64 + 3 rounds up to 2^64 + 4.
  EXPECT_EQ(StrToFloat("18446744073709551617"), 0x1p64L);
  EXPECT_EQ(StrToFloat("18446744073709551619"), 0x1p64L + 4);
  // Denormals of the extended format survive.
  EXPECT_EQ(StrToFloat("3.64519953188247460253e-4951"), LDBL_TRUE_MIN);
}

TEST(StrToFloat, LongEntries) {
  TSeparatorGuard sep('.');
  const std::string digits400 = "1" + std::string(399, '0');
  const long double v = StrToFloat(digits400);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(v, 1E399L);
  EXPECT_GT(v, static_cast<long double>(DBL_MAX));  // fits the extended format, not a double

  const std::string digits5000 = "1" + std::string(4999, '0');
  try {
    StrToFloat(digits5000);
    ADD_FAILURE() << "a 5000-digit number was accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + digits5000 + "' is not a valid floating point value");
  }

  // Many digits after the separator, or leading zeros, stay exact.
  EXPECT_EQ(StrToFloat("0." + std::string(5000, '0') + "1E5001"), 1.0L);
  EXPECT_EQ(StrToFloat(std::string(5000, '0') + "2.5"), 2.5L);
}
