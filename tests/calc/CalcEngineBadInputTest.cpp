// Any key code from any state: the engine either applies it or throws one of the framework's
// errors with the state unchanged, and what it leaves on the main display always reads back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "calc/CalcEngine.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/calc/CalcEngineState.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

bool IsKeyCode(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' ||
         c == '=' || c == 'i' || c == 's';
}

// Brings the engine to the state after Keys from the reset state, ignoring failures on the way.
void Prepare(const std::string& Keys, std::string& Main, std::string& History) {
  CalcReset(Main, History);
  for (char k : Keys) {
    try {
      CalcKey(k, Main, History);
    } catch (const Exception&) {
    }
  }
}

// One key: a failure keeps the state but EqualsLast; a code that is no key changes nothing else.
void CheckKey(char Key, std::string& Main, std::string& History) {
  const TCalcState before = TCalcState::Of(Main, History);
  bool failed = false;
  try {
    CalcKey(Key, Main, History);
  } catch (const Exception&) {
    failed = true;
  }
  TCalcState unchanged = before;
  unchanged.Equals = Key == '=';
  const TCalcState after = TCalcState::Of(Main, History);
  ASSERT_EQ(after.Equals, Key == '=');
  if (failed || !IsKeyCode(Key)) {
    ASSERT_EQ(after, unchanged) << "key code " << int(static_cast<unsigned char>(Key));
  }
  if (!failed) {
    ASSERT_NO_THROW(StrToFloat(Main)) << "main display '" << Main << "'";
  }
}

}  // namespace

TEST(CalcEngineBadInput, EveryKeyCodeFromSeveralStates) {
  for (char sep : {'.', ','}) {
    TSeparatorGuard guard(sep);
    for (const char* setup : {"", "12", "12+", "12+3", "12+3=", "5/", "0/", "3-5=", ".", "1.5*",
                              "9+s", "7="}) {
      for (int code = 0; code < 256; ++code) {
        std::string main, history;
        Prepare(setup, main, history);
        CheckKey(static_cast<char>(code), main, history);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(CalcEngineBadInput, RandomKeySequences) {
  TSeparatorGuard guard('.');
  std::mt19937 rng(42);
  const std::string keys = "0123456789.+-*/=is";
  std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
  std::uniform_int_distribution<int> anyByte(0, 255), odds(0, 19);
  for (int run = 0; run < 3000; ++run) {
    std::string main, history;
    CalcReset(main, history);
    for (int i = 0; i < 40; ++i) {
      const char key = odds(rng) == 0 ? static_cast<char>(anyByte(rng)) : keys[pick(rng)];
      CheckKey(key, main, history);
      if (HasFatalFailure()) return;
    }
  }
}
