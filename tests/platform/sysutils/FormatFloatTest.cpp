#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/sysutils/SysUtils.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

struct TCase {
  std::string Format;
  long double Value;
  std::string Text;
};

void ExpectAll(const TCase* Begin, const TCase* End) {
  for (const TCase* c = Begin; c != End; ++c)
    EXPECT_EQ(FormatFloat(c->Format, c->Value), c->Text)
        << "FormatFloat(\"" << c->Format << "\", " << static_cast<double>(c->Value) << ")";
}

template <size_t N>
void ExpectAll(const TCase (&Cases)[N]) {
  ExpectAll(Cases, Cases + N);
}

}  // namespace

TEST(FormatFloat, TheDefaultDisplayMask) {
  TSeparatorGuard sep('.');
  const TCase cases[] = {
      {"0.00;(0.00)", 0.0L, "0.00"},
      {"0.00;(0.00)", 1.5L, "1.50"},
      {"0.00;(0.00)", 1234.5L, "1234.50"},
      {"0.00;(0.00)", -1.5L, "(1.50)"},
      {"0.00;(0.00)", 1.234L, "1.23"},
      {"0.00;(0.00)", 36.0L, "36.00"},
      {"0.00;(0.00)", -0.0L, "0.00"},         // negative zero is a zero: no parentheses
      {"0.00;(0.00)", -0.001L, "(0.00)"},     // rounds to zero but stays negative
      {"0.00;(0.00)", 0.125L, "0.13"},        // an exact half goes away from zero
      {"0.00;(0.00)", -0.125L, "(0.13)"},
      {"0.00;(0.00)", 1e20L, "1E20"},         // more than 18 integer digits: general format
      {"0.00;(0.00)", -1e20L, "-1E20"},       // the value's own sign, not the negative section
      {"0.00;(0.00)", 1e300L, "1E300"},
  };
  ExpectAll(cases);
}

TEST(FormatFloat, DigitPlaceholders) {
  TSeparatorGuard sep('.');
  const TCase cases[] = {
      {"0", 0.0L, "0"},
      {"0", 2.5L, "3"},
      {"0", 0.4L, "0"},
      {"0", 12345.0L, "12345"},           // more digits than placeholders: all of them
      {"0000", 12.0L, "0012"},
      {"#", 0.0L, ""},                    // '#' writes no insignificant zero
      {"#", 0.5L, "1"},
      {"##0", 5.0L, "5"},
      {"#0#", 5.0L, "05"},                // zeros from the first '0' on
      {"#.##", 0.5L, ".5"},
      {"#.##", 1.0L, "1"},                // no fractional digit: no decimal point
      {"0.##", 1.5L, "1.5"},
      {"0.##", 1.004L, "1"},
      {"0.#0", 1.5L, "1.50"},             // places up to the last '0' are written
      {"0.000", 1.0L / 3.0L, "0.333"},
      {"0.00", 0.005L, "0.01"},
      {"0.00", 0.00499L, "0.00"},
      {".00", 12.5L, "12.50"},            // no integer placeholder: the integer digits still show
      {".00", 0.5L, ".50"},
      {"0.", 5.0L, "5"},
      {"000-00-0000", 123456789.0L, "123-45-6789"},  // placeholders take digits across literals
      {"0.00", 999.995L, "1000.00"},
  };
  ExpectAll(cases);
  // A text read with StrToFloat rounds as written, whatever its binary image.
  EXPECT_EQ(FormatFloat("0.00", StrToFloat("1.005")), "1.01");
  EXPECT_EQ(FormatFloat("0.00", StrToFloat("2.675")), "2.68");
  EXPECT_EQ(FormatFloat("0", StrToFloat("-0.5")), "-1");
}

TEST(FormatFloat, AtMostEighteenSignificantDigits) {
  TSeparatorGuard sep('.');
  const TCase cases[] = {
      {"0.000000000000000000000000", 1.0L / 3.0L, "0.333333333333333333000000"},
      {"#.########################", 1.0L / 3.0L, ".333333333333333333"},
      {"0.00", 1e-30L, "0.00"},
      {"0.00", 123456789012345678.9L, "123456789012345679.00"},  // 18 integer digits still fit
  };
  ExpectAll(cases);
}

// A value with more than 18 digits before the decimal point (counted after the rounding to 18
// significant digits) is written as FloatToStr writes it, whatever the section, unless the section
// is in scientific notation: no digit beyond the 18th is ever written as a zero.
TEST(FormatFloat, MoreThanEighteenIntegerDigitsUseTheGeneralFormat) {
  TSeparatorGuard sep('.', ',');
  const TCase cases[] = {
      {"0", 999999999999999999.0L, "999999999999999999"},
      {"0", 1e18L, "1E18"},
      {"0", 999999999999999999.5L, "1E18"},  // rounds up to 19 digits
      {"0", 123456789012345678901234.0L, "1.23456789012346E23"},
      {"0", 1e25L, "1E25"},
      {"#,##0.00", 1e19L, "1E19"},
      {"0000000000000000000000", 5.0L, "0000000000000000000005"},  // zeros the mask asks for
      {"'pos'", 1e20L, "1E20"},
      {"0.00;(0.00);'zero'", -1e19L, "-1E19"},
      {"0.00E+00", 1e20L, "1.00E+20"},  // scientific notation writes any size
      {"0;(0.00E+00)", -1e20L, "(1.00E+20)"},
      {"0.00E+00;0", -1e20L, "-1E20"},  // the section chosen decides
  };
  ExpectAll(cases);
  EXPECT_EQ(FormatFloat("0", std::numeric_limits<long double>::max()), "1.18973149535723E4932");
}

TEST(FormatFloat, ThousandsSeparators) {
  TSeparatorGuard sep('.', ',');
  const TCase cases[] = {
      {"#,##0.00", 1234567.891L, "1,234,567.89"},
      {"#,##0", 0.0L, "0"},
      {"#,##0", 999.0L, "999"},
      {"#,##0", 1000.0L, "1,000"},
      {"#,##0", 999999.5L, "1,000,000"},
      {"#,##0", -1234.0L, "-1,234"},
      {"0,000", 5.0L, "0,005"},
      {"0,", 1234567.0L, "1,234,567"},   // where the ',' stands does not matter
      {"$#,##0.00", 1234.5L, "$1,234.50"},
      {"#,##0.00", 0.5L, "0.50"},
      {",.00", 1234.5L, "1,234.50"},
  };
  ExpectAll(cases);
}

TEST(FormatFloat, SeparatorsComeFromTheGlobals) {
  TSeparatorGuard sep(',', '.');
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891L), "1.234.567,89");
  EXPECT_EQ(FormatFloat("0.00;(0.00)", -1.5L), "(1,50)");
  EXPECT_EQ(FormatFloat("0.00E+00", 12345.0L), "1,23E+04");
  EXPECT_EQ(FormatFloat("", 0.5L), "0,5");
  DecimalSeparator = '.';
  ThousandSeparator = '\xA0';
  EXPECT_EQ(FormatFloat("#,##0", 1234.0L), "1\xA0" "234");
}

// One call after another, each changing one thing the text depends on (the conversions keep their
// last answers, so each must notice the change): separators, mask, value, precision.
TEST(FormatFloat, EachCallFollowsItsArgumentsAndTheSeparators) {
  TSeparatorGuard sep('.', ',');
  struct TStep {
    char Decimal, Thousand;
    const char* Format;  // nullptr: FloatToStr
    long double Value;
    std::string Text;
  };
  const TStep steps[] = {
      {'.', ',', "#,##0.00", 1234.5L, "1,234.50"},
      {'.', ',', "#,##0.00", 1234.5L, "1,234.50"},
      {',', '.', "#,##0.00", 1234.5L, "1.234,50"},
      {',', ' ', "#,##0.00", 1234.5L, "1 234,50"},
      {',', ' ', "#,##0.0", 1234.5L, "1 234,5"},
      {',', ' ', "#,##0.0", 1234.25L, "1 234,3"},
      {'.', ',', "0.00", 0.5L, "0.50"},
      {'.', ',', "#.##", 0.5L, ".5"},  // a section of the same length
      {'.', ',', "0.00", 0.5L, "0.50"},
      {'.', ',', nullptr, 1.0L / 3, "0.333333333333333"},
      {'.', ',', "0.000000000000000000", 1.0L / 3, "0.333333333333333333"},
      {'.', ',', nullptr, 1.0L / 3, "0.333333333333333"},
  };
  for (const TStep& s : steps) {
    DecimalSeparator = s.Decimal;
    ThousandSeparator = s.Thousand;
    EXPECT_EQ(s.Format ? FormatFloat(s.Format, s.Value) : FloatToStr(s.Value), s.Text)
        << (s.Format ? s.Format : "FloatToStr") << " of " << static_cast<double>(s.Value)
        << " with '" << s.Decimal << "' and '" << s.Thousand << "'";
  }
}

TEST(FormatFloat, ScientificNotation) {
  TSeparatorGuard sep('.');
  const TCase cases[] = {
      {"0.00E+00", 12345.0L, "1.23E+04"},
      {"0.00E+00", 0.00012345L, "1.23E-04"},
      {"0.00E+00", 0.0L, "0.00E+00"},
      {"0.00E+00", -12345.0L, "-1.23E+04"},
      {"0.00E+00", 9.995L, "1.00E+01"},    // the rounding carries into the exponent
      {"0.00E-00", 12345.0L, "1.23E04"},   // 'E-' writes only a negative sign
      {"0.00E-00", 0.012345L, "1.23E-02"},
      {"0.0e+0", 12345.0L, "1.2e+4"},
      {"0.0e-0", 12345.0L, "1.2e4"},
      {"0.0E+0", 1e100L, "1.0E+100"},      // the exponent takes the digits it needs
      {"0E+0", 5.0L, "5E+0"},
      {"00.0E+00", 12345.0L, "12.3E+03"},  // two integer placeholders, two integer digits
      {"#.##E+00", 1.5L, "1.5E+00"},
      {"##0.0E+0", 12345.0L, "1.2E+4"},    // integer digits: as many as the '0's
      {".00E+00", 12345.0L, ".12E+05"},
      {"0.00E+0000", 12345.0L, "1.23E+0004"},
      {"0.00E+000000", 12345.0L, "1.23E+0004"},  // up to four '0's set the exponent's digits
      {"0.0E+0 #0,0 m", 12345.0L, "1.2E+4  m"},  // after it placeholders and ',' write nothing
      {"0E-00000", 1e-100L, "1E-0100"},
      {"#,##0.00E+00", 12345.0L, "1.23E+04"},  // no thousands separators in scientific
      {"0.0E", 5.0L, "5.0E"},              // 'E' without a sign is a literal
      {"0.0E+00 m", 12345.0L, "1.2E+04 m"},
  };
  ExpectAll(cases);
}

TEST(FormatFloat, SectionsAndFallbacks) {
  TSeparatorGuard sep('.');
  const TCase cases[] = {
      {"0.00;(0.00);'zero'", 0.0L, "zero"},
      {"0.00;(0.00);'zero'", -0.0L, "zero"},
      {"0.00;(0.00);'zero'", 0.001L, "0.00"},    // only an exact zero picks the zero section
      {"0.00;(0.00);'zero'", -0.001L, "(0.00)"},
      {"0.00;(0.00);'zero'", 2.0L, "2.00"},
      {"0.00;(0.00);'zero'", -2.0L, "(2.00)"},
      {"0.00;-0.00", -2.0L, "-2.00"},
      {"0.00", -2.0L, "-2.00"},                   // no negative section: the first gets a '-'
      {"0.00", -0.001L, "-0.00"},
      {"0.00;", -2.0L, "-2.00"},                  // an empty section falls back to the first
      {"0.00;;", 0.0L, "0.00"},
      {"0.00;(0.00);", 0.0L, "0.00"},
      {";(0.00)", -2.0L, "(2.00)"},
      {";(0.00)", 2.5L, "2.5"},                   // an empty first section: general format
      {";", 2.5L, "2.5"},
      {";", -2.5L, "-2.5"},
      {"", 1234.5L, "1234.5"},
      {"", -1.0L / 3.0L, "-0.333333333333333"},
      {"", 1e-5L, "1E-5"},
      {"0;0;0;extra", 7.0L, "7"},                 // a fourth section is ignored
      {"0;0;0;extra", 0.0L, "0"},
      {"'pos';'neg';'zero'", 3.0L, "pos"},        // sections without placeholders are text
      {"'pos';'neg';'zero'", -3.0L, "neg"},
      {"'pos'", -3.0L, "-pos"},
  };
  ExpectAll(cases);
}

TEST(FormatFloat, Literals) {
  TSeparatorGuard sep('.');
  const TCase cases[] = {
      {"0 kg", 5.0L, "5 kg"},
      {"$0.00", 5.0L, "$5.00"},
      {"$0.00", -5.0L, "-$5.00"},
      {"\"0.00\"0", 5.0L, "0.005"},            // quoted placeholders are text
      {"'#,##0'0", 5.0L, "#,##05"},
      {"\"a;b\"0;(0)", 5.0L, "a;b5"},          // a ';' inside quotes does not split sections
      {"\"a;b\"0;(0)", -5.0L, "(5)"},
      {"'it''s' 0", 5.0L, "its 5"},            // two quoted runs side by side
      {"\"'\"0", 5.0L, "'5"},
      {"'unterminated 0", 5.0L, "unterminated 0"},
      {"0.0.0", 1.25L, "1.25"},               // only the first '.' is the decimal point
      {"0.0.0", 1.5L, "1.50"},
      {"#.#.#.", 0.25L, ".25"},
      {"0..00", 2.0L, "2.00"},
      {"0.00E+00.0", 12345.0L, "1.23E+04"},   // nor after the exponent
      {"0'.'0", 12.0L, "1.2"},                // a quoted '.' is text
      {"[0]", 5.0L, "[5]"},
      {"0%", 5.0L, "5%"},
      {"x", 5.0L, "x"},
  };
  ExpectAll(cases);
}

TEST(FormatFloat, InfinitiesAndNaNUseTheGeneralFormat) {
  TSeparatorGuard sep('.');
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<long double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00;(0.00)", -std::numeric_limits<long double>::infinity()), "-INF");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<long double>::quiet_NaN()), "NAN");
}

// The number a mask's text shows, for the cases where it is not simply the value.
TEST(RoundToFormat, TheNumberTheTextShows) {
  TSeparatorGuard sep('.', ',');
  constexpr long double Max = std::numeric_limits<long double>::max();
  constexpr long double Tiny = std::numeric_limits<long double>::denorm_min();
  struct TRound {
    const char* Format;
    long double Value;
    long double Shown;  // compared with its sign
  };
  const TRound cases[] = {
      {"0.00;(0.00)", 1.234L, 1.23L},
      {"0.00;(0.00)", -1.5L, -1.5L},
      {"0.00", 999.995L, 1000},
      {"0.00", StrToFloat("1.005"), 1.01L},      // rounds as its decimal text, like FormatFloat
      {"#,##0.00;(#,##0.00)", -1234567.891L, -1234567.89L},
      {"0.00E+00", 12345, 12300},
      {"0.00E+00", 9.995L, 10},
      {"00.0E+00", 12345, 12300},
      {"#.##E+00", 0.00012345L, 0.000123L},
      {"0.00;0.00", -1.5L, -1.5L},               // a section without a sign keeps the value's
      {"000-00-0000", 123456789, 123456789},
      {"0.00", 123456789012345678.9L, 123456789012345679.0L},  // 18 significant digits
      {"0", 123456789012345678901234.0L, 123456789012346000000000.0L},  // the general format's 15
      {"0.00;(0.00)", -1e20L, -1e20L},
      {"'pos'", 1234567890123456789012.0L, 1234567890123460000000.0L},
      {".00", 12.5L, 12.5L},
      {"#", 0.3L, 0},
      {"0.00;(0.00)", -0.004L, -0.0L},           // rounds to a zero of its sign
      {"0.00;(0.00);'zero'", 0.001L, 0},
      {"", 1.0L / 3, 0.333333333333333L},        // the general format: 15 digits
      {";(0.00)", 2.25L, 2.25L},
      {"abc", 5.5L, 5.5L},                       // no digit shown: the value itself
      {"'pos';'neg'", -2.5L, -2.5L},
      {"E+00", 12345, 12345},                    // an exponent without a mantissa
      {"0.00E+00", Max, Max},                    // 1.19E+4932 lies beyond the range
      {"0", Max, StrToFloat("1.18973149535723E4932")},
      {"0.00E+00", Tiny, Tiny},
      {"0.00", Tiny, 0},
  };
  for (const TRound& c : cases) {
    const long double r = RoundToFormat(c.Format, c.Value);
    EXPECT_TRUE(r == c.Shown && std::signbit(r) == std::signbit(c.Shown))
        << "RoundToFormat(\"" << c.Format << "\", " << static_cast<double>(c.Value) << ") = "
        << static_cast<double>(r);
  }
  const long double Inf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(RoundToFormat("0.00", -Inf), -Inf);
  EXPECT_TRUE(std::isnan(RoundToFormat("0.00", std::numeric_limits<long double>::quiet_NaN())));
}

TEST(FormatGroupsDigits, AThousandsCommaInAnySectionOutsideScientificNotation) {
  const std::pair<const char*, bool> cases[] = {
      {"#,##0.00", true},       {"0,", true},           {"0.00;(#,##0.00)", true},
      {"0.00;;#,##0", true},    {"0.00;(0.00)", false}, {"#,##0.00E+00", false},
      {"'#,##0'0", false},      {"\"1,2\"0", false},    {"", false},
      {"0;0;0;#,##0", false},   // a fourth section is ignored
      {"0.0E+0,0", false},      // after the exponent a ',' writes nothing
      {"#,#E0", true},          // an E without a sign is a literal
      {"0.00;'(,", false},      // a quote left open runs to the end
  };
  for (const auto& [format, groups] : cases) EXPECT_EQ(FormatGroupsDigits(format), groups) << format;
}
