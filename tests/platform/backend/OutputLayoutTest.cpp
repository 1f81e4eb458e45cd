// Monitors from a compositor's outputs: their places in the logical layout and their modes at
// their scales, in device pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/OutputLayout.h"

using namespace zc;

// Checks the conversion from outputs to monitor rectangles. An output's place is multiplied by the
// factor, its mode by the factor over its own scale: at factor 2, a scale-1 output of 1280 x 1024
// at (1024, 100) starts at (2048, 200) and measures 2560 x 2048. Without a usable output, one
// screen of 1024 x 768 times the factor stands in.
TEST(OutputLayout, OutputsBecomeMonitorsInDevicePixels) {
  struct {
    const char* What;
    std::vector<TOutputLayout> Outputs;
    int32_t Factor;
    std::vector<TRect> Bounds;  // the first one primary
  } Cases[] = {
      {"one output", {{0, 0, 1024, 768, 1}}, 1, {Rect(0, 0, 1024, 768)}},
      {"a scale-2 output is half its mode in logical pixels",
       {{0, 0, 2048, 1536, 2}}, 1, {Rect(0, 0, 1024, 768)}},
      {"and its mode in device pixels at factor 2", {{0, 0, 2048, 1536, 2}}, 2, {Rect(0, 0, 2048, 1536)}},
      {"side by side, in the order announced, the second placed by its geometry",
       {{0, 0, 1024, 768, 1}, {1024, 0, 1280, 1024, 1}}, 1,
       {Rect(0, 0, 1024, 768), Rect(1024, 0, 2304, 1024)}},
      {"a mixed layout: the scaled output's place is logical too",
       {{0, 0, 2048, 1536, 2}, {1024, 100, 1280, 1024, 1}}, 2,
       {Rect(0, 0, 2048, 1536), Rect(2048, 200, 4608, 2248)}},
      {"an output left of the origin", {{-1280, 0, 1280, 1024, 1}, {0, 0, 1024, 768, 1}}, 1,
       {Rect(-1280, 0, 0, 1024), Rect(0, 0, 1024, 768)}},
      {"an output whose mode is not known yet is left out",
       {{0, 0, 0, 0, 1}, {1024, 0, 800, 600, 1}}, 1, {Rect(1024, 0, 1824, 600)}},
      {"no output: the default screen", {}, 1, {Rect(0, 0, 1024, 768)}},
      {"no output known, at factor 2", {{0, 0, 0, 0, 1}}, 2, {Rect(0, 0, 2048, 1536)}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::vector<TMonitorInfo> M = MonitorsOfOutputs(C.Outputs, C.Factor);
    // Must stop the test on a mismatch, since the loop indexes both vectors by the same I.
    ASSERT_EQ(M.size(), C.Bounds.size());
    for (size_t I = 0; I < M.size(); ++I) {
      EXPECT_EQ(M[I].Bounds, C.Bounds[I]) << "monitor " << I;
      // Primary goes by place in the result, not in the input: when an output without a mode is
      // dropped, the next one becomes primary.
      EXPECT_EQ(M[I].Primary, I == 0) << "monitor " << I;
    }
  }
}
