#include "fuzz/NumberModel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The parts of an accepted text, or nothing.
struct TParts {
  bool Negative = false;
  std::string Int, Frac, Exp;  // Exp keeps its sign
};

std::optional<TParts> Split(const std::string& S, char Sep) {
  // States: 0 leading spaces, 1 after sign, 2 integer digits, 3 fraction digits,
  // 4 after E, 5 after exponent sign, 6 exponent digits, 7 trailing spaces.
  TParts P;
  int State = 0;
  bool SawSep = false;
  for (char c : S) {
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
        if (Digit(c)) { P.Int += c; State = 2; continue; }
        if (c == Sep) { SawSep = true; State = 3; continue; }
        if (State == 2 && (c == 'e' || c == 'E')) { State = 4; continue; }
        if (State == 2 && c == ' ') { State = 7; continue; }
        return std::nullopt;
      case 3:
        if (Digit(c)) { P.Frac += c; continue; }
        if (c == 'e' || c == 'E') { State = 4; continue; }
        if (c == ' ') { State = 7; continue; }
        return std::nullopt;
      case 4:
        if (c == '+' || c == '-') { P.Exp += c; State = 5; continue; }
        [[fallthrough]];
      case 5:
        if (Digit(c)) { P.Exp += c; State = 6; continue; }
        return std::nullopt;
      case 6:
        if (Digit(c)) { P.Exp += c; continue; }
        if (c == ' ') { State = 7; continue; }
        return std::nullopt;
      case 7:
        if (c == ' ') continue;
        return std::nullopt;
    }
  }
  // The mantissa must exist: digits, or the separator.
  const bool Mantissa = !P.Int.empty() || SawSep;
  const bool Complete = State == 2 || State == 3 || State == 6 || State == 7;
  if (!Mantissa || !Complete) return std::nullopt;
  return P;
}

}  // namespace

bool AcceptsFloatText(const std::string& S, char Sep) { return Split(S, Sep).has_value(); }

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

bool IsFloatToStrText(const std::string& S, char Sep) {
  if (S == "0" || S == "INF" || S == "-INF" || S == "NAN") return true;
  size_t i = 0;
  if (i < S.size() && S[i] == '-') ++i;
  const size_t Begin = i;
  while (i < S.size() && Digit(S[i])) ++i;
  std::string Int = S.substr(Begin, i - Begin), Frac;
  if (Int.empty()) return false;
  if (i < S.size() && S[i] == Sep) {
    ++i;
    const size_t F = i;
    while (i < S.size() && Digit(S[i])) ++i;
    Frac = S.substr(F, i - F);
    if (Frac.empty() || Frac.back() == '0') return false;
  }
  std::string Sig = Int + Frac;
  if (i == S.size()) {
    // Fixed point, for magnitudes from 1E-4 below 1E15: "0.000ddd" (at most three zeros after
    // the separator) or "ddd.ddd" with at most fifteen integer places and no leading zero.
    if (Int.size() > 1 && Int[0] == '0') return false;
    if (Int.size() > 15) return false;
    if (Int == "0" && Frac.find_first_not_of('0') > 3) return false;
    if (Int == "0" && Frac.empty()) return false;  // only "0" itself, handled above
    const size_t First = Sig.find_first_not_of('0');
    if (First == std::string::npos) return false;
    std::string Significant = Sig.substr(First);
    // Trailing zeros of the integer part are places, not digits of the rounded value.
    while (Frac.empty() && !Significant.empty() && Significant.back() == '0') Significant.pop_back();
    return Significant.size() <= 15;
  }
  // Scientific.
  if (Int.size() != 1 || Int[0] == '0' || S[i] != 'E') return false;
  ++i;
  if (i < S.size() && S[i] == '-') ++i;
  const size_t E = i;
  while (i < S.size() && Digit(S[i])) ++i;
  if (i != S.size() || i == E || S[E] == '0') return false;
  // Exponents -4..14 are written in fixed point.
  const long Exp = std::strtol(S.c_str() + E - (S[E - 1] == '-' ? 1 : 0), nullptr, 10);
  if (Exp >= -4 && Exp <= 14) return false;
  return Sig.size() <= 15;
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

bool FilterInvariantHolds(const std::string& Text) {
  const size_t Minus = Text.find('-', 1);
  const auto Count = [&Text](char c) { return std::count(Text.begin(), Text.end(), c); };
  return Minus == std::string::npos && Count(',') <= 1 && Count('.') <= 1;
}
