/*
 * Draws a button face with an optional glyph and caption, and turns mouse input into a pressed
 * state and a click. A left press starts a drag, moves switch the face between down and up as the
 * pointer crosses the edge, and a release inside clicks. Paint works from that state and the hover
 * flag, which the message handler also updates, ending a press when the button is disabled or the
 * mode is cancelled.
 */
#include "platform/controls/Buttons.h"

namespace zc {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FControlStyle = {csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap& V) {
  FGlyph->Assign(V);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int32_t V) {
  // The lower bound also protects Paint, which divides the glyph's width by this number.
  if (V < 1) V = 1;
  if (V > 4) V = 4;
  if (V == FNumGlyphs) return;
  FNumGlyphs = V;
  Invalidate();
}

void TSpeedButton::SetFlat(bool V) {
  if (V == FFlat) return;
  FFlat = V;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas& C = Canvas();
  TRect R = ClientRect();
  C.Brush.Style = bsSolid;
  C.Brush.Color = clBtnFace;
  C.FillRect(R);
  bool Down = FState == bsDown || FState == bsExclusive;
  // A flat button shows its edges only under the pointer or while down.
  if (!FFlat || FMouseInControl || Down) {
    DrawEdges(C, R, Down ? esButtonDown : esButtonUp);
  }
  int32_t Shift = Down ? 1 : 0;
  // Width of one picture: a 32-pixel bitmap holding two gives 16. An empty glyph gives 0, which
  // skips the pixel reads below.
  int32_t GW = FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs, GH = FGlyph->Height();
  int32_t TextW = FText.empty() ? 0 : C.TextWidth(FText);
  int32_t Gap = (GW > 0 && TextW > 0) ? 4 : 0;
  // Centres glyph, gap and text as one block. With a width of 80, a 16-pixel glyph and 30 pixels
  // of text, X is (80 - 16 - 4 - 30) / 2 = 15, or 16 while down.
  int32_t X = (FWidth - GW - Gap - TextW) / 2 + Shift;
  if (GW > 0) {
    // Falls back to the first picture when the bitmap has none for the state; disabled is tested
    // before down.
    int32_t Index = 0;
    if (!Enabled() && FNumGlyphs > 1) Index = 1;
    else if (Down && FNumGlyphs > 2) Index = 2;
    int32_t Y = (FHeight - GH) / 2 + Shift;
    // The bottom-left pixel's colour is transparent, as in classic glyphs.
    TColor Clear = FGlyph->Canvas().Pixels(0, GH - 1);
    TBitmap& G = *FGlyph;
    for (int32_t J = 0; J < GH; ++J)
      for (int32_t I = 0; I < GW; ++I) {
        // Clear was read from the first picture and applies to whichever one is drawn.
        TColor P = G.Canvas().Pixels(Index * GW + I, J);
        if (P != Clear) C.SetPixels(X + I, Y + J, P);
      }
  }
  if (TextW > 0) {
    C.Brush.Style = bsClear;
    C.Font().Assign(Font());
    if (!Enabled()) C.Font().SetColor(clBtnShadow);
    TRect T = Rect(X + GW + Gap, Shift, X + GW + Gap + TextW, FHeight + Shift);
    DrawText(C, FText, T, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Event handlers run by the inherited method may free this button, so no member may be touched
  // afterwards until the guard says it is alive.
  TObjectGuard G(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!G.Alive()) return;
  if (Button == mbLeft && Enabled()) {
    FState = bsDown;
    FDragging = true;
    Invalidate();
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TObjectGuard G(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!G.Alive()) return;
  // The drag goes on while the pointer is outside, so sliding back in presses the button again.
  if (FDragging) {
    TButtonState NewState = ClientRect().Contains({X, Y}) ? bsDown : bsUp;
    if (NewState != FState) {
      FState = NewState;
      Invalidate();
    }
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TObjectGuard G(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!G.Alive()) return;
  if (FDragging && Button == mbLeft) {
    FDragging = false;
    bool DoClick = ClientRect().Contains({X, Y});
    FState = bsUp;
    Invalidate();
    // Comes last, with the state already reset: the handler sees a raised button, and nothing here
    // uses the object if it gets freed.
    if (DoClick) Click();
  }
}

void TSpeedButton::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // A non-zero LParam reports a child, not this control.
      if (M.LParam == 0) {
        FMouseInControl = M.Msg == CM_MOUSEENTER;
        if (FFlat) Invalidate();
      }
      break;
    case CM_ENABLEDCHANGED:
      if (!Enabled()) {
        // Clearing the drag as well keeps a later mouse release from clicking.
        FState = bsUp;
        FDragging = false;
      }
      break;
    case WM_CANCELMODE:
      // The press ends without a click (a modal loop took the mouse, a click handler raised).
      FDragging = false;
      if (FState == bsDown) {
        FState = bsUp;
        Invalidate();
      }
      break;
    default:
      break;
  }
  TGraphicControl::WndProc(M);
}

}  // namespace zc
