/*
 * Draws and measures the borders of controls from one table of rings. A style is looked up in the
 * table, and the same entry gives both the inset and the drawing, so the two cannot disagree. Ring
 * colours are indices into a palette of system colours, which are passed on unresolved to Frame3D.
 */
#include "platform/graphics/Edges.h"

namespace zc {

int32_t EdgeWidth(const TEdgeRings& Edge) {
  int32_t W = 0;
  for (uint8_t I = 0; I < Edge.Count; ++I) W += Edge.Rings[I].Width;
  return W;
}

void DrawEdgeRings(TCanvas& Canvas, TRect& Rect, const TEdgeRings& Edge, const TColor* Palette) {
  for (uint8_t I = 0; I < Edge.Count; ++I) {
    const TEdgeRing& R = Edge.Rings[I];
    // Frame3D shrinks Rect by the ring's width, which puts the next ring just inside this one.
    Frame3D(Canvas, Rect, Palette[R.TopLeft], Palette[R.BottomRight], R.Width);
  }
}

namespace {
// The system colours the controls' borders use.
enum : uint8_t { Shadow, Highlight, DkShadow, Light, Frame };
// Must keep the order of the enum above, whose values index it.
constexpr TColor kPalette[] = {clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, clWindowFrame};

// In TEdgeStyle order.
constexpr TEdgeRings kEdges[] = {
    {0, {}},                                               // esNone
    {2, {{1, Shadow, Highlight}, {1, DkShadow, Light}}},   // esSunken
    {1, {{1, Frame, Frame}}},                              // esFlat
    {2, {{1, Highlight, DkShadow}, {1, Light, Shadow}}},   // esButtonUp
    {2, {{1, DkShadow, Highlight}, {1, Shadow, Light}}},   // esButtonDown
    {1, {{1, Shadow, Shadow}}},                            // esButtonPushed
    {1, {{1, Shadow, Highlight}}},                         // esLowered
    {1, {{1, Highlight, Shadow}}},                         // esRaised
};
static_assert(sizeof(kEdges) / sizeof(kEdges[0]) == esRaised + 1);

// A value beyond the last style gets no border instead of reading past the table.
const TEdgeRings& EdgeOf(TEdgeStyle Style) { return kEdges[Style <= esRaised ? Style : esNone]; }
}  // namespace

int32_t EdgeWidth(TEdgeStyle Style) { return EdgeWidth(EdgeOf(Style)); }

void DrawEdges(TCanvas& Canvas, TRect& Rect, TEdgeStyle Style) { DrawEdgeRings(Canvas, Rect, EdgeOf(Style), kPalette); }

}  // namespace zc
