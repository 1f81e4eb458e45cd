#include "calc/CalcEngine.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/sysutils/FloatOps.h"
#include "platform/sysutils/SysUtils.h"

namespace zc {

int32_t EntryCount = 0;
double Accumulator = 0.0;
char PendingOp = 0;
bool EqualsLast = false;

namespace {

// Only zero versus non-zero is ever tested, so the count stops at its maximum rather than wrap.
int32_t Counted(int32_t Count) {
  return Count < std::numeric_limits<int32_t>::max() ? Count + 1 : Count;
}

// The Accumulator after applying PendingOp to it and the right operand read from Text (with no
// pending operator it takes the operand). Computed in extended precision, rounded into a double.
double ApplyPending(const std::string& Text) {
  const long double b = StrToFloat(Text);
  const long double acc = Accumulator;
  long double r;
  switch (PendingOp) {
    case '*': r = FMul(b, acc); break;
    case '+': r = FAdd(b, acc); break;
    case '-': r = FSub(acc, b); break;
    case '/': r = FDiv(acc, b); break;
    default: r = b; break;
  }
  return FToDouble(r);
}

// Puts a digit or separator key k (already mapped to the separator) into the main display T;
// a long entry grows in place.
void EnterKey(std::string& T, char k, char sep) {
  if (EntryCount == 0) T.assign(1, k);
  else if (T == "0") T = k == sep ? std::string{'0', sep} : std::string(1, k);
  else if (k != sep || T.find(sep) == std::string::npos) T += k;
}

}  // namespace

void CalcKey(char Key, std::string& MainDisplay, std::string& HistoryLine) {
  // Every branch reads the display before it writes it, so a failure leaves it as it was.
  const std::string& T = MainDisplay;
  const char sep = DecimalSeparator;
  EqualsLast = Key == '=';

  switch (Key) {
    case '+':
    case '-':
    case '*':
    case '/': {
      const double acc = ApplyPending(T);
      std::string history = FloatToStr(acc) + ' ' + Key;
      Accumulator = acc;
      HistoryLine = std::move(history);
      MainDisplay = "0";
      EntryCount = Counted(EntryCount);
      PendingOp = Key;
      break;
    }
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
    case '.': {
      if (EntryCount == 0) HistoryLine.clear();
      EnterKey(MainDisplay, Key == '.' ? sep : Key, sep);
      EntryCount = Counted(EntryCount);
      break;
    }
    case '=': {
      if (PendingOp == 0) {
        HistoryLine.clear();
        break;
      }
      const double acc = ApplyPending(T);
      std::string history = HistoryLine + ' ' + T + " =";
      std::string display = FloatToStr(acc);
      Accumulator = acc;
      HistoryLine = std::move(history);
      MainDisplay = std::move(display);
      PendingOp = 0;
      EntryCount = 0;
      break;
    }
    case 'i':
    case 's': {
      const double acc = FToDouble(Key == 'i' ? FDiv(1.0L, Accumulator) : FSqrt(Accumulator));
      std::string display = FloatToStr(acc);
      Accumulator = acc;
      MainDisplay = std::move(display);
      EntryCount = 0;
      break;
    }
    default:
      break;
  }
}

void CalcReset(std::string& MainDisplay, std::string& HistoryLine) {
  EntryCount = 0;
  Accumulator = 0.0;
  MainDisplay = "0";
  HistoryLine.clear();
  PendingOp = 0;
  EqualsLast = false;
}

void CalcClearEntry(std::string& MainDisplay) { MainDisplay = "0"; }

void CalcResetTo(long double Value, std::string& MainDisplay, std::string& HistoryLine) {
  CalcReset(MainDisplay, HistoryLine);
  if (Value == 0 || !std::isfinite(Value) || std::fabs(Value) > DBL_MAX) return;
  Accumulator = FToDouble(Value);
  MainDisplay = FloatToStr(Value);
}

void CalcBackspace(std::string& MainDisplay) {
  // EntryCount 0: the display holds a result (or the reset's "0"), not an entry.
  if (EntryCount == 0 || MainDisplay.empty() || MainDisplay == "0") return;
  MainDisplay.pop_back();
  if (MainDisplay.empty()) MainDisplay = "0";
}

}  // namespace zc
