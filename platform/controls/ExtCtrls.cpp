/*
 * Draws a bevel as a box, an etched frame or a two-pixel line along one edge. Changing the shape
 * or style only stores the value and invalidates the control, and the next paint picks the colours
 * from both.
 */
#include "platform/controls/ExtCtrls.h"

namespace zc {

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape V) {
  if (V == FShape) return;
  FShape = V;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle V) {
  if (V == FStyle) return;
  FStyle = V;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& C = Canvas();
  TColor C1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor C2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  auto Line = [&](TColor Color, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    C.Pen.Color = Color;
    C.MoveTo(X1, Y1);
    C.LineTo(X2, Y2);
  };
  int32_t W = FWidth, H = FHeight;
  switch (FShape) {
    case bsBox: {
      TRect R = ClientRect();
      DrawEdges(C, R, FStyle == bsLowered ? esLowered : esRaised);
      break;
    }
    case bsFrame: {
      // Two one-pixel frames, the second shifted one pixel right and down, make the etched look.
      // At 50 by 50 the first spans 0 to 49 and the second 1 to 50.
      TRect R = Rect(0, 0, W - 1, H - 1);
      Frame3D(C, R, C1, C1, 1);
      R = Rect(1, 1, W, H);
      Frame3D(C, R, C2, C2, 1);
      break;
    }
    case bsTopLine: Line(C1, 0, 0, W, 0); Line(C2, 0, 1, W, 1); break;
    case bsBottomLine: Line(C1, 0, H - 2, W, H - 2); Line(C2, 0, H - 1, W, H - 1); break;
    case bsLeftLine: Line(C1, 0, 0, 0, H); Line(C2, 1, 0, 1, H); break;
    case bsRightLine: Line(C1, W - 2, 0, W - 2, H); Line(C2, W - 1, 0, W - 1, H); break;
    case bsSpacer: break;
  }
}

}  // namespace zc
