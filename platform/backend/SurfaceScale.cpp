#include "platform/backend/SurfaceScale.h"

#include <algorithm>

namespace zc {

int32_t DrawScaleOfPreferred(uint32_t Numerator) {
  // Rounded up without adding to Numerator, which may be as large as the type holds.
  const uint32_t Whole = Numerator / kFractionalScaleDenominator + (Numerator % kFractionalScaleDenominator != 0);
  return int32_t(std::clamp<uint32_t>(Whole, 1, kMaxSurfaceScale));
}

TSurfaceSize LogicalSizeOfBuffer(int32_t Width, int32_t Height, int32_t Factor) {
  const int64_t F = std::max(1, Factor);
  auto Side = [&](int32_t Pixels) {
    const int64_t P = std::max(0, Pixels);
    return int32_t(std::max<int64_t>(1, (2 * P + F) / (2 * F)));  // halves up
  };
  return {Side(Width), Side(Height)};
}

}  // namespace zc
