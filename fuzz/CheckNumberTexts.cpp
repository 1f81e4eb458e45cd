// StrToFloat judged exactly against the decimal value of its text, FloatToStr and FormatFloat
// against models that work from the exact decimal digits of the value.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/NumberModel.h"
#include "fuzz/Targets.h"
#include "platform/sysutils/SysUtils.h"

using namespace zc;

namespace {

char SeparatorOf(uint8_t B) { return (B & 1) ? ',' : '.'; }

const char* Name(TConversion C) {
  switch (C) {
    case TConversion::Outside: return "outside the grammar";
    case TConversion::Overflow: return "beyond the extended range";
    case TConversion::Correct: return "correctly rounded";
    case TConversion::Wrong: return "not correctly rounded";
  }
  return "?";
}

}  // namespace

void FuzzStrToFloat(const uint8_t* Data, size_t Size) {
  TFuzzInput In(Data, Size);
  const char Sep = SeparatorOf(In.Byte());
  TSeparatorGuard Separators(Sep);
  const std::string S = In.Rest();

  long double V = 0;
  bool Rejected = false;
  try {
    V = StrToFloat(S);
  } catch (const EConvertError& E) {
    Rejected = true;
    ZC_CHECK(E.Message() == "'" + S + "' is not a valid floating point value",
             "message " << Quoted(E.Message()));
  }
  const TConversion J = JudgeStrToFloat(S, Sep, V);
  if (Rejected) {
    ZC_CHECK(J == TConversion::Outside || J == TConversion::Overflow,
             "rejected " << Quoted(S) << ", which is in the grammar and within the range");
    return;
  }
  ZC_CHECK(J == TConversion::Correct, Quoted(S) << " read as " << Exact(V) << ": " << Name(J));

  // Printed back: 15 significant digits of the exact value.
  const std::string T = FloatToStr(V);
  const std::string Want = ModelFloatToStr(V, Sep);
  ZC_CHECK(T == Want, "FloatToStr(" << Exact(V) << ") = " << Quoted(T) << ", expected "
                                     << Quoted(Want));
}

namespace {

// Characters masks are made of, for inputs that exercise the mask language rather than text.
constexpr char MaskAlphabet[] = "0#.,;Ee+-\"' x00#.;";

// The value to format. Raw bit patterns reach every binade; the other kinds make the values
// where rounding goes wrong: exact binary halves (0.125, 2.5), decimals as read from a text
// (1.005, which lies just below its half), and their nearest neighbours.
long double ValueOf(TFuzzInput& In) {
  const uint8_t Kind = In.Byte();
  if (Kind < 0x40) return In.Extended();
  uint64_t M = 0;
  for (int i = 0; i < 8; ++i) M = (M << 8) | In.Byte();
  const int Scale = int(In.Byte() % 48) - 8;
  const bool Negative = Kind & 1;
  long double V;
  if (Kind < 0x80) {
    V = std::ldexp(static_cast<long double>(M >> (Kind & 63)), -Scale);
  } else {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%llue-%d", static_cast<unsigned long long>(M >> (Kind & 31)),
                  Scale);
    V = std::strtold(Buf, nullptr);
  }
  if (Kind & 2) V = std::nextafter(V, (Kind & 4) ? HUGE_VALL : 0.0L);
  return Negative ? -V : V;
}

}  // namespace

void FuzzFormatFloat(const uint8_t* Data, size_t Size) {
  TFuzzInput In(Data, Size);
  const long double V = ValueOf(In);
  const uint8_t Mode = In.Byte();
  const char Sep = SeparatorOf(Mode >> 2);
  static constexpr char Thousands[] = {',', '.', ' ', '\xA0'};
  const char Thou = Thousands[(Mode >> 3) & 3];
  TSeparatorGuard Separators(Sep, Thou);
  std::string Mask = In.Rest();
  if (Mode % 3 == 1) Mask = "0.00;(0.00)";
  if (Mode % 3 == 2)
    for (char& c : Mask) c = MaskAlphabet[uint8_t(c) % (sizeof MaskAlphabet - 1)];

  std::string Out;
  try {
    Out = FormatFloat(Mask, V);
  } catch (const std::exception& E) {
    ZC_CHECK(false, "FormatFloat(" << Quoted(Mask) << ", " << Exact(V) << ") threw " << E.what());
  }
  const std::string Want = ModelFormatFloat(Mask, V, Sep, Thou);
  ZC_CHECK(Out == Want, "FormatFloat(" << Quoted(Mask) << ", " << Exact(V) << ") = " << Quoted(Out)
                                       << ", expected " << Quoted(Want));
}
