#include "fuzz/NumberModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------------------------
// A small unsigned big integer: 32-bit limbs, least significant first, no leading zero limbs.

using u128 = unsigned __int128;

struct TBig {
  std::vector<uint32_t> L;

  static TBig From(u128 V) {
    TBig B;
    while (V) {
      B.L.push_back(uint32_t(V));
      V >>= 32;
    }
    return B;
  }
  bool Zero() const { return L.empty(); }
  void Trim() {
    while (!L.empty() && L.back() == 0) L.pop_back();
  }
  size_t Bits() const {
    return L.empty() ? 0 : 32 * (L.size() - 1) + (32 - size_t(__builtin_clz(L.back())));
  }
  void MulSmall(uint32_t M) {
    uint64_t Carry = 0;
    for (uint32_t& x : L) {
      const uint64_t P = uint64_t(x) * M + Carry;
      x = uint32_t(P);
      Carry = P >> 32;
    }
    if (Carry) L.push_back(uint32_t(Carry));
  }
  void AddSmall(uint32_t A) {
    for (size_t i = 0; A && i < L.size(); ++i) {
      const uint64_t S = uint64_t(L[i]) + A;
      L[i] = uint32_t(S);
      A = uint32_t(S >> 32);
    }
    if (A) L.push_back(A);
  }
  uint32_t Limb(size_t i) const { return i < L.size() ? L[i] : 0; }
  // floor(this / 2^Shift), where that fits in 128 bits.
  u128 Top(size_t Shift) const {
    const size_t First = Shift / 32, Bit = Shift % 32;
    u128 Lo = 0;
    for (size_t i = First + 4; i-- > First;) Lo = (Lo << 32) | Limb(i);
    u128 R = Lo >> Bit;
    if (Bit) R |= u128(Limb(First + 4)) << (128 - Bit);
    return R;
  }
};

TBig Mul(const TBig& A, const TBig& B) {
  TBig R;
  if (A.Zero() || B.Zero()) return R;
  R.L.assign(A.L.size() + B.L.size(), 0);
  for (size_t i = 0; i < A.L.size(); ++i) {
    uint64_t Carry = 0;
    const uint64_t a = A.L[i];
    for (size_t j = 0; j < B.L.size(); ++j) {
      const uint64_t P = a * B.L[j] + R.L[i + j] + Carry;
      R.L[i + j] = uint32_t(P);
      Carry = P >> 32;
    }
    R.L[i + B.L.size()] = uint32_t(Carry);
  }
  R.Trim();
  return R;
}

TBig Shl(const TBig& A, size_t Shift) {
  TBig R;
  if (A.Zero()) return R;
  const size_t Limb = Shift / 32, Bit = Shift % 32;
  R.L.assign(Limb, 0);
  uint32_t Carry = 0;
  for (uint32_t x : A.L) {
    R.L.push_back(Bit ? (x << Bit) | Carry : x);
    Carry = Bit ? x >> (32 - Bit) : 0;
  }
  if (Carry) R.L.push_back(Carry);
  return R;
}

int Compare(const TBig& A, const TBig& B) {
  if (A.L.size() != B.L.size()) return A.L.size() < B.L.size() ? -1 : 1;
  for (size_t i = A.L.size(); i-- > 0;)
    if (A.L[i] != B.L[i]) return A.L[i] < B.L[i] ? -1 : 1;
  return 0;
}

// A -= B, where A >= B.
void Sub(TBig& A, const TBig& B) {
  int64_t Borrow = 0;
  for (size_t i = 0; i < A.L.size(); ++i) {
    int64_t D = int64_t(A.L[i]) - (i < B.L.size() ? int64_t(B.L[i]) : 0) - Borrow;
    Borrow = D < 0;
    A.L[i] = uint32_t(D + (Borrow << 32));
  }
  A.Trim();
}

// 5^K, from a cache of every eighth power.
TBig Pow5(size_t K) {
  static std::vector<TBig> Cache{TBig::From(1)};
  while (Cache.size() <= K / 8) {
    TBig Next = Cache.back();
    Next.MulSmall(390625);  // 5^8
    Cache.push_back(std::move(Next));
  }
  TBig R = Cache[K / 8];
  for (size_t i = 0; i < K % 8; ++i) R.MulSmall(5);
  return R;
}

// An extended value's exact binary form: Magnitude = M x 2^Q.
void Binary(long double Magnitude, uint64_t& M, int& Q) {
  int E = 0;
  const long double F = std::frexp(Magnitude, &E);
  M = uint64_t(std::ldexp(F, 64));
  Q = E - 64;
}

// floor(A / B) for a quotient below 2^100: an estimate from the leading bits, made exact by the
// remainder.
u128 Quotient(const TBig& A, const TBig& B) {
  const size_t Nb = B.Bits();
  const size_t K = Nb > 52 ? Nb - 52 : 0;
  const uint64_t Bt = uint64_t(B.Top(K));
  u128 Q = 0;
  TBig R = A;
  for (int Round = 0; Round < 4; ++Round) {
    const u128 Rt = R.Top(K);
    u128 Est = Rt / Bt;
    // Exact when B has no more than 52 bits; else at most one too low and Est / Bt + 1 too high
    // (Bt >= 2^51), so this lower bound leaves at most a few more rounds of remainder.
    const u128 Slack = K == 0 ? 0 : Est / Bt + 2;
    Est = Est > Slack ? Est - Slack : 0;
    if (Est == 0) break;
    TBig P = Mul(B, TBig::From(Est));
    Sub(R, P);
    Q += Est;
  }
  while (Compare(R, B) >= 0) {
    Sub(R, B);
    ++Q;
  }
  return Q;
}

}  // namespace

TLeadingDigits ExactLeadingDigits(long double Magnitude) {
  uint64_t M = 0;
  int Q = 0;
  Binary(Magnitude, M, Q);
  // S such that floor(Magnitude / 10^S) has 20 to 22 digits; then dropped to 19 (the floor of a
  // floor divided by ten is the floor of the quotient).
  const int Lead = int(std::floor(std::log10(Magnitude))) + 1;
  int S = Lead - 21;
  u128 V;
  if (S <= 0 && -S <= 27) {
    // The same in 128 bits, where 5^T fits in 64 (M x 5^T < 2^127).
    const int T = -S;
    u128 N = M;
    for (int i = 0; i < T; ++i) N *= 5;
    const int Shift = Q + T;
    V = Shift >= 0 ? N << Shift : N >> -Shift;
  } else if (S <= 0) {
    // Magnitude x 10^T = M x 5^T x 2^(Q + T).
    const int T = -S;
    const TBig N = Mul(TBig::From(M), Pow5(size_t(T)));
    const int Shift = Q + T;
    V = Shift >= 0 ? N.Top(0) << Shift : N.Top(size_t(-Shift));
  } else {
    // Magnitude / 10^S = M x 2^(Q - S) / 5^S, with Q > S here.
    V = Quotient(Shl(TBig::From(M), size_t(Q - S)), Pow5(size_t(S)));
  }
  constexpr uint64_t E19 = 10000000000000000000ull, E18 = E19 / 10;
  while (V >= E19) {
    V /= 10;
    ++S;
  }
  // Lead is off by at most one, so at least 19 digits were there.
  if (V < E18) std::abort();
  return {uint64_t(V), S + 19};
}

namespace {

// The parts of a text in StrToFloat's grammar, or nothing.
struct TParts {
  bool Negative = false;
  std::string Int, Frac, Exp;  // Exp keeps its sign
};

std::optional<TParts> Split(const std::string& S, char Sep) {
  // States: 0 leading spaces, 1 after sign, 2 integer digits, 3 fraction digits,
  // 4 after E, 5 after exponent sign, 6 exponent digits, 7 trailing spaces. The digits are
  // taken as ranges, so long texts cost one pass.
  TParts P;
  int State = 0;
  bool SawSep = false;
  size_t IntB = 0, IntE = 0, FracB = 0, FracE = 0, ExpB = 0, ExpE = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    const char c = S[i];
    switch (State) {
      case 0:
        if (c == ' ') continue;
        [[fallthrough]];
      case 1:
        if (State == 0 && (c == '+' || c == '-')) {
          P.Negative = c == '-';
          State = 1;
          continue;
        }
        [[fallthrough]];
      case 2:
        if (Digit(c)) {
          if (State != 2) IntB = i;
          IntE = i + 1;
          State = 2;
          continue;
        }
        if (c == Sep) { SawSep = true; FracB = FracE = i + 1; State = 3; continue; }
        if (State == 2 && (c == 'e' || c == 'E')) { ExpB = ExpE = i + 1; State = 4; continue; }
        if (State == 2 && c == ' ') { State = 7; continue; }
        return std::nullopt;
      case 3:
        if (Digit(c)) { FracE = i + 1; continue; }
        if (c == 'e' || c == 'E') { ExpB = ExpE = i + 1; State = 4; continue; }
        if (c == ' ') { State = 7; continue; }
        return std::nullopt;
      case 4:
        if (c == '+' || c == '-') { ExpE = i + 1; State = 5; continue; }
        [[fallthrough]];
      case 5:
        if (Digit(c)) { ExpE = i + 1; State = 6; continue; }
        return std::nullopt;
      case 6:
        if (Digit(c)) { ExpE = i + 1; continue; }
        if (c == ' ') { State = 7; continue; }
        return std::nullopt;
      case 7:
        if (c == ' ') continue;
        return std::nullopt;
    }
  }
  // The mantissa must exist: digits, or the separator.
  const bool Mantissa = IntE > IntB || SawSep;
  const bool Complete = State == 2 || State == 3 || State == 6 || State == 7;
  if (!Mantissa || !Complete) return std::nullopt;
  P.Int.assign(S, IntB, IntE - IntB);
  P.Frac.assign(S, FracB, FracE - FracB);
  P.Exp.assign(S, ExpB, ExpE - ExpB);
  return P;
}

// An exact binary number M x 2^E.
struct TBinary {
  u128 M;
  long E;
};

// The odd form of a finite extended value > 0.
TBinary OddBinary(long double Magnitude) {
  uint64_t M = 0;
  int Q = 0;
  Binary(Magnitude, M, Q);
  const int Zeros = __builtin_ctzll(M);
  return {u128(M >> Zeros), long(Q) + Zeros};
}

// (A + B) / 2 exactly, for two neighbouring values (B may be 0).
TBinary Midpoint(long double A, long double B) {
  const TBinary X = OddBinary(A);
  if (B == 0) return {X.M, X.E - 1};
  const TBinary Y = OddBinary(B);
  const long C = std::min(X.E, Y.E);
  return {(X.M << (X.E - C)) + (Y.M << (Y.E - C)), C - 1};
}

// Sign of Dm x 10^De - B.
int CompareDecimal(const TBig& Dm, long De, const TBinary& B) {
  TBig L = Dm, R = TBig::From(B.M);
  if (De >= 0)
    L = Mul(L, Pow5(size_t(De)));
  else
    R = Mul(R, Pow5(size_t(-De)));
  // Now compare L x 2^De with R x 2^E.
  const long D = De - B.E;
  return D >= 0 ? Compare(Shl(L, size_t(D)), R) : Compare(L, Shl(R, size_t(-D)));
}

// Where reading rounds beyond the largest extended: half an ulp above it, (2^65 - 1) x 2^16319.
const TBinary OverflowEdge{(u128(1) << 65) - 1, 16319};

}  // namespace

bool AcceptsFloatText(const std::string& S, char Sep) { return Split(S, Sep).has_value(); }

TConversion JudgeStrToFloat(const std::string& S, char Sep, long double Value) {
  const auto P = Split(S, Sep);
  if (!P) return TConversion::Outside;
  // The exponent, saturated far beyond any length of digits a text can have here.
  long Exp = 0;
  for (char c : P->Exp)
    if (Digit(c)) Exp = std::min(Exp * 10 + (c - '0'), 1000000000L);
  if (!P->Exp.empty() && P->Exp[0] == '-') Exp = -Exp;
  std::string D = P->Int + P->Frac;
  long De = Exp - long(P->Frac.size());
  D.erase(0, std::min(D.find_first_not_of('0'), D.size()));
  const size_t Last = D.find_last_not_of('0');
  if (Last != std::string::npos) {
    De += long(D.size() - 1 - Last);
    D.resize(Last + 1);
  }
  const bool SignOk = std::signbit(Value) == P->Negative && !std::isnan(Value);
  const long double A = std::fabs(Value);
  // The value lies in [10^(Lead - 1), 10^Lead).
  const long Lead = long(D.size()) + De;
  if (D.empty() || Lead < -4950)  // below half the smallest denormal (about 1.8E-4951): zero
    return SignOk && A == 0 ? TConversion::Correct : TConversion::Wrong;
  if (Lead > 4933) return TConversion::Overflow;

  TBig Dm;
  for (size_t i = 0; i < D.size(); i += 9) {
    const std::string Chunk = D.substr(i, 9);
    uint32_t Scale = 1;
    for (size_t k = 0; k < Chunk.size(); ++k) Scale *= 10;
    Dm.MulSmall(Scale);
    Dm.AddSmall(uint32_t(std::strtoul(Chunk.c_str(), nullptr, 10)));
  }
  if (CompareDecimal(Dm, De, OverflowEdge) >= 0) return TConversion::Overflow;
  if (!SignOk || std::isinf(A)) return TConversion::Wrong;
  if (A == 0)  // a tie at half the smallest denormal goes to the even zero
    return CompareDecimal(Dm, De, TBinary{1, -16446}) <= 0 ? TConversion::Correct
                                                          : TConversion::Wrong;
  uint64_t Bits = 0;
  std::memcpy(&Bits, &A, sizeof Bits);
  const bool Even = (Bits & 1) == 0;
  const long double Below = std::nextafter(A, 0.0L);
  const long double Above = std::nextafter(A, HUGE_VALL);
  const TBinary Lo = Midpoint(A, Below);
  const TBinary Hi = std::isinf(Above) ? OverflowEdge : Midpoint(A, Above);
  const int CLo = CompareDecimal(Dm, De, Lo), CHi = CompareDecimal(Dm, De, Hi);
  const bool Ok = (CLo > 0 || (CLo == 0 && Even)) && (CHi < 0 || (CHi == 0 && Even));
  return Ok ? TConversion::Correct : TConversion::Wrong;
}

std::optional<long double> ModelStrToFloat(const std::string& S, char Sep) {
  const auto P = Split(S, Sep);
  if (!P) return std::nullopt;
  std::string C = P->Negative ? "-" : "";
  C += P->Int.empty() ? "0" : P->Int;
  C += '.';
  C += P->Frac.empty() ? "0" : P->Frac;
  if (!P->Exp.empty()) C += "e" + P->Exp;
  char* End = nullptr;
  const long double V = std::strtold(C.c_str(), &End);  // the C locale: tests never change it
  if (End != C.c_str() + C.size() || std::isinf(V)) return std::nullopt;
  return V;
}

namespace {

constexpr uint64_t Pow10(int N) {
  uint64_t P = 1;
  while (N-- > 0) P *= 10;
  return P;
}

// The magnitude rounded to N significant digits (halves away from zero) as 0.Digits x 10^Exp,
// trailing zeros dropped; N is 15 or 18.
void Rounded(long double Magnitude, int N, std::string& Digits, int& Exp) {
  const TLeadingDigits L = ExactLeadingDigits(Magnitude);
  const uint64_t Unit = Pow10(19 - N);
  uint64_t R = L.Digits / Unit + (L.Digits % Unit >= Unit / 2 ? 1 : 0);
  Exp = L.Exponent;
  if (R == Pow10(N)) {
    R /= 10;
    ++Exp;
  }
  Digits = std::to_string(R);
  Digits.erase(Digits.find_last_not_of('0') + 1);
}

}  // namespace

std::string ModelFloatToStr(long double Value, char Sep) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  if (Value == 0) return "0";
  std::string Dg;
  int E = 0;
  Rounded(std::fabs(Value), 15, Dg, E);
  std::string S = Value < 0 ? "-" : "";
  if (E >= -3 && E <= 15) {
    if (E <= 0)
      S += std::string("0") + Sep + std::string(size_t(-E), '0') + Dg;
    else if (Dg.size() <= size_t(E))
      S += Dg + std::string(size_t(E) - Dg.size(), '0');
    else
      S += Dg.substr(0, size_t(E)) + Sep + Dg.substr(size_t(E));
  } else {
    S += Dg[0];
    if (Dg.size() > 1) S += Sep + Dg.substr(1);
    S += 'E';
    if (E - 1 < 0) S += '-';
    S += std::to_string(std::abs(E - 1));
  }
  return S;
}

namespace {

struct TMaskToken {
  enum TKind { IntDigit, FracDigit, Point, Exponent, Literal } Kind;
  char Char = 0;        // Exponent: 'E' or 'e'
  bool Plus = false;    // Exponent: "E+" also writes '+'
  int MinDigits = 0;    // Exponent: the '0's after its sign
  std::string_view Text;  // Literal: part of the section
  explicit TMaskToken(TKind K) : Kind(K) {}
};

// One section applied to a magnitude; nothing when the section leaves the value to the general
// format (more than 18 integer digits without scientific notation).
std::optional<std::string> ModelSection(std::string_view Sec, long double Magnitude, char Sep, char Thousands) {
  std::vector<TMaskToken> Tokens;
  Tokens.reserve(Sec.size());
  bool Point = false, Sci = false, Group = false;
  int NInt = 0, NFrac = 0, FirstIntZero = -1, LastFracZero = 0;
  const auto Lit = [&Tokens](std::string_view T) {
    TMaskToken K(TMaskToken::Literal);
    K.Text = T;
    Tokens.push_back(K);
  };
  for (size_t i = 0; i < Sec.size(); ++i) {
    const char c = Sec[i];
    if (c == '"' || c == '\'') {
      const size_t Close = std::min(Sec.find(c, i + 1), Sec.size());
      Lit(Sec.substr(i + 1, Close - i - 1));
      i = Close;
    } else if (c == '.') {
      // The decimal point is the first '.' of the mantissa; the others are not written.
      if (!Point && !Sci) {
        Point = true;
        Tokens.emplace_back(TMaskToken::Point);
      }
    } else if (Sci) {
      // The number ends with its exponent: later placeholders and ',' write nothing.
      if (c != '0' && c != '#' && c != ',') Lit(Sec.substr(i, 1));
    } else if (c == '0' || c == '#') {
      if (Point) {
        ++NFrac;
        if (c == '0') LastFracZero = NFrac;
        Tokens.emplace_back(TMaskToken::FracDigit);
      } else {
        if (c == '0' && FirstIntZero < 0) FirstIntZero = NInt;
        ++NInt;
        Tokens.emplace_back(TMaskToken::IntDigit);
      }
    } else if (c == ',') {
      Group = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < Sec.size() && (Sec[i + 1] == '+' || Sec[i + 1] == '-')) {
      Sci = true;
      TMaskToken K(TMaskToken::Exponent);
      K.Char = c;
      K.Plus = Sec[i + 1] == '+';
      // The run of '0's counts up to four exponent digits.
      for (++i; i + 1 < Sec.size() && Sec[i + 1] == '0' && K.MinDigits < 4; ++i) ++K.MinDigits;
      Tokens.push_back(K);
    } else {
      Lit(Sec.substr(i, 1));
    }
  }

  // The value to 18 significant digits: 0.Dg x 10^X.
  std::string Dg;
  int X = 0;
  if (Magnitude != 0) Rounded(Magnitude, 18, Dg, X);
  if (!Sci && X > 18) return std::nullopt;
  // Keeps Keep significant digits, halves away from zero.
  const auto Round = [&Dg, &X](long Keep) {
    if (Keep >= long(Dg.size())) return;
    const bool Up = Keep >= 0 && Dg[size_t(Keep)] >= '5';
    Dg.resize(size_t(std::max(Keep, 0L)));
    if (Up) {
      size_t k = Dg.size();
      while (k > 0 && Dg[k - 1] == '9') Dg[--k] = '0';
      if (k == 0) {
        Dg.insert(Dg.begin(), '1');
        ++X;
      } else {
        ++Dg[k - 1];
      }
    }
    Dg.erase(Dg.find_last_not_of('0') + 1);
    if (Dg.empty()) X = 0;
  };
  const int MinInt = FirstIntZero < 0 ? 0 : NInt - FirstIntZero;
  long IntPlaces, Exp10 = 0;
  if (Sci) {
    const int Want = NInt == 0 ? 0 : std::max(MinInt, 1);
    Round(std::max(Want + NFrac, 1));
    IntPlaces = Want;
    if (!Dg.empty()) Exp10 = X - Want;
  } else {
    Round(long(X) + NFrac);
    IntPlaces = X;
  }
  const auto DigitAt = [&Dg](long Pos) {
    return Pos >= 0 && Pos < long(Dg.size()) ? Dg[size_t(Pos)] : '0';
  };
  std::string Int;
  for (long p = 0; p < IntPlaces; ++p) Int += DigitAt(p);
  if (long(Int.size()) < MinInt) Int.insert(0, size_t(MinInt) - Int.size(), '0');
  const long IntLen = long(Int.size());
  const long FracShown = std::min<long>(NFrac, std::max<long>(LastFracZero, long(Dg.size()) - IntPlaces));

  std::string Out;
  const auto Put = [&](long Place) {
    Out += Int[size_t(IntLen - 1 - Place)];
    if (Group && !Sci && Place > 0 && Place % 3 == 0) Out += Thousands;
  };
  int IntIndex = 0, FracIndex = 0;
  for (const TMaskToken& T : Tokens) {
    switch (T.Kind) {
      case TMaskToken::IntDigit: {
        const long Place = NInt - 1 - IntIndex;
        if (IntIndex++ == 0)  // the first placeholder also takes the digits beyond the others
          for (long p = IntLen - 1; p > Place; --p) Put(p);
        if (Place < IntLen) Put(Place);
        break;
      }
      case TMaskToken::FracDigit:
        if (++FracIndex <= FracShown) Out += DigitAt(IntPlaces + FracIndex - 1);
        break;
      case TMaskToken::Point:
        if (NInt == 0)
          for (long p = IntLen - 1; p >= 0; --p) Put(p);
        if (FracShown > 0) Out += Sep;
        break;
      case TMaskToken::Exponent: {
        Out += T.Char;
        if (Exp10 < 0)
          Out += '-';
        else if (T.Plus)
          Out += '+';
        std::string E = std::to_string(std::labs(Exp10));
        if (long(E.size()) < T.MinDigits) E.insert(0, size_t(T.MinDigits) - E.size(), '0');
        Out += E;
        break;
      }
      case TMaskToken::Literal:
        Out += T.Text;
        break;
    }
  }
  return Out;
}

}  // namespace

std::string ModelFormatFloat(const std::string& Mask, long double Value, char Sep, char Thousands) {
  if (!std::isfinite(Value)) return ModelFloatToStr(Value, Sep);
  // Up to three sections, split at the ';' outside quotes; anything after a third ';' is ignored.
  const std::string_view M(Mask);
  std::string_view Sections[3];
  size_t N = 0, Begin = 0;
  char Quote = 0;
  for (size_t i = 0; i < M.size() && N < 3; ++i) {
    const char c = M[i];
    if (Quote) {
      if (c == Quote) Quote = 0;
    } else if (c == '"' || c == '\'') {
      Quote = c;
    } else if (c == ';') {
      Sections[N++] = M.substr(Begin, i - Begin);
      Begin = i + 1;
    }
  }
  if (N < 3) Sections[N++] = M.substr(Begin);
  std::string_view Chosen = Sections[0];
  bool Minus = false;
  if (Value == 0 && N > 2 && !Sections[2].empty())
    Chosen = Sections[2];
  else if (Value < 0 && N > 1 && !Sections[1].empty())
    Chosen = Sections[1];
  else if (Value < 0)
    Minus = true;
  if (Chosen.empty()) return ModelFloatToStr(Value, Sep);
  const std::optional<std::string> Text = ModelSection(Chosen, std::fabs(Value), Sep, Thousands);
  if (!Text) return ModelFloatToStr(Value, Sep);
  return (Minus ? "-" : "") + *Text;
}

bool SameExtended(long double A, long double B) {
  if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
  return A == B && std::signbit(A) == std::signbit(B);
}

TReadBack ModelReadBack(const std::string& Text, char Sep, uint16_t DecimalPlaces) {
  const bool Negative = Text.find_first_of("-(") != std::string::npos;
  std::string D;
  for (char c : Text) {
    if (c == ',' || c == '.') c = Sep;
    if (Digit(c) || c == Sep) D += c;
  }
  if (D.empty()) D = std::string("0") + Sep + "00";
  const size_t P = D.find(Sep);
  if (P != std::string::npos && D.size() > P + 1 + DecimalPlaces) D.resize(P + 1 + DecimalPlaces);
  // What remains: digits with separators; it reads when it holds at most one.
  TReadBack R;
  if (D.find(Sep) != D.rfind(Sep)) return R;
  const auto V = ModelStrToFloat(D, Sep);
  if (!V) return R;
  R.Ok = true;
  R.Value = Negative ? -*V : *V;
  return R;
}

bool FilterAdmits(const std::string& Text, int32_t SelStart, int32_t SelLength, char Key) {
  const bool Minus = Text.find('-') != std::string::npos;
  switch (Key) {
    case ',': case '.':
      if (Text.find(Key) != std::string::npos) return false;
      break;
    case '-':
      if (Minus || SelStart > 0) return false;
      break;
    case 8: case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      if (Minus && SelStart == 0 && SelLength == 0) return false;
      break;
    default:  // Enter is used up by the read-back; everything else never gets in
      return false;
  }
  if (Key == 8) return true;
  const std::string Prospective =
      Text.substr(0, size_t(SelStart)) + Key + Text.substr(size_t(SelStart + SelLength));
  const size_t At = Prospective.find('-');
  return At == std::string::npos || At == 0;
}

bool FilterInvariantHolds(const std::string& Text) {
  const size_t Minus = Text.find('-', 1);
  const auto Count = [&Text](char c) { return std::count(Text.begin(), Text.end(), c); };
  return Minus == std::string::npos && Count(',') <= 1 && Count('.') <= 1;
}
