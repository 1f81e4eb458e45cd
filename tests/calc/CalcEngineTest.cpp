#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calc/CalcEngine.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/calc/CalcEngineState.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

class CalcEngine : public ::testing::Test {
protected:
  void SetUp() override { CalcReset(Main, History); }
  void Keys(const std::string& Codes) {
    for (char c : Codes) CalcKey(c, Main, History);
  }
  TCalcState State() const { return TCalcState::Of(Main, History); }

  TSeparatorGuard Sep{'.'};
  std::string Main = "garbage", History = "garbage";
};

// One key and the state after it; Error is the message of a key that fails.
struct TStep {
  char Key;
  TCalcState After;
  const char* Error = nullptr;
};

struct TSequence {
  const char* Name;
  std::vector<TStep> Steps;
};

}  // namespace

TEST_F(CalcEngine, ResetState) {
  EXPECT_EQ(State(), (TCalcState{"0", "", 0, 0, 0, false}));
  Keys("12+3=");
  CalcReset(Main, History);
  EXPECT_EQ(State(), (TCalcState{"0", "", 0, 0, 0, false}));
}

TEST_F(CalcEngine, WorkedSequences) {
  const TSequence sequences[] = {
      {"1 2 + 3 =",
       {{'1', {"1", "", 0, 0, 1, false}},
        {'2', {"12", "", 0, 0, 2, false}},
        {'+', {"0", "12 +", 12, '+', 3, false}},
        {'3', {"3", "12 +", 12, '+', 4, false}},
        {'=', {"15", "12 + 3 =", 15, 0, 0, true}}}},
      {"5 * =",
       {{'5', {"5", "", 0, 0, 1, false}},
        {'*', {"0", "5 *", 5, '*', 2, false}},
        {'=', {"0", "5 * 0 =", 0, 0, 0, true}}}},
      {"2 + 3 * 4 =",
       {{'2', {"2", "", 0, 0, 1, false}},
        {'+', {"0", "2 +", 2, '+', 2, false}},
        {'3', {"3", "2 +", 2, '+', 3, false}},
        {'*', {"0", "5 *", 5, '*', 4, false}},
        {'4', {"4", "5 *", 5, '*', 5, false}},
        {'=', {"20", "5 * 4 =", 20, 0, 0, true}}}},
      {"9 s",
       {{'9', {"9", "", 0, 0, 1, false}},
        {'s', {"0", "", 0, 0, 0, false}}}},
      {"0 . 5 . 5",
       {{'0', {"0", "", 0, 0, 1, false}},
        {'.', {"0.", "", 0, 0, 2, false}},
        {'5', {"0.5", "", 0, 0, 3, false}},
        {'.', {"0.5", "", 0, 0, 4, false}},
        {'5', {"0.55", "", 0, 0, 5, false}}}},
      {"7 =",
       {{'7', {"7", "", 0, 0, 1, false}},
        {'=', {"7", "", 0, 0, 1, true}}}},
      {"9 + s =",
       {{'9', {"9", "", 0, 0, 1, false}},
        {'+', {"0", "9 +", 9, '+', 2, false}},
        {'s', {"3", "9 +", 3, '+', 0, false}},
        {'=', {"6", "9 + 3 =", 6, 0, 0, true}}}},
      {". 5 +",
       {{'.', {".", "", 0, 0, 1, false}},
        {'5', {".5", "", 0, 0, 2, false}},
        {'+', {"0", "0.5 +", 0.5, '+', 3, false}}}},
      {"8 / 0 =",
       {{'8', {"8", "", 0, 0, 1, false}},
        {'/', {"0", "8 /", 8, '/', 2, false}},
        {'0', {"0", "8 /", 8, '/', 3, false}},
        {'=', {"0", "8 /", 8, '/', 3, true}, "Floating point division by zero"}}},
  };
  for (const TSequence& seq : sequences) {
    SCOPED_TRACE(seq.Name);
    CalcReset(Main, History);
    for (const TStep& step : seq.Steps) {
      SCOPED_TRACE(std::string("key ") + step.Key);
      if (step.Error) {
        try {
          CalcKey(step.Key, Main, History);
          ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), step.Error);
        }
      } else {
        CalcKey(step.Key, Main, History);
      }
      EXPECT_EQ(State(), step.After);
    }
  }
}

// Key sequences from the reset state and the texts and variables they end with.
struct TEdge {
  const char* Keys;
  TCalcState After;
};

TEST_F(CalcEngine, EdgeCases) {
  const TEdge cases[] = {
      // Leading zeros never accumulate.
      {"00", {"0", "", 0, 0, 2, false}},
      {"07", {"7", "", 0, 0, 2, false}},
      {"0.", {"0.", "", 0, 0, 2, false}},
      // A second separator is refused but counts.
      {"1.2.", {"1.2", "", 0, 0, 4, false}},
      {"..", {".", "", 0, 0, 2, false}},
      // Two operators in a row apply the first with the 0 it left.
      {"5++", {"0", "5 +", 5, '+', 3, false}},
      {"5**", {"0", "0 *", 0, '*', 3, false}},
      {"5--", {"0", "5 -", 5, '-', 3, false}},
      // The square root of the running result, not of the typed entry.
      {"16+s", {"4", "16 +", 4, '+', 0, false}},
      {"16+s=", {"8", "16 + 4 =", 8, 0, 0, true}},
      // After s a digit starts a new entry and clears the history line; '+' stays pending.
      {"9+s4", {"4", "", 3, '+', 1, false}},
      {"9+s4=", {"7", " 4 =", 7, 0, 0, true}},
      {"3-5=", {"-2", "3 - 5 =", -2, 0, 0, true}},
      {"12+3=i", {"0.0666666666666667", "12 + 3 =", 1.0 / 15.0, 0, 0, false}},
      // A continued chain takes the displayed result as its operand.
      {"12+3=*2=", {"30", "15 * 2 =", 30, 0, 0, true}},
      // The product of the shown 0.333333333333333, not of 1/3 (and not the double nearest the text).
      {"1/3=*3=", {"0.999999999999999", "0.333333333333333 * 3 =", 3 * 0.333333333333333, 0, 0, true}},
      // The reciprocal shows 15 digits; the next operator stores what is shown.
      {"3+0=i+", {"0", "0.333333333333333 +", 0.333333333333333, '+', 1, false}},
      {"3+0=i", {"0.333333333333333", "3 + 0 =", 1.0 / 3.0, 0, 0, false}},
      // Subtraction and division take the Accumulator on the left.
      {"10-4=", {"6", "10 - 4 =", 6, 0, 0, true}},
      {"10/4=", {"2.5", "10 / 4 =", 2.5, 0, 0, true}},
      {"2=", {"2", "", 0, 0, 1, true}},
      {"2=+", {"0", "2 +", 2, '+', 2, false}},
      {"5+=", {"5", "5 + 0 =", 5, 0, 0, true}},
      {"1/8=", {"0.125", "1 / 8 =", 0.125, 0, 0, true}},
      {"1/100000=", {"1E-5", "1 / 100000 =", 1e-5, 0, 0, true}},
      // 9999999800000001 needs 54 bits: the double is the even neighbour.
      {"99999999*99999999=", {"9.9999998E15", "99999999 * 99999999 =", 9999999800000000.0, 0, 0, true}},
      {"2s", {"0", "", 0, 0, 0, false}},
      {"2+s", {"1.4142135623731", "2 +", 1.4142135623730951, '+', 0, false}},
      // Other codes change nothing but EqualsLast.
      {"1=x", {"1", "", 0, 0, 1, false}},
      {"12,", {"12", "", 0, 0, 2, false}},
      {"1+2=\r", {"3", "1 + 2 =", 3, 0, 0, false}},
  };
  for (const TEdge& c : cases) {
    CalcReset(Main, History);
    Keys(c.Keys);
    EXPECT_EQ(State(), c.After) << "keys " << c.Keys;
  }
}

TEST_F(CalcEngine, ClearEntryTouchesOnlyTheMainDisplay) {
  Keys("12+3=");
  Keys("=");  // EqualsLast True, history cleared
  Keys("12+3");
  const TCalcState before = State();
  CalcClearEntry(Main);
  TCalcState expected = before;
  expected.Main = "0";
  EXPECT_EQ(State(), expected);
  Keys("=");
  EXPECT_EQ(State(), (TCalcState{"12", "12 + 0 =", 12, 0, 0, true}));
  // CE keeps EqualsLast as it is.
  CalcClearEntry(Main);
  EXPECT_TRUE(EqualsLast);
}

TEST_F(CalcEngine, ClearAllAfterAnySequence) {
  for (const char* keys : {"12+3", "8/0", "9+s", "1.5*", "3-5=s"}) {
    try {
      Keys(keys);
    } catch (const Exception&) {
    }
    CalcReset(Main, History);
    EXPECT_EQ(State(), (TCalcState{"0", "", 0, 0, 0, false})) << keys;
  }
}

TEST_F(CalcEngine, CommaAsDecimalSeparator) {
  DecimalSeparator = ',';
  const TEdge cases[] = {
      {".", {",", "", 0, 0, 1, false}},
      {"0.", {"0,", "", 0, 0, 2, false}},
      {"1.5.", {"1,5", "", 0, 0, 4, false}},
      {"1/3=", {"0,333333333333333", "1 / 3 =", 1.0 / 3.0, 0, 0, true}},
      {".5+", {"0", "0,5 +", 0.5, '+', 3, false}},
      {"1.5*2=", {"3", "1,5 * 2 =", 3, 0, 0, true}},
      {"3+0=i+", {"0", "0,333333333333333 +", 0.333333333333333, '+', 1, false}},
      {"1/100000=", {"1E-5", "1 / 100000 =", 1e-5, 0, 0, true}},
      {"1,5", {"15", "", 0, 0, 2, false}},  // ',' is no key: only '.' sends the separator
  };
  for (const TEdge& c : cases) {
    CalcReset(Main, History);
    Keys(c.Keys);
    EXPECT_EQ(State(), c.After) << "keys " << c.Keys;
  }
}

TEST_F(CalcEngine, TheSeparatorIsReadWhenTheKeyComes) {
  Keys("1.5");
  DecimalSeparator = ',';
  // The entry "1.5" holds no ',' now: a separator key appends one, and the text no longer reads.
  Keys(".");
  EXPECT_EQ(Main, "1.5,");
  EXPECT_THROW(Keys("+"), EConvertError);
}

TEST_F(CalcEngine, EntriesHaveNoLengthLimit) {
  const std::string digits(300, '7');
  Keys(digits);
  EXPECT_EQ(Main, digits);
  EXPECT_EQ(EntryCount, 300);
}

TEST_F(CalcEngine, ResetToAValueHoldsItAsAResult) {
  struct TStart {
    long double Value;
    TCalcState After;
  };
  const TStart starts[] = {
      {42, {"42", "", 42, 0, 0, false}},
      {-1.5L, {"-1.5", "", -1.5, 0, 0, false}},
      {1234.5L, {"1234.5", "", 1234.5, 0, 0, false}},
      {1.0L / 3, {"0.333333333333333", "", double(1.0L / 3), 0, 0, false}},
      {DBL_MAX, {"1.79769313486232E308", "", DBL_MAX, 0, 0, false}},
      // Nothing a double can hold, or zero: the plain reset.
      {0, {"0", "", 0, 0, 0, false}},
      {-0.0L, {"0", "", 0, 0, 0, false}},
      {1e400L, {"0", "", 0, 0, 0, false}},
      {-1e400L, {"0", "", 0, 0, 0, false}},
      {std::numeric_limits<long double>::infinity(), {"0", "", 0, 0, 0, false}},
      {std::numeric_limits<long double>::quiet_NaN(), {"0", "", 0, 0, 0, false}},
  };
  for (const TStart& s : starts) {
    Keys("12+3");  // state and history left from before
    CalcResetTo(s.Value, Main, History);
    EXPECT_EQ(State(), s.After) << "value " << double(s.Value);
    EXPECT_FALSE(s.Value == 0 && std::signbit(Accumulator)) << "a zero starts as +0";
  }

  // From 42: a digit starts a new entry, an operator applies to 42, i and s work on it.
  const struct {
    const char* Keys;
    TCalcState After;
  } roads[] = {
      {"7", {"7", "", 42, 0, 1, false}},
      {"+8=", {"50", "42 + 8 =", 50, 0, 0, true}},
      {"*=", {"0", "42 * 0 =", 0, 0, 0, true}},
      {"i", {"0.0238095238095238", "", 1.0 / 42, 0, 0, false}},
      {"=", {"42", "", 42, 0, 0, true}},
  };
  for (const auto& r : roads) {
    CalcResetTo(42, Main, History);
    Keys(r.Keys);
    EXPECT_EQ(State(), r.After) << "keys " << r.Keys;
  }
  CalcResetTo(16, Main, History);
  Keys("s");
  EXPECT_EQ(State(), (TCalcState{"4", "", 4, 0, 0, false}));

  // The display takes the locale's separator, and the operator reads it back.
  DecimalSeparator = ',';
  CalcResetTo(1.5L, Main, History);
  EXPECT_EQ(Main, "1,5");
  Keys("*2=");
  EXPECT_EQ(State(), (TCalcState{"3", "1,5 * 2 =", 3, 0, 0, true}));
}

TEST_F(CalcEngine, BackspaceTakesBackOnlyWhatIsBeingTyped) {
  struct TCase {
    const char* Keys;
    int Backspaces;
    const char* Main;  // the rest of the state stays as the keys left it
  };
  const TCase cases[] = {
      {"123", 1, "12"},
      {"123", 3, "0"},
      {"123", 5, "0"},
      {"1.5", 1, "1."},
      {"1.5", 2, "1"},
      {".", 1, "0"},
      {"0.", 1, "0"},
      {"12+34", 1, "3"},
      {"7=", 1, "0"},  // '=' without an operator leaves the entry an entry
      // Nothing to take back: the reset's 0, an operator's 0, results.
      {"", 1, "0"},
      {"12+", 1, "0"},
      {"12+3=", 2, "15"},
      {"3+i", 1, "0.333333333333333"},
      {"9+s", 1, "3"},
  };
  for (const TCase& c : cases) {
    CalcReset(Main, History);
    Keys(c.Keys);
    TCalcState expected = State();
    expected.Main = c.Main;
    for (int i = 0; i < c.Backspaces; ++i) CalcBackspace(Main);
    EXPECT_EQ(State(), expected) << "keys " << c.Keys << ", " << c.Backspaces << " backspaces";
  }
  // An entry taken back to 0 is replaced by the next digit; one taken back part way goes on.
  CalcReset(Main, History);
  Keys("12");
  CalcBackspace(Main);
  CalcBackspace(Main);
  Keys("5");
  EXPECT_EQ(State(), (TCalcState{"5", "", 0, 0, 3, false}));
  Keys("+");
  EXPECT_EQ(State(), (TCalcState{"0", "5 +", 5, '+', 4, false}));
  CalcResetTo(42, Main, History);
  CalcBackspace(Main);
  EXPECT_EQ(State(), (TCalcState{"42", "", 42, 0, 0, false}));
  DecimalSeparator = ',';
  CalcReset(Main, History);
  Keys("1.5");
  CalcBackspace(Main);
  EXPECT_EQ(Main, "1,");
}
