// The calculator engine under any key sequence: after every key the variables and both texts
// are what the case of that key allows, computed here independently (the result texts by the
// exact FloatToStr model, not by the program's FloatToStr); a key that fails raises the error its
// operands call for and leaves everything as before, except EqualsLast.
#include <algorithm>
#include <cmath>
#include <optional>

#include "calc/CalcEngine.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/NumberModel.h"
#include "fuzz/Targets.h"
#include "platform/sysutils/SysUtils.h"

using namespace zc;

namespace {

enum class TFail { None, ZeroDivide, InvalidOp, Overflow, Convert };

const char* Name(TFail F) {
  switch (F) {
    case TFail::None: return "no error";
    case TFail::ZeroDivide: return "EZeroDivide";
    case TFail::InvalidOp: return "EInvalidOp";
    case TFail::Overflow: return "EOverflow";
    case TFail::Convert: return "EConvertError";
  }
  return "?";
}

struct TState {
  int32_t Count;
  double Acc;
  char Op;
  bool Equals;
  std::string Main, History;
  static TState Now(const std::string& M, const std::string& H) {
    return {EntryCount, Accumulator, PendingOp, EqualsLast, M, H};
  }
};

std::ostream& operator<<(std::ostream& os, const TState& S) {
  return os << "{count " << S.Count << ", acc " << Exact(S.Acc) << ", op " << int(S.Op)
            << ", equals " << S.Equals << ", main " << Quoted(S.Main) << ", history "
            << Quoted(S.History) << "}";
}

bool SameDouble(double A, double B) { return SameExtended(A, B); }

// A double result of an extended value, or the error storing it raises.
struct TOutcome {
  TFail Fail = TFail::None;
  double Value = 0;
};

TOutcome Stored(long double R) {
  if (std::isinf(R)) return {TFail::Overflow, 0};
  const double D = static_cast<double>(R);
  if (std::isinf(D)) return {TFail::Overflow, 0};
  return {TFail::None, D};
}

// The pending operator applied to the Accumulator and the entry text T.
TOutcome Apply(char Op, double Acc, const std::string& T, char Sep) {
  const auto B = ModelStrToFloat(T, Sep);
  if (!B) return {TFail::Convert, 0};
  const long double b = *B, a = Acc;
  switch (Op) {
    case '*': return Stored(b * a);
    case '+': return Stored(b + a);
    case '-': return Stored(a - b);
    case '/':
      if (b == 0) return {a == 0 ? TFail::InvalidOp : TFail::ZeroDivide, 0};
      return Stored(a / b);
    default: return Stored(b);
  }
}

bool IsDigitKey(char K) { return K >= '0' && K <= '9'; }

// The main display after a digit or separator key, from the entry table.
// The entry table for a digit or separator K, applied to the main display in place.
void Enter(TState& S, char K, char Sep) {
  if (S.Count == 0)
    S.Main.assign(1, K);
  else if (S.Main == "0")
    S.Main = K == Sep ? std::string{'0', Sep} : std::string(1, K);
  else if (K != Sep || S.Main.find(Sep) == std::string::npos)
    S.Main += K;
}

int32_t Next(int32_t Count) { return Count == INT32_MAX ? Count : Count + 1; }

// Takes S to the state after key K and returns None, or returns the error the key raises and
// leaves S as it was but for EqualsLast.
TFail Step(TState& S, char K, char Sep) {
  S.Equals = K == '=';
  switch (K) {
    case '+': case '-': case '*': case '/': {
      const TOutcome R = Apply(S.Op, S.Acc, S.Main, Sep);
      if (R.Fail != TFail::None) return R.Fail;
      S.Acc = R.Value;
      S.History = ModelFloatToStr(R.Value, Sep) + ' ' + K;
      S.Main = "0";
      S.Count = Next(S.Count);
      S.Op = K;
      return TFail::None;
    }
    case '=': {
      if (S.Op == 0) {
        S.History.clear();
        return TFail::None;
      }
      const TOutcome R = Apply(S.Op, S.Acc, S.Main, Sep);
      if (R.Fail != TFail::None) return R.Fail;
      S.Acc = R.Value;
      S.History += ' ' + S.Main + " =";
      S.Main = ModelFloatToStr(R.Value, Sep);
      S.Op = 0;
      S.Count = 0;
      return TFail::None;
    }
    case 'i': case 's': {
      TOutcome R;
      if (K == 'i')
        R = S.Acc == 0 ? TOutcome{TFail::ZeroDivide, 0} : Stored(1.0L / S.Acc);
      else
        R = S.Acc < 0 ? TOutcome{TFail::InvalidOp, 0} : Stored(std::sqrt((long double)S.Acc));
      if (R.Fail != TFail::None) return R.Fail;
      S.Acc = R.Value;
      S.Main = ModelFloatToStr(R.Value, Sep);
      S.Count = 0;
      return TFail::None;
    }
    default:
      if (IsDigitKey(K) || K == '.') {
        if (S.Count == 0) S.History.clear();
        Enter(S, K == '.' ? Sep : K, Sep);
        S.Count = Next(S.Count);
      }
      return TFail::None;
  }
}

bool Same(const TState& A, const TState& B) {
  // Only zero versus non-zero of the count is promised.
  return (A.Count == 0) == (B.Count == 0) && SameDouble(A.Acc, B.Acc) && A.Op == B.Op &&
         A.Equals == B.Equals && A.Main == B.Main && A.History == B.History;
}

// The engine's variables and texts equal W (without copying the texts, which may be long).
bool EngineIs(const TState& W, const std::string& Main, const std::string& History) {
  return (EntryCount == 0) == (W.Count == 0) && SameDouble(Accumulator, W.Acc) &&
         PendingOp == W.Op && EqualsLast == W.Equals && Main == W.Main && History == W.History;
}

}  // namespace

void FuzzCalcEngine(const uint8_t* Data, size_t Size) {
  TFuzzInput In(Data, Size);
  const char Sep = (In.Byte() & 1) ? ',' : '.';
  TSeparatorGuard Separators(Sep);
  std::string Main = "x", History = "y";
  CalcReset(Main, History);
  TState S = TState::Now(Main, History);
  ZC_CHECK(Same(S, TState{0, 0.0, 0, false, "0", ""}), "reset gives " << S);

  // Bytes below 0x7C are the calculator's own keys (digits and the separator more often than
  // the rest, so entries grow long), clear all and clear entry; bytes 0x7C to 0x7F type a 9 16 to
  // 1024 times in a row (up to 5,000 digits an input, past which they type it once), so that few
  // bytes reach entries beyond the double and the extended range; bytes from 0x80 on hand the code b - 0x80 to the engine as it stands, including codes
  // it ignores.
  static constexpr char Keys[] = "0123456789.0123456789.+-*/=is\x01\x02";
  size_t RunDigits = 0;
  while (!In.Empty()) {
    const uint8_t B = In.Byte();
    const bool Run = B >= 0x7C && B < 0x80;
    const char K = B < 0x7C ? Keys[B % (sizeof Keys - 1)] : Run ? '9' : char(B - 0x80);
    const int Repeat = Run && RunDigits < 5000 ? 16 << (2 * (B & 3)) : 1;
    RunDigits += size_t(Repeat);
    if (B < 0x7C && K == '\x01') {
      CalcReset(Main, History);
      S = TState::Now(Main, History);
      ZC_CHECK(Same(S, TState{0, 0.0, 0, false, "0", ""}), "reset gives " << S);
      continue;
    }
    if (B < 0x7C && K == '\x02') {
      CalcClearEntry(Main);
      TState N = TState::Now(Main, History);
      TState Want = S;
      Want.Main = "0";
      ZC_CHECK(Same(N, Want) && N.Count == S.Count, "clear entry: " << S << " -> " << N);
      S = N;
      continue;
    }
    if (Repeat > 1) {
      // All of the run's keys but its last at once: the engine is put in the state that typing
      // them gives (a run only grows the entry; a "0" entry is replaced by the first other digit).
      const TFail Fail = Step(S, K, Sep);
      ZC_CHECK(Fail == TFail::None, "digit key failed");
      const size_t More = size_t(Repeat - 2);
      if (S.Main != "0")
        S.Main.append(More, K);
      else if (K != '0')
        S.Main.assign(More, K);
      S.Count = int32_t(std::min<int64_t>(int64_t(S.Count) + int64_t(More), INT32_MAX));
      Main = S.Main;
      History = S.History;
      EntryCount = S.Count;
      EqualsLast = S.Equals;
    }

    const TFail WantFail = Step(S, K, Sep);
    TFail Got = TFail::None;
    try {
      CalcKey(K, Main, History);
    } catch (const EZeroDivide&) {
      Got = TFail::ZeroDivide;
    } catch (const EInvalidOp&) {
      Got = TFail::InvalidOp;
    } catch (const EOverflow&) {
      Got = TFail::Overflow;
    } catch (const EConvertError&) {
      Got = TFail::Convert;
    }
    ZC_CHECK(Got == WantFail, "key " << int(uint8_t(K)) << ": " << Name(Got) << ", expected "
                                     << Name(WantFail) << " in " << S);
    ZC_CHECK(EngineIs(S, Main, History), "key " << int(uint8_t(K)) << " (" << Name(Got)
                                                << ") gave " << TState::Now(Main, History)
                                                << ", expected " << S);
  }
}
