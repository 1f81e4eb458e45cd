// The programs' icon: a small calculator (a slate case, a green display, three rows of light keys
// with an orange one), drawn from one list of shapes at any pixel size and as SVG, so that the
// window icon the backends set, the installed PNGs and the scalable icon are one design. Used at
// build time only (by zc_icongen); the backends take the pixels it wrote out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Size x Size pixels, row by row, each 0xAARRGGBB with straight (not premultiplied) alpha, as
// _NET_WM_ICON and an ARGB8888 surface want them. The edges are anti-aliased.
std::vector<uint32_t> DrawAppIcon(int Size);

// The same shapes as an SVG document (a 64 x 64 view box).
std::string AppIconSvg();
