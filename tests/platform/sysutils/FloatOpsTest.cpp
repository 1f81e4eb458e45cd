/*
 * Checks the extended-precision arithmetic functions, which report an error by throwing and
 * otherwise return the rounded result. The first test is a table: each row's operation goes
 * through RunOp, which turns a thrown type into a TOutcome, and the loop then compares outcome,
 * value and sign. The other tests cover rounding into a double and independence from the
 * floating-point status flags.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/sysutils/FloatOps.h"

using namespace zc;

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();

enum TOutcome { ocValue, ocZeroDivide, ocInvalidOp, ocOverflow };

struct TCase {
  std::string Name;
  std::function<long double()> Op;
  TOutcome Outcome;
  // The default lets rows that expect an error leave the value out.
  long double Value = 0;  // for ocValue
};

// Runs an operation and names the error it raised, or stores its value.
TOutcome RunOp(const std::function<long double()>& Op, long double& Value) {
  try {
    // When Op throws, this assignment never happens and Value keeps what the caller put there; the
    // table test relies on that.
    Value = Op();
    return ocValue;
  } catch (const EZeroDivide& e) {
    EXPECT_EQ(e.Message(), "Floating point division by zero");
    return ocZeroDivide;
  } catch (const EInvalidOp& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
    return ocInvalidOp;
  } catch (const EOverflow& e) {
    EXPECT_EQ(e.Message(), "Floating point overflow");
    return ocOverflow;
  }
}

// Operands pass through a volatile so that nothing here is folded at compile time.
long double V(long double x) {
  volatile long double v = x;
  return v;
}

}  // namespace

TEST(FloatOps, ResultsAndErrors) {
  // These are locals, so the lambdas using them need [=]; Inf stands at namespace scope and needs
  // no capture.
  const long double max = LDBL_MAX, min = LDBL_MIN;
  // Near 1 the extended mantissa steps by 2^-63, so 1 + 2^-64 is an exact half and goes to the
  // even 1, while a further 2^-90 tips it up. A nonzero number over zero is a zero divide, but 0 /
  // 0 is an invalid operation.
  const TCase cases[] = {
      {"1 + 2", [] { return FAdd(V(1), V(2)); }, ocValue, 3},
      {"extended sum 1 + 2^-63", [] { return FAdd(V(1), V(0x1p-63L)); }, ocValue, 1 + 0x1p-63L},
      {"tie to even 1 + 2^-64", [] { return FAdd(V(1), V(0x1p-64L)); }, ocValue, 1},
      {"above the tie", [] { return FAdd(V(1), V(0x1p-64L + 0x1p-90L)); }, ocValue, 1 + 0x1p-63L},
      {"max + max", [=] { return FAdd(V(max), V(max)); }, ocOverflow},
      {"-max - max", [=] { return FSub(V(-max), V(max)); }, ocOverflow},
      {"max - max", [=] { return FSub(V(max), V(max)); }, ocValue, 0},
      {"5 - 3", [] { return FSub(V(5), V(3)); }, ocValue, 2},
      {"max * 2", [=] { return FMul(V(max), V(2)); }, ocOverflow},
      {"1e2000 * -1e2933", [] { return FMul(V(1e2000L), V(-1e2933L)); }, ocOverflow},
      {"min * min underflows silently", [=] { return FMul(V(min), V(min)); }, ocValue, 0},
      {"min / 4 gives a denormal", [=] { return FDiv(V(min), V(4)); }, ocValue, LDBL_MIN / 4},
      {"1 / 3", [] { return FDiv(V(1), V(3)); }, ocValue, 1.0L / 3.0L},
      {"8 / 0", [] { return FDiv(V(8), V(0)); }, ocZeroDivide},
      {"-8 / 0", [] { return FDiv(V(-8), V(0)); }, ocZeroDivide},
      {"8 / -0", [] { return FDiv(V(8), V(-0.0L)); }, ocZeroDivide},
      {"0 / 0", [] { return FDiv(V(0), V(0)); }, ocInvalidOp},
      {"max / min", [=] { return FDiv(V(max), V(min)); }, ocOverflow},
      {"0 / 5", [] { return FDiv(V(0), V(5)); }, ocValue, 0},
      {"sqrt 9", [] { return FSqrt(V(9)); }, ocValue, 3},
      {"sqrt 2 in extended", [] { return FSqrt(V(2)); }, ocValue, 1.41421356237309504880168872420969807856967L},
      {"sqrt -1", [] { return FSqrt(V(-1)); }, ocInvalidOp},
      {"sqrt -min", [=] { return FSqrt(V(-min)); }, ocInvalidOp},
      {"sqrt -0", [] { return FSqrt(V(-0.0L)); }, ocValue, -0.0L},
      {"inf - inf", [] { return FSub(V(Inf), V(Inf)); }, ocInvalidOp},
      {"inf * 0", [] { return FMul(V(Inf), V(0)); }, ocInvalidOp},
      {"inf / inf", [] { return FDiv(V(Inf), V(Inf)); }, ocInvalidOp},
      {"inf + 1 is exact", [] { return FAdd(V(Inf), V(1)); }, ocValue, Inf},
  };
  for (const TCase& c : cases) {
    // A marker that no row expects as its result, so a write during a failing operation shows up
    // below.
    long double value = -12345;
    const TOutcome outcome = RunOp(c.Op, value);
    EXPECT_EQ(outcome, c.Outcome) << c.Name;
    // Both outcomes must be values; otherwise value still holds the marker and would only add a
    // misleading second failure.
    if (c.Outcome == ocValue && outcome == ocValue) {
      EXPECT_EQ(value, c.Value) << c.Name;
      // The comparison above treats 0 and -0 as equal; the sign tells them apart, as for the
      // square root of -0.
      EXPECT_EQ(std::signbit(value), std::signbit(c.Value)) << c.Name;
    }
    if (c.Outcome != ocValue) {
      EXPECT_EQ(value, -12345) << c.Name << ": the destination was written";
    }
  }
}

TEST(FloatOps, RoundingIntoADouble) {
  // The threshold is 2^1024 - 2^970, halfway between DBL_MAX and 2^1024. The tie would go to the
  // even 2^1024, which a double cannot hold, so the threshold itself overflows while the next
  // extended value towards zero still gives DBL_MAX.
  const long double threshold = 0x1.fffffffffffff8p1023L;  // DBL_MAX + half its last unit
  EXPECT_EQ(FToDouble(V(1.5)), 1.5);
  EXPECT_EQ(FToDouble(V(1.0L / 3.0L)), 1.0 / 3.0);
  // Doubles just above 1 are 2^-52 apart, which makes 2^-53 the exact half.
  EXPECT_EQ(FToDouble(V(1 + 0x1p-53L)), 1.0);                       // tie to even
  EXPECT_EQ(FToDouble(V(1 + 0x1p-53L + 0x1p-60L)), 1.0 + 0x1p-52);  // above the tie
  EXPECT_EQ(FToDouble(V(DBL_MAX)), DBL_MAX);
  EXPECT_EQ(FToDouble(V(std::nextafter(threshold, 0.0L))), DBL_MAX);
  EXPECT_EQ(FToDouble(V(-std::nextafter(threshold, 0.0L))), -DBL_MAX);
  EXPECT_THROW(FToDouble(V(threshold)), EOverflow);
  EXPECT_THROW(FToDouble(V(-threshold)), EOverflow);
  EXPECT_THROW(FToDouble(V(1e309L)), EOverflow);
  EXPECT_THROW(FToDouble(V(LDBL_MAX)), EOverflow);
  EXPECT_EQ(FToDouble(V(1e-400L)), 0.0);                    // underflow is silent
  EXPECT_EQ(FToDouble(V(0x1p-1074L)), 0x1p-1074);           // the smallest denormal survives
  EXPECT_EQ(FToDouble(V(-0.0L)), 0.0);
  EXPECT_TRUE(std::signbit(FToDouble(V(-0.0L))));
  // An infinite operand passes through as infinity; only a finite value too large for a double
  // throws.
  EXPECT_TRUE(std::isinf(FToDouble(V(Inf))));
}

TEST(FloatOps, TheFloatingPointEnvironmentPlaysNoPart) {
  // Flags left raised by earlier work change nothing.
  std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID | FE_INEXACT);
  EXPECT_EQ(FAdd(V(1), V(2)), 3);
  EXPECT_EQ(FToDouble(V(2)), 2.0);
  // Now the opposite start: with no flag raised beforehand, the errors must still be thrown.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_THROW(FDiv(V(1), V(0)), EZeroDivide);
  EXPECT_THROW(FMul(V(LDBL_MAX), V(LDBL_MAX)), EOverflow);
}
