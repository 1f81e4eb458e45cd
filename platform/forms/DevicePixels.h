// Inside the forms layer: the backend speaks device pixels, the forms logical (96-dpi) ones
// (see Backend.h); these convert between them at the boundary.
#pragma once

#include <algorithm>

#include "platform/backend/Backend.h"

namespace zc {

// Device pixels per logical pixel of the installed backend.
inline int32_t DeviceScale() { return std::max(1, Backend().DeviceScale()); }
// The logical pixel a device coordinate falls in (rounding down, also left of or above zero).
inline int32_t ToLogical(int32_t V, int32_t S) { return V >= 0 ? V / S : -((-V + S - 1) / S); }
inline TPoint ToLogical(TPoint P, int32_t S) { return {ToLogical(P.X, S), ToLogical(P.Y, S)}; }
inline TRect ToDevice(const TRect& R, int32_t S) { return {R.Left * S, R.Top * S, R.Right * S, R.Bottom * S}; }
inline TRect ToLogical(const TRect& R, int32_t S) {
  return {ToLogical(R.Left, S), ToLogical(R.Top, S), ToLogical(R.Right, S), ToLogical(R.Bottom, S)};
}
// The primary screen (monitor) in logical pixels.
inline TRect LogicalScreen() { return ToLogical(Backend().ScreenBounds(), DeviceScale()); }

}  // namespace zc
