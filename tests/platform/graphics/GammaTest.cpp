// The compile-time sRGB tables against the transfer curve worked out by the maths library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Gamma.h"

using namespace zc;

// ToLinear takes a byte to a 12-bit linear value, 0 to 4095, and ToSRGB goes back; both must round
// to nearest.
TEST(Gamma, TablesMatchTheCurveFromTheMathsLibrary) {
  for (int I = 0; I < 256; ++I) {
    const double C = I / 255.0;
    const double L = C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
    EXPECT_EQ(kGamma.ToLinear[I], std::lround(L * 4095.0)) << "sRGB " << I;
  }
  for (int I = 0; I < 4096; ++I) {
    const double L = I / 4095.0;
    const double C = L <= 0.0031308 ? L * 12.92 : 1.055 * std::pow(L, 1.0 / 2.4) - 0.055;
    EXPECT_EQ(kGamma.ToSRGB[I], std::lround(std::clamp(C, 0.0, 1.0) * 255.0)) << "linear " << I;
  }
}

// Holds because 12 bits keep even the darkest bytes apart: 1 becomes 1.24, stored as 1, and 2
// becomes 2.49, stored as 2.
TEST(Gamma, EveryByteSurvivesTheRoundTrip) {
  for (int I = 0; I < 256; ++I) EXPECT_EQ(kGamma.ToSRGB[kGamma.ToLinear[I]], I) << I;
}
