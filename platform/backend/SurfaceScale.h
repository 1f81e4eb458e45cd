// The arithmetic of a Wayland surface drawn at a whole scale and shown by the compositor at a
// fractional one (wp_fractional_scale_v1 with wp_viewporter): the scale drawn at for the
// compositor's preferred scale, and the logical size the viewport asks for a buffer. Pure; the
// Wayland backend feeds it its surfaces.
#pragma once

#include <cstdint>

namespace zc {

// wp_fractional_scale_v1 sends its preferred scale as a numerator over this.
inline constexpr uint32_t kFractionalScaleDenominator = 120;

// Device pixels per logical pixel for a preferred scale of Numerator / 120: the next whole
// number (1.25 and 1.5 draw at 2, 2 at 2), within 1..kMaxSurfaceScale; 0 (not told) gives 1.
inline constexpr int32_t kMaxSurfaceScale = 8;
int32_t DrawScaleOfPreferred(uint32_t Numerator);

struct TSurfaceSize {
  int32_t Width = 0, Height = 0;
  bool operator==(const TSurfaceSize&) const = default;
};
// The logical size of a buffer of Width x Height device pixels at Factor device pixels per
// logical pixel: each side divided and rounded halfway away from zero, as the protocol rounds a
// toplevel's size, and at least 1 (a viewport's destination must be positive).
TSurfaceSize LogicalSizeOfBuffer(int32_t Width, int32_t Height, int32_t Factor);

}  // namespace zc
