// StrToFloat against the grammar and the round trip through FloatToStr; FormatFloat over any
// mask and any value.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/NumberModel.h"
#include "fuzz/Targets.h"
#include "platform/sysutils/SysUtils.h"

namespace {

char SeparatorOf(uint8_t B) { return (B & 1) ? ',' : '.'; }

// The decimal exponent of the leading digit of a finite non-zero V (exact: glibc prints the
// binary value exactly before rounding to the digits asked for).
int LeadExponent(long double V) {
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.30Le", V);
  const char* E = std::strchr(Buf, 'e');
  return E ? std::atoi(E + 1) : 0;
}

// |A - B| is at most one unit of the 15th significant digit of A.
bool Within15thDigit(long double A, long double B) {
  if (A == B) return true;
  const long double D = std::fabs(A - B);
  const int P = LeadExponent(A);
  // Compared as logarithms: the unit 10^(P-14) may lie below the extended range.
  return std::log10(D) <= (P - 14) + 1e-12L;
}

}  // namespace

void FuzzStrToFloat(const uint8_t* Data, size_t Size) {
  TFuzzInput In(Data, Size);
  const char Sep = SeparatorOf(In.Byte());
  TSeparatorGuard Separators(Sep);
  const std::string S = In.Rest();

  const auto Model = ModelStrToFloat(S, Sep);
  long double V = 0;
  try {
    V = StrToFloat(S);
  } catch (const EConvertError& E) {
    ZC_CHECK(!Model, "rejected " << Quoted(S) << " which reads as " << Exact(Model.value_or(0)));
    ZC_CHECK(E.Message() == "'" + S + "' is not a valid floating point value",
             "message " << Quoted(E.Message()));
    return;
  }
  ZC_CHECK(AcceptsFloatText(S, Sep), "accepted " << Quoted(S) << " outside the grammar");
  ZC_CHECK(Model.has_value(), "accepted " << Quoted(S) << " beyond the extended range");
  ZC_CHECK(SameExtended(V, *Model),
           Quoted(S) << " read as " << Exact(V) << ", correctly rounded " << Exact(*Model));

  // Printed back and read again: within one unit of the 15th digit.
  const std::string T = FloatToStr(V);
  ZC_CHECK(IsFloatToStrText(T, Sep), Exact(V) << " printed as " << Quoted(T));
  ZC_CHECK((V < 0) == (!T.empty() && T[0] == '-'), "sign of " << Exact(V) << " in " << Quoted(T));
  long double W = 0;
  try {
    W = StrToFloat(T);
  } catch (const EConvertError&) {
    ZC_CHECK(false, "FloatToStr(" << Exact(V) << ") = " << Quoted(T) << " does not read back");
  }
  ZC_CHECK(Within15thDigit(V, W), Exact(V) << " -> " << Quoted(T) << " -> " << Exact(W));
}

namespace {

// Characters masks are made of, for inputs that exercise the mask language rather than text.
constexpr char MaskAlphabet[] = "0#.,;Ee+-\"' x00#.;";

// The default mask's output for a finite value: "d+.dd" for values not below zero, "(d+.dd)" for
// negative ones, reading back as |V| to two decimals.
void CheckDefaultMask(long double V, char Sep, const std::string& Out) {
  const bool Neg = V < 0;
  std::string Body = Out;
  if (Neg) {
    ZC_CHECK(Body.size() >= 2 && Body.front() == '(' && Body.back() == ')',
             Exact(V) << " -> " << Quoted(Out));
    Body = Body.substr(1, Body.size() - 2);
  }
  const size_t P = Body.find(Sep);
  ZC_CHECK(P != std::string::npos && P > 0 && Body.size() == P + 3 &&
               Body.find_first_not_of("0123456789", 0) == P &&
               Body.find_first_not_of("0123456789", P + 1) == std::string::npos &&
               (P == 1 || Body[0] != '0'),
           Exact(V) << " -> " << Quoted(Out));
  std::string Canon = Body;
  Canon[P] = '.';
  // Near the top of the range the text (rounded to 18 digits) may lie beyond it: compare there
  // at a scale of 10^-100.
  long double Mag = std::fabs(V);
  if (Mag > 1e4900L) {
    Canon += "e-100";
    Mag *= 1e-100L;
  }
  const long double Shown = std::strtold(Canon.c_str(), nullptr);
  // Rounded at the second decimal (after a first rounding to 18 significant digits).
  ZC_CHECK(std::fabs(Shown - Mag) <= 0.005L * (1 + 1e-12L) + Mag * 1.1e-17L,
           Exact(V) << " -> " << Quoted(Out));
}

}  // namespace

void FuzzFormatFloat(const uint8_t* Data, size_t Size) {
  TFuzzInput In(Data, Size);
  const long double V = In.Extended();
  const uint8_t Mode = In.Byte() % 3;
  const char Sep = SeparatorOf(In.Byte());
  TSeparatorGuard Separators(Sep);
  std::string Mask = In.Rest();
  if (Mode == 1) Mask = "0.00;(0.00)";
  if (Mode == 2)
    for (char& c : Mask) c = MaskAlphabet[uint8_t(c) % (sizeof MaskAlphabet - 1)];

  std::string Out;
  try {
    Out = FormatFloat(Mask, V);
  } catch (const std::exception& E) {
    ZC_CHECK(false, "FormatFloat(" << Quoted(Mask) << ", " << Exact(V) << ") threw " << E.what());
  }
  // Bounded: every mask character is written at most once per value, plus the digits of the
  // largest extended (4933 integer places, a thousands separator for every three).
  ZC_CHECK(Out.size() <= 2 * Mask.size() + 7000,
           Out.size() << " characters from " << Quoted(Mask) << " and " << Exact(V));
  ZC_CHECK(FormatFloat(Mask, V) == Out, "not repeatable: " << Quoted(Mask) << ", " << Exact(V));
  if (Mask.empty() || !std::isfinite(V))
    ZC_CHECK(Out == FloatToStr(V), Quoted(Mask) << ", " << Exact(V) << " -> " << Quoted(Out));
  if (Mode == 1 && std::isfinite(V)) CheckDefaultMask(V, Sep, Out);
}
