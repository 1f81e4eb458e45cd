// A failing key changes nothing but EqualsLast, which it sets before anything can fail.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <typeinfo>

#include "calc/CalcEngine.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/calc/CalcEngineState.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

// 1E399 is beyond a double (about 1.8E308) but within an 80-bit extended, so it reads back and
// fails only on being stored as a double. 1E4999 is beyond the extended as well, so its text fails
// to convert.
const std::string Digits400 = "1" + std::string(399, '0');
const std::string Digits5000 = "1" + std::string(4999, '0');
// Each operand fits a double, but the product, 1E400, does not.
const std::string E200 = "1" + std::string(200, '0');
// 17 digits and 292 zeros make 1.7976931348623157E308, the largest double; adding it to itself
// overflows.
const std::string NearDblMax = "17976931348623157" + std::string(292, '0');
const std::string SmallestDenormal = "0." + std::string(323, '0') + "5";  // about 4.9E-324

// A zero divisor alone does not settle the kind: 8 / 0 is erZeroDivide, 0 / 0 is erInvalidOp.
enum TError { erZeroDivide, erInvalidOp, erOverflow, erConvert };

struct TFailure {
  std::string Name;
  std::string Setup;  // keys from the reset state, none of which fails
  char Key;           // the failing key
  TError Error;
};

// Text is quoted only by erConvert. That message lives in a static string so the returned pointer
// outlasts the call; the next erConvert call overwrites it.
const char* MessageOf(TError Error, const std::string& Text) {
  static std::string convert;
  switch (Error) {
    case erZeroDivide: return "Floating point division by zero";
    case erInvalidOp: return "Invalid floating point operation";
    case erOverflow: return "Floating point overflow";
    case erConvert: convert = "'" + Text + "' is not a valid floating point value"; return convert.c_str();
  }
  return "";
}

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, and also accepts
// classes derived from the expected one.
bool IsOfKind(const Exception& e, TError Error) {
  switch (Error) {
    case erZeroDivide: return dynamic_cast<const EZeroDivide*>(&e) != nullptr;
    case erInvalidOp: return dynamic_cast<const EInvalidOp*>(&e) != nullptr;
    case erOverflow: return dynamic_cast<const EOverflow*>(&e) != nullptr;
    case erConvert: return dynamic_cast<const EConvertError*>(&e) != nullptr;
  }
  return false;
}

}  // namespace

TEST(CalcEngineFailure, EveryFailureLeavesTheStateAsItWas) {
  TSeparatorGuard sep('.');
  const TFailure cases[] = {
      {"8 / 0 =", "8/0", '=', erZeroDivide},
      {"5 / / divides 5 by the 0 the first left", "5/", '/', erZeroDivide},
      {"reciprocal right after the reset", "", 'i', erZeroDivide},
      {"reciprocal of a zero result", "2-2=", 'i', erZeroDivide},
      {"0 / 0 =", "0/0", '=', erInvalidOp},
      {"0 / /", "0/", '/', erInvalidOp},
      {"square root of -2", "3-5=", 's', erInvalidOp},
      {"square root of a negative running result", "3-5=+", 's', erInvalidOp},
      {"product beyond the double range", E200 + "*" + E200, '=', erOverflow},
      {"sum beyond the double range", NearDblMax + "+" + NearDblMax, '=', erOverflow},
      {"product beyond the double range by an operator", E200 + "*" + E200, '+', erOverflow},
      {"a 400-digit entry does not fit the Accumulator", Digits400, '+', erOverflow},
      {"a 400-digit right operand", "1+" + Digits400, '=', erOverflow},
      {"reciprocal of a denormal", SmallestDenormal + "+", 'i', erOverflow},
      {"a 5000-digit entry", Digits5000, '*', erConvert},
      {"a 5000-digit right operand", "2*" + Digits5000, '=', erConvert},
      {"failing '=' after a failing '='", "5/0=", '=', erZeroDivide},
      {"failing operator after a failing '='", "5/0=", '/', erZeroDivide},
  };
  for (const TFailure& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string main, history;
    // The Accumulator lives outside these two strings, so without the reset a row would start from
    // the previous row's state.
    CalcReset(main, history);
    for (char k : c.Setup) {
      try {
        CalcKey(k, main, history);
      } catch (const Exception& e) {
        // Only the cases that repeat a failure let their setup fail, at its last key.
        ASSERT_EQ(c.Setup.substr(c.Setup.size() - 3), "/0=") << e.Message();
      }
    }
    // Taken after the setup, so the comparison covers the failing key alone.
    const TCalcState before = TCalcState::Of(main, history);
    try {
      CalcKey(c.Key, main, history);
      // Not fatal: a key that wrongly succeeds still goes on to the state comparison below.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_TRUE(IsOfKind(e, c.Error)) << typeid(e).name();
      // The display is read after the failure, which works because a failing key leaves there the
      // very text that could not be converted.
      EXPECT_EQ(e.Message(), MessageOf(c.Error, main));
    }
    TCalcState expected = before;
    // The flag moves both ways: 8/0 then '=' turns it on, while 5/0= then '/' turns it off
    // although both keys fail.
    expected.Equals = c.Key == '=';
    EXPECT_EQ(TCalcState::Of(main, history), expected);
  }
}

TEST(CalcEngineFailure, TheDocumentedCases) {
  TSeparatorGuard sep('.');
  std::string main, history;
  // 5 / / keeps the history 5 /, the Accumulator 5 and '/' pending.
  CalcReset(main, history);
  for (char k : std::string("5/")) CalcKey(k, main, history);
  // The second '/' takes the 0 on the display as its right operand, so it computes 5 / 0.
  EXPECT_THROW(CalcKey('/', main, history), EZeroDivide);
  EXPECT_EQ(TCalcState::Of(main, history), (TCalcState{"0", "5 /", 5, '/', 2, false}));
  // 3 - 5 = s keeps -2 on the main display.
  CalcReset(main, history);
  for (char k : std::string("3-5=")) CalcKey(k, main, history);
  EXPECT_THROW(CalcKey('s', main, history), EInvalidOp);
  // The failing 's' still clears the flag that the preceding '=' had set.
  EXPECT_EQ(TCalcState::Of(main, history), (TCalcState{"-2", "3 - 5 =", -2, 0, 0, false}));
  // The engine goes on after a failure.
  CalcKey('i', main, history);
  // The reciprocal of the kept -2, which shows that the failure did not disturb the operand.
  EXPECT_EQ(TCalcState::Of(main, history), (TCalcState{"-0.5", "3 - 5 =", -0.5, 0, 0, false}));
}

TEST(CalcEngineFailure, TinyResultsUnderflowSilently) {
  TSeparatorGuard sep('.');
  std::string main, history;
  CalcReset(main, history);
  const std::string tiny = "0." + std::string(400, '0') + "1";  // 1E-401: fits extended, not double
  for (char k : tiny + "+") CalcKey(k, main, history);
  // The count expected here is one per key typed: 403 characters of the number and the '+', as 5/
  // gives 2 above.
  EXPECT_EQ(TCalcState::Of(main, history), (TCalcState{"0", "0 +", 0, '+', static_cast<int32_t>(tiny.size() + 1), false}));
  CalcReset(main, history);
  // Zero depends on '/' first rounding the entry to the double 4.94E-324, whose half is an exact
  // tie. Half of the typed 5E-324 is 2.5E-324, just above that tie, and would round up instead.
  for (char k : SmallestDenormal + "/2=") CalcKey(k, main, history);
  EXPECT_EQ(Accumulator, 0.0);  // half the smallest denormal rounds to even: zero
  EXPECT_EQ(main, "0");
  CalcReset(main, history);
  for (char k : SmallestDenormal + "+") CalcKey(k, main, history);
  EXPECT_EQ(Accumulator, DBL_TRUE_MIN);
  // The history shows the rounded double, not the 5E-324 that was typed.
  EXPECT_EQ(history, "4.94065645841247E-324 +");
}
