// A form's back buffer: the invalid region, painting it (the form, then its controls) and
// presenting what was drawn.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <vector>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"

namespace zc {

void TCustomForm::ResizeBuffer() {
  // A form without a window draws nothing: its buffer takes its size when the window is made,
  // not at every step of a constructor setting the bounds.
  if (!FWindow) return;
  int32_t W = std::max(0, ClientWidth()), H = std::max(0, ClientHeight());
  if (FBuffer.Width() == W && FBuffer.Height() == H && FBuffer.Scale() == DeviceScale()) return;
  FBuffer.SetScale(DeviceScale());
  FBuffer.SetSize(W, H);
  FInvalid.clear();
  FDrawn = {};
  InvalidateArea(Rect(0, 0, W, H));
}

void TCustomForm::InvalidateArea(const TRect& Area) {
  TRect R = Intersect(Area, Rect(0, 0, FBuffer.Width(), FBuffer.Height()));
  if (R.IsEmpty()) return;
  // Merge with every rectangle it touches; keep a short list.
  bool Merged = true;
  while (Merged) {
    Merged = false;
    for (size_t I = 0; I < FInvalid.size(); ++I) {
      TRect Grown = FInvalid[I];
      InflateRect(Grown, 1, 1);
      TRect Tmp;
      if (IntersectRect(Tmp, Grown, R)) {
        R = UnionRect(R, FInvalid[I]);
        FInvalid.erase(FInvalid.begin() + long(I));
        Merged = true;
        break;
      }
    }
  }
  FInvalid.push_back(R);
  if (FInvalid.size() > 8) {
    TRect U = FInvalid[0];
    for (const TRect& X : FInvalid) U = UnionRect(U, X);
    FInvalid = {U};
  }
}

void TCustomForm::MarkDrawn(const TRect& R) { FDrawn = FDrawn.IsEmpty() ? R : UnionRect(FDrawn, R); }

void TCustomForm::Present() {
  if (!FWindow || !FVisible || FDrawn.IsEmpty()) return;
  TRect R = Intersect(FDrawn, Rect(0, 0, FBuffer.Width(), FBuffer.Height()));
  FDrawn = {};
  if (!R.IsEmpty()) Backend().Present(FWindow, FBuffer.Surface(), ToDevice(R, FBuffer.Scale()));
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintNow() {
  if (!FWindow || !FVisible) return;
  TObjectGuard G(this);
  // What painting itself invalidates (a control taking its glyph on its first paint) is painted
  // before the frame is presented, so that the window shows one complete frame rather than two.
  // A few rounds at most: a control that invalidates itself at every paint is left to the next
  // idle pass, as before.
  for (int Round = 0; Round < 3 && !FInvalid.empty(); ++Round) {
    std::vector<TRect> Areas;
    Areas.swap(FInvalid);
    for (const TRect& R : Areas) {
      if (!ChildCovers(R)) {
        TPaintingScope Scope(*this, R);
        TCanvas& C = Canvas();
        C.Brush.Style = bsSolid;
        C.Brush.Color = FColor;
        C.FillRect(R);
        Paint();
        if (!G.Alive()) return;
      }
      PaintControls(R);
      if (!G.Alive()) return;
      MarkDrawn(R);
    }
    if (!FWindow || !FVisible) break;
  }
  Present();
}

}  // namespace zc
