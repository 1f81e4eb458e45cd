// Any byte string into StrToFloat or as a FormatFloat mask: a result or an EConvertError, never a
// crash, an overrun (the sanitizer build watches) or a hang.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/sysutils/SysUtils.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

// Random strings drawn mostly from the characters the grammars care about.
std::string RandomText(std::mt19937& Rng, size_t MaxLength) {
  static const std::string interesting = "0123456789#.,;Ee+-'\" ()$%\\\t";
  std::uniform_int_distribution<size_t> length(0, MaxLength);
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
  std::uniform_int_distribution<size_t> which(0, interesting.size() - 1);
  // Both ends of the length range are included, so empty strings turn up too.
  std::string s(length(Rng), '\0');
  // One character in four is an arbitrary byte, zero included; the others come from the list
  // above.
  for (char& c : s) c = pick(Rng) == 0 ? static_cast<char>(byte(Rng)) : interesting[which(Rng)];
  return s;
}

// Negative zero is here for the sign checks, and 9.995 lies at the edge of a carry into a second
// integer digit when two decimals are shown.
const long double Values[] = {
    0.0L, -0.0L, 1.0L, -1.0L, 0.5L, 1234567.891L, -0.001L, 9.995L, 1e-300L, 1e300L, LDBL_MAX,
    -LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, 1.0L / 3.0L,
    std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN(),
};

}  // namespace

TEST(SysUtilsBadInput, EveryByteAloneAndAroundADigit) {
  // The first separator may collide with a digit, the exponent letter, a blank or the zero byte;
  // the second is chosen so that the two always differ.
  for (char sepChar : {'.', ',', 'E', '0', ' ', '\0'}) {
    TSeparatorGuard sep(sepChar, sepChar == ',' ? '.' : ',');
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      // For the byte 'E' these are "E", "1E", "E5" and "1E5". Building them by count keeps a zero
      // byte as part of the text.
      for (const std::string& s : {std::string(1, c), "1" + std::string(1, c), std::string(1, c) + "5",
                                   "1" + std::string(1, c) + "5"}) {
        try {
          const long double v = StrToFloat(s);
          EXPECT_FALSE(std::isnan(v));
        } catch (const EConvertError&) {
        }
        // The result is dropped, but the call stands outside the try: an exception of any type,
        // EConvertError included, fails the test.
        for (long double v : Values) FormatFloat(s, v);
      }
    }
  }
}

TEST(SysUtilsBadInput, RandomTexts) {
  TSeparatorGuard sep('.');
  std::mt19937 rng(7);
  for (int i = 0; i < 8000; ++i) {
    const std::string s = RandomText(rng, 40);
    try {
      StrToFloat(s);
    } catch (const EConvertError& e) {
      // The message must quote the text unchanged, control and zero bytes included.
      ASSERT_EQ(e.Message(), "'" + s + "' is not a valid floating point value");
    }
    for (long double v : Values) {
      // With an 80-bit long double, LDBL_MAX has 4933 integer digits and room for 1644 thousands
      // separators, 6577 characters in all, which the fixed 6700 covers. A 40-byte mask may thus
      // give at most 6780.
      const std::string out = FormatFloat(s, v);
      // Output grows with the mask and the value's digits, never beyond.
      ASSERT_LE(out.size(), 2 * s.size() + 6700) << "mask '" << s << "'";
    }
  }
}

namespace {

// The number a text shows is shown by the same text, or is a zero of the value's sign (a value
// that rounds to zero); rounding it again changes nothing.
void ExpectRoundsConsistently(const std::string& Mask, long double V) {
  // NaN compares unequal even to itself, so the equality checks below could not hold.
  if (std::isnan(V)) return;
  const long double r = RoundToFormat(Mask, V);
  // signbit tells -0.0 from 0.0, which a comparison with zero cannot.
  ASSERT_EQ(std::signbit(r), std::signbit(V)) << "mask '" << Mask << "'";
  // A nonzero V that rounds to zero is let off the text comparison; a V that was zero from the
  // start is not.
  if (r != 0 || V == 0) {
    ASSERT_EQ(FormatFloat(Mask, r), FormatFloat(Mask, V)) << "mask '" << Mask << "'";
  }
  const long double again = RoundToFormat(Mask, r);
  ASSERT_TRUE(again == r && std::signbit(again) == std::signbit(r)) << "mask '" << Mask << "'";
}

}  // namespace

TEST(SysUtilsBadInput, RoundToFormatOfRandomMasks) {
  for (char sepChar : {'.', ','}) {
    TSeparatorGuard sep(sepChar, sepChar == ',' ? '.' : ',');
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> exponent(-4950, 4932);
    for (int i = 0; i < 3000; ++i) {
      const std::string mask = RandomText(rng, 24);
      for (long double v : Values) ExpectRoundsConsistently(mask, v);
      // A fraction in [0, 1) is scaled by a power of two. The drawn exponent is decimal, and 10/3
      // is roughly the bits per decimal digit: 4932 becomes 16440 and -4950 becomes -16500. With
      // an 80-bit long double both lie past the range, so infinities and zeros occur as well.
      const long double v = std::ldexp(static_cast<long double>(rng()) / 4294967296.0L,
                                       exponent(rng) * 10 / 3);
      ExpectRoundsConsistently(mask, rng() % 2 ? v : -v);
    }
  }
}

TEST(SysUtilsBadInput, NastyMasks) {
  TSeparatorGuard sep('.');
  // The mask with a zero byte inside gives its length, 4, because construction from a plain
  // literal would stop at that byte.
  const std::string masks[] = {
      std::string(100000, '0'),
      std::string(100000, '#') + "." + std::string(100000, '0'),
      "0." + std::string(100000, '#'),
      std::string(50000, ','),
      "0E+" + std::string(100000, '0'),
      "0.0E+00E+00E-00",
      "E+", "E-", "e", "E", "'", "\"", "''", ";", ";;", ";;;", ";;;;;;;;;", ".", ",", "#", "0;",
      "0.00E+", "0.00e-", std::string(3, '\0'), std::string("0\0.0", 4), "\"unterminated;0",
      std::string(10000, ';'), std::string(10000, '\''), std::string(10000, '.'),
      "0" + std::string(10000, 'E') + "+",
  };
  for (const std::string& mask : masks)
    for (long double v : Values) {
      const std::string out = FormatFloat(mask, v);
      EXPECT_LE(out.size(), 2 * mask.size() + 6700);
      ExpectRoundsConsistently(mask, v);
    }
  // A mask of 100000 integer placeholders writes the value's digits padded with zeros.
  EXPECT_EQ(FormatFloat(std::string(100000, '0'), 7.0L), std::string(99999, '0') + "7");
}

TEST(SysUtilsBadInput, HugeTextsConvertInReasonableTime) {
  TSeparatorGuard sep('.');
  // Leading zeros add no magnitude, however many there are. In the next line the nines lie closer
  // to 2 than to any other long double, so the result is exactly 2.
  EXPECT_EQ(StrToFloat(std::string(200000, '0') + "1"), 1.0L);
  EXPECT_EQ(StrToFloat("1." + std::string(200000, '9')), 2.0L);
  // Too large a number is an error, while one too small, as in the next line, quietly becomes
  // zero. The exponents there have 100000 digits themselves and fit no built-in integer type.
  EXPECT_THROW(StrToFloat(std::string(200000, '9')), EConvertError);
  EXPECT_EQ(StrToFloat("1E-" + std::string(100000, '9')), 0.0L);
  EXPECT_THROW(StrToFloat("1E" + std::string(100000, '9')), EConvertError);
  EXPECT_THROW(StrToFloat(std::string(200000, ' ')), EConvertError);
}
