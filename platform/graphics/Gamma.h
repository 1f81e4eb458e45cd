// The sRGB transfer curve as two tables (8-bit sRGB to 12-bit linear light and back), for text
// blended in linear light. They are worked out at compile time, with the few functions they need
// written here, so that start-up neither spends time on them nor pages in the maths library.
#pragma once

#include <cstdint>

namespace zc {

namespace gamma_detail {

constexpr double kLn2 = 0.693147180559945309417;

// Natural logarithm of X > 0: X = M 2^E with M in [0.5, 1), ln M = 2 atanh((M - 1) / (M + 1)).
constexpr double Ln(double X) {
  int E = 0;
  while (X < 0.5) {
    X *= 2;
    --E;
  }
  while (X >= 1) {
    X /= 2;
    ++E;
  }
  const double Z = (X - 1) / (X + 1), Z2 = Z * Z;
  double Sum = 0, Term = Z;
  for (int K = 1; K < 80; K += 2) {
    Sum += Term / K;
    Term *= Z2;
  }
  return 2 * Sum + E * kLn2;
}

// e to the power Y: Y = N ln 2 + R with |R| <= ln 2 / 2, e^R by its series.
constexpr double Exp(double Y) {
  int N = int(Y / kLn2 + (Y < 0 ? -0.5 : 0.5));
  const double R = Y - N * kLn2;
  double Sum = 1, Term = 1;
  for (int K = 1; K < 30; ++K) {
    Term *= R / K;
    Sum += Term;
  }
  for (; N > 0; --N) Sum *= 2;
  for (; N < 0; ++N) Sum /= 2;
  return Sum;
}

constexpr double Pow(double X, double P) { return X <= 0 ? 0 : Exp(P * Ln(X)); }

// Rounds halves away from zero, as lround does.
constexpr int32_t Round(double V) { return V >= 0 ? int32_t(V + 0.5) : -int32_t(-V + 0.5); }

}  // namespace gamma_detail

struct TGammaTables {
  uint16_t ToLinear[256];  // sRGB byte to linear light, 0..4095
  uint8_t ToSRGB[4096];    // linear light to the nearest sRGB byte
};

constexpr TGammaTables MakeGammaTables() {
  using namespace gamma_detail;
  TGammaTables T{};
  for (int I = 0; I < 256; ++I) {
    const double C = I / 255.0;
    const double L = C <= 0.04045 ? C / 12.92 : Pow((C + 0.055) / 1.055, 2.4);
    T.ToLinear[I] = uint16_t(Round(L * 4095.0));
  }
  for (int I = 0; I < 4096; ++I) {
    const double L = I / 4095.0;
    double C = L <= 0.0031308 ? L * 12.92 : 1.055 * Pow(L, 1.0 / 2.4) - 0.055;
    C = C < 0 ? 0 : C > 1 ? 1 : C;
    T.ToSRGB[I] = uint8_t(Round(C * 255.0));
  }
  return T;
}

inline constexpr TGammaTables kGamma = MakeGammaTables();

}  // namespace zc
