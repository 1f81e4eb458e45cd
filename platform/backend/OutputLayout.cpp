/*
 * Converts output modes into monitor rectangles, skipping outputs whose mode is unknown.
 */
#include "platform/backend/OutputLayout.h"

#include <algorithm>

namespace zc {

std::vector<TMonitorInfo> MonitorsOfOutputs(const std::vector<TOutputLayout>& Outputs, int32_t Factor) {
  std::vector<TMonitorInfo> List;
  for (const TOutputLayout& O : Outputs) {
    if (O.Width <= 0 || O.Height <= 0) continue;
    const int32_t S = std::max(1, O.Scale);
    const int32_t L = O.X * Factor, T = O.Y * Factor;
    // Division comes first and truncates: 1367 pixels at scale 2 and Factor 3 give 683 * 3 = 2049.
    List.push_back({Rect(L, T, L + O.Width / S * Factor, T + O.Height / S * Factor), List.empty()});
  }
  if (List.empty()) List.push_back({Rect(0, 0, 1024 * Factor, 768 * Factor), true});
  return List;
}

}  // namespace zc
