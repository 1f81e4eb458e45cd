// Invalidation, the canvas of a control and the paint traversal: each control painted with its
// own clip and origin, windowed controls over graphic ones.
#include "platform/controls/Controls.h"

#include <algorithm>
#include <vector>

namespace zc {

void DrawFocusRect(TCanvas& Canvas, const TRect& R) {
  TColor C = clBlack;
  for (int32_t X = R.Left; X < R.Right; X += 2) {
    Canvas.SetPixels(X, R.Top, C);
    Canvas.SetPixels(X, R.Bottom - 1, C);
  }
  for (int32_t Y = R.Top; Y < R.Bottom; Y += 2) {
    Canvas.SetPixels(R.Left, Y, C);
    Canvas.SetPixels(R.Right - 1, Y, C);
  }
}

// The part of the control that can be seen: its rectangle clipped to every parent's client area.
static TRect VisibleRect(const TControl* C) {
  if (!C->Visible()) return {};
  TRect R = C->RectInTopLevel();
  for (const TWinControl* P = C->Parent(); P; P = P->Parent()) {
    if (!P->Visible() && P->Parent()) return {};
    TRect PR;
    if (P->IsTopLevelWindow() || !P->Parent()) PR = Rect(0, 0, P->ClientWidth(), P->ClientHeight());
    else {
      TPoint O = P->ClientOriginInTopLevel();
      PR = Bounds(O.X, O.Y, P->ClientWidth(), P->ClientHeight());
    }
    R = Intersect(R, PR);
    if (R.IsEmpty()) return {};
  }
  return R;
}

void TControl::Invalidate() {
  TWinControl* T = TopLevel();
  if (!T || T->ComponentState().Contains(csDestroying)) return;
  TRect R = VisibleRect(this);
  if (!R.IsEmpty()) T->InvalidateArea(R);
}

void TControl::Update() {
  if (TWinControl* T = TopLevel()) T->PaintNow();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

TCanvas& TControl::Canvas() {
  TCanvas& C = *FCanvas;
  TWinControl* T = TopLevel();
  TSurface S = T ? T->BackBuffer() : TSurface{};
  const TSurface& Cur = C.Target();
  if (Cur.Pixels != S.Pixels || Cur.Under != S.Under || Cur.Width != S.Width || Cur.Height != S.Height ||
      Cur.Stride != S.Stride || Cur.Scale != S.Scale)
    C.SetTarget(S);
  if (!T) {
    C.SetClipRect({});
    C.OnDrawn = nullptr;
    return C;
  }
  TRect R = VisibleRect(this);
  if (FPainting) R = Intersect(R, FPaintClip);
  TRect Mine = RectInTopLevel();
  C.SetOrigin({Mine.Left, Mine.Top});
  C.SetClipRect(R);
  if (!C.OnDrawn) C.OnDrawn = [this](const TRect& D) {
    if (TWinControl* Top = TopLevel()) Top->MarkDrawn(D);
  };
  return C;
}

void TControl::Paint() {}

void TWinControl::PaintBorder() {
  TCanvas& C = Canvas();
  TRect R = Rect(0, 0, FWidth, FHeight);
  DrawEdges(C, R, BorderEdge());
}

void TWinControl::InvalidateArea(const TRect&) {}

void TWinControl::MarkDrawn(const TRect&) {}

TControl::TPaintingScope::TPaintingScope(TControl& C, const TRect& Area) : FGuard(&C) {
  C.FPainting = true;
  C.FPaintClip = Area;
}

TControl::TPaintingScope::~TPaintingScope() {
  if (FGuard.Alive()) static_cast<TControl*>(FGuard.Get())->FPainting = false;
}

void TControl::PaintArea(const TRect& Area) {
  TPaintingScope Scope(*this, Area);
  Paint();
}

void TWinControl::ChildrenMeeting(const TRect& Local, std::vector<TControl*>& Out) const {
  if (!FChildSpansValid) {
    FChildSpans.clear();
    FTallestChild = 0;
    for (uint32_t I = 0; I < FControls.size(); ++I) {
      const TRect B = FControls[I]->BoundsRect();
      FChildSpans.push_back({B.Top, B.Bottom, B.Left, B.Right, I});
      FTallestChild = std::max(FTallestChild, B.Bottom - B.Top);
    }
    std::sort(FChildSpans.begin(), FChildSpans.end(),
              [](const TChildSpan& A, const TChildSpan& B) { return A.Top < B.Top; });
    FChildSpansValid = true;
  }
  // Only children whose top lies within the tallest child's height above the area can reach it.
  const int64_t From = int64_t(Local.Top) - FTallestChild;
  auto It = std::lower_bound(FChildSpans.begin(), FChildSpans.end(), From,
                             [](const TChildSpan& S, int64_t Y) { return S.Top < Y; });
  thread_local std::vector<uint32_t> Orders;  // scratch: nothing below calls back in
  Orders.clear();
  for (; It != FChildSpans.end() && It->Top < Local.Bottom; ++It)
    if (It->Bottom > Local.Top && It->Left < Local.Right && It->Right > Local.Left) Orders.push_back(It->Order);
  std::sort(Orders.begin(), Orders.end());
  Out.clear();
  for (uint32_t I : Orders) Out.push_back(FControls[I]);
}

bool TWinControl::ChildCovers(const TRect& Area) const {
  auto Covers = [](const TRect& R, const TRect& A) {
    return R.Left <= A.Left && R.Top <= A.Top && R.Right >= A.Right && R.Bottom >= A.Bottom;
  };
  // The child's bounds first, against Area in this control's client coordinates: that rules out
  // most children before the costlier cast and clipping.
  const TPoint O = ClientOriginInTopLevel();
  const TRect Local = Rect(Area.Left - O.X, Area.Top - O.Y, Area.Right - O.X, Area.Bottom - O.Y);
  thread_local std::vector<TControl*> Near;  // scratch: nothing below calls back in
  ChildrenMeeting(Local, Near);
  for (const TControl* C : Near)
    if (C->Visible() && Covers(C->BoundsRect(), Local) && dynamic_cast<const TWinControl*>(C) &&
        Covers(VisibleRect(C), Area))
      return true;
  return false;
}

void TWinControl::PaintArea(const TRect& Area) {
  TObjectGuard G(this);
  if (!ChildCovers(Area)) {
    TPaintingScope Scope(*this, Area);
    TCanvas& Cv = Canvas();
    Cv.Brush.Style = bsSolid;
    Cv.Brush.Color = Color();
    Cv.FillRect(Rect(0, 0, Width(), Height()));
    Paint();
    if (!G.Alive()) return;
  }
  PaintControls(Area);
}

void TWinControl::PaintControls(const TRect& Area) {
  TObjectGuard G(this);
  std::vector<TControl*> Copy;
  const TPoint O = ClientOriginInTopLevel();
  ChildrenMeeting(Rect(Area.Left - O.X, Area.Top - O.Y, Area.Right - O.X, Area.Bottom - O.Y), Copy);
  for (int Pass = 0; Pass < 2; ++Pass)
    for (TControl* C : Copy) {
      if (!G.Alive() || !ContainsControl(C)) continue;
      // Controls outside the area are passed over before the (costly) cast: a key's redraw
      // touches a few of the form's children.
      if (!C->Visible() || Intersect(C->RectInTopLevel(), Area).IsEmpty()) continue;
      if ((dynamic_cast<TWinControl*>(C) != nullptr) == (Pass == 1)) C->PaintArea(Area);
    }
}

}  // namespace zc
