// The monitors of a compositor that lays its outputs out in logical pixels (Wayland): each
// output's place in the layout and its current mode, in the output's own pixels at its scale,
// turned into monitors in device pixels. Pure; the Wayland backend feeds it its wl_output state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/Backend.h"

namespace zc {

struct TOutputLayout {
  int32_t X = 0, Y = 0;            // top-left corner in the layout, logical pixels
  int32_t Width = 0, Height = 0;   // current mode, output pixels (0: not known yet)
  int32_t Scale = 1;               // output pixels per logical pixel
};

// Every output whose mode is known, at Factor device pixels per logical pixel, in the order
// given; the first counts as the primary one (Wayland names none). When none is known, one
// 1024 x 768 screen at the origin, so that the list is never empty.
std::vector<TMonitorInfo> MonitorsOfOutputs(const std::vector<TOutputLayout>& Outputs, int32_t Factor);

}  // namespace zc
