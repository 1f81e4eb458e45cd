// The calculator engine under any key sequence: after every key the variables and both texts
// are what the case of that key allows, computed here independently; a key that fails raises
// the error its operands call for and leaves everything as before, except EqualsLast.
#include <cmath>
#include <optional>

#include "calc/CalcEngine.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/NumberModel.h"
#include "fuzz/Targets.h"
#include "platform/sysutils/SysUtils.h"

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
std::string Entered(const TState& S, char K, char Sep) {
  if (S.Count == 0) return std::string(1, K);
  if (S.Main == "0") return K == Sep ? std::string("0") + Sep : std::string(1, K);
  if (K != Sep) return S.Main + K;
  return S.Main.find(Sep) != std::string::npos ? S.Main : S.Main + Sep;
}

int32_t Next(int32_t Count) { return Count == INT32_MAX ? Count : Count + 1; }

// The state after key K from S, or the error it raises.
std::pair<TFail, TState> Expected(const TState& S, char K, char Sep) {
  TState N = S;
  N.Equals = K == '=';
  switch (K) {
    case '+': case '-': case '*': case '/': {
      const TOutcome R = Apply(S.Op, S.Acc, S.Main, Sep);
      if (R.Fail != TFail::None) return {R.Fail, N};
      N.Acc = R.Value;
      N.History = FloatToStr(R.Value) + ' ' + K;
      N.Main = "0";
      N.Count = Next(S.Count);
      N.Op = K;
      return {TFail::None, N};
    }
    case '=': {
      if (S.Op == 0) {
        N.History.clear();
        return {TFail::None, N};
      }
      const TOutcome R = Apply(S.Op, S.Acc, S.Main, Sep);
      if (R.Fail != TFail::None) return {R.Fail, N};
      N.Acc = R.Value;
      N.History = S.History + ' ' + S.Main + " =";
      N.Main = FloatToStr(R.Value);
      N.Op = 0;
      N.Count = 0;
      return {TFail::None, N};
    }
    case 'i': case 's': {
      TOutcome R;
      if (K == 'i')
        R = S.Acc == 0 ? TOutcome{TFail::ZeroDivide, 0} : Stored(1.0L / S.Acc);
      else
        R = S.Acc < 0 ? TOutcome{TFail::InvalidOp, 0} : Stored(std::sqrt((long double)S.Acc));
      if (R.Fail != TFail::None) return {R.Fail, N};
      N.Acc = R.Value;
      N.Main = FloatToStr(R.Value);
      N.Count = 0;
      return {TFail::None, N};
    }
    default:
      if (IsDigitKey(K) || K == '.') {
        if (S.Count == 0) N.History.clear();
        N.Main = Entered(S, K == '.' ? Sep : K, Sep);
        N.Count = Next(S.Count);
      }
      return {TFail::None, N};
  }
}

bool Same(const TState& A, const TState& B) {
  // Only zero versus non-zero of the count is promised.
  return (A.Count == 0) == (B.Count == 0) && SameDouble(A.Acc, B.Acc) && A.Op == B.Op &&
         A.Equals == B.Equals && A.Main == B.Main && A.History == B.History;
}

// The main display holds "0", a typed entry (digits with at most one separator, or the separator
// alone) or a FloatToStr text.
bool MainDisplayShape(const std::string& M, char Sep) {
  if (M.empty()) return false;
  if (M.find_first_not_of(std::string("0123456789") + Sep) == std::string::npos)
    return M.find(Sep) == M.rfind(Sep);
  return IsFloatToStrText(M, Sep);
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

  // Bytes below 0x80 are the calculator's own keys (digits and the separator more often than
  // the rest, so entries grow long), clear all and clear entry; bytes from 0x80 on hand the
  // code b - 0x80 to the engine as it stands, including codes it ignores.
  static constexpr char Keys[] = "0123456789.0123456789.+-*/=is\x01\x02";
  while (!In.Empty()) {
    const uint8_t B = In.Byte();
    const char K = B < 0x80 ? Keys[B % (sizeof Keys - 1)] : char(B - 0x80);
    if (B < 0x80 && K == '\x01') {
      CalcReset(Main, History);
      S = TState::Now(Main, History);
      ZC_CHECK(Same(S, TState{0, 0.0, 0, false, "0", ""}), "reset gives " << S);
      continue;
    }
    if (B < 0x80 && K == '\x02') {
      CalcClearEntry(Main);
      TState N = TState::Now(Main, History);
      TState Want = S;
      Want.Main = "0";
      ZC_CHECK(Same(N, Want) && N.Count == S.Count, "clear entry: " << S << " -> " << N);
      S = N;
      continue;
    }

    const auto [WantFail, Want] = Expected(S, K, Sep);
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
    const TState N = TState::Now(Main, History);
    ZC_CHECK(Got == WantFail, "key " << int(uint8_t(K)) << " from " << S << ": " << Name(Got)
                                     << ", expected " << Name(WantFail));
    ZC_CHECK(Same(N, Want), "key " << int(uint8_t(K)) << " (" << Name(Got) << ") from " << S
                                   << " gave " << N << ", expected " << Want);
    ZC_CHECK(MainDisplayShape(N.Main, Sep), "main display " << Quoted(N.Main));
    S = N;
  }
}
