// 3-D borders as data: a border is its rings, outermost first, each with the colours of its
// top/left and bottom/right sides. One table serves drawing and the inset of what lies inside,
// for the controls' borders here and for any other table of borders built the same way.
#pragma once

#include <cstdint>

#include "platform/graphics/Graphics.h"

namespace zc {

// Width nested one-pixel rings in two colours, named by their index in a palette.
struct TEdgeRing {
  uint8_t Width;
  uint8_t TopLeft, BottomRight;
};
// A border of up to two rings, outermost first.
struct TEdgeRings {
  uint8_t Count;
  TEdgeRing Rings[2];
};

// The inset of the area inside the border on every side.
int32_t EdgeWidth(const TEdgeRings& Edge);
// Draws the rings along Rect's edge with the colours of Palette and shrinks Rect by EdgeWidth.
void DrawEdgeRings(TCanvas& Canvas, TRect& Rect, const TEdgeRings& Edge, const TColor* Palette);

// The controls' borders, in the system colours.
enum TEdgeStyle : uint8_t {
  esNone,
  esSunken,        // an edit's 3-D border
  esFlat,          // an edit's flat border; the dark ring of a focused or default button
  esButtonUp,      // a button at rest
  esButtonDown,    // a speed button held down
  esButtonPushed,  // a push button held down
  esLowered,       // a lowered bevel box
  esRaised,        // a raised bevel box
};

int32_t EdgeWidth(TEdgeStyle Style);
void DrawEdges(TCanvas& Canvas, TRect& Rect, TEdgeStyle Style);

}  // namespace zc
