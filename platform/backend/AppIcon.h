// The window icon the backends give every window of the program: a small calculator, drawn at
// build time in the sizes window managers use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zc {

// The icon as the _NET_WM_ICON property holds it: for each size, its width, its height and then
// width x height pixels 0xAARRGGBB (straight alpha), row by row; 16, 32 and 48 pixels.
const uint32_t* AppIconCardinals(size_t& Count);

// The pixels of the icon of Size x Size (16, 32 or 48), nullptr for another size.
const uint32_t* AppIconPixels(int Size);

}  // namespace zc
