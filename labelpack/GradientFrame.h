// The gradient and border renderer shared by the label pack's labels.
#pragma once

#include <cstdint>

#include "platform/graphics/Graphics.h"

namespace zc {

// The label pack's own border styles (the framework's window border style is a different type).
enum TBorderStyle : uint8_t {
  bsNone,
  bsLowered1,
  bsLowered2,
  bsLowered3,
  bsLowerFrame1,
  bsLowerFrame2,
  bsRaisedFrame1,
  bsRaisedFrame2,
  bsRaised1,
  bsRaised2,
  bsRaised3,
  bsFlat
};

enum TGradientStyle : uint8_t { gsHorisontal, gsVertical, gsNone };

// Total border width of a style: the interior is ARect shrunk by it on every side.
int32_t BorderInset(TBorderStyle BorderStyle);

// Draws BorderStyle along ARect's edge and fills the interior with BandCount flat colour bands
// running from StartColor to EndColor (left to right, or top to bottom); gsNone leaves the interior
// untouched. The bands are painted off-screen and copied onto ACanvas in one piece after the border.
void DrawGradientFrame(TCanvas* ACanvas, TRect ARect, TColor StartColor, TColor EndColor, TColor ShadowColor,
                       TColor HighLightColor, uint8_t BandCount, TBorderStyle BorderStyle,
                       TGradientStyle GradientStyle);

}  // namespace zc
