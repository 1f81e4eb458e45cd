/*
 * Draws and runs a caption label and a push button. The label keeps its text size and its painting
 * in step by sending both through DoDrawText: AdjustBounds measures with DT_CALCRECT and resizes,
 * Paint measures for vertical placement and then draws. The button turns key and mouse messages
 * into the flags FSpaceDown, FMouseDown and FPressed, which Paint shows as a sunken face, and ends
 * a completed press in Click. Handlers may free the button, so code that goes on after calling
 * them checks a TObjectGuard first.
 */
#include "platform/controls/StdCtrls.h"

namespace zc {

// ---------------------------------------------------------------------------------------------
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csOpaque).Include(csReplicatable);
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment V) {
  if (V == FAlignment) return;
  FAlignment = V;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool V) {
  if (V == FAutoSize) return;
  FAutoSize = V;
  AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout V) {
  if (V == FLayout) return;
  FLayout = V;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool V) {
  if (V == FWordWrap) return;
  FWordWrap = V;
  AdjustBounds();
  Invalidate();
}

// No field holds this state: it is the absence of csOpaque in the control style.
void TCustomLabel::SetTransparent(bool V) {
  if (V == Transparent()) return;
  if (V) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool V) {
  if (V == FShowAccelChar) return;
  FShowAccelChar = V;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::WndProc(TMessage& M) {
  if (M.Msg == CM_TEXTCHANGED || M.Msg == CM_FONTCHANGED) AdjustBounds();
  TGraphicControl::WndProc(M);
}

void TCustomLabel::DoDrawText(TRect& R, uint32_t Flags) {
  TCanvas& C = Canvas();
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  C.Font().Assign(Font());
  // Measuring rewrites R and draws nothing. An empty caption is measured as one space, so an
  // auto-sized label keeps the height of a text line.
  if (Flags & DT_CALCRECT) {
    std::string Text = FText.empty() ? std::string(" ") : FText;
    DrawText(C, Text, R, Flags);
    return;
  }
  if (!Enabled()) {
    OffsetRect(R, 1, 1);
    C.Font().SetColor(clBtnHighlight);
    DrawText(C, FText, R, Flags);
    OffsetRect(R, -1, -1);
    C.Font().SetColor(clBtnShadow);
  }
  DrawText(C, FText, R, Flags);
}

void TCustomLabel::Paint() {
  // Indexed by FAlignment, so the order must follow the values of TAlignment.
  static const uint32_t Alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TCanvas& C = Canvas();
  TRect R = ClientRect();
  if (!Transparent()) {
    C.Brush.Color = Color();
    C.Brush.Style = bsSolid;
    C.FillRect(R);
  }
  C.Brush.Style = bsClear;
  uint32_t Flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | Alignments[FAlignment];
  if (FLayout != tlTop) {
    // Measured on a copy, since DT_CALCRECT overwrites the rectangle. With a client height of 100
    // and text 17 high, bottom layout draws from 83 to 100 and centre layout from 41 to 58.
    TRect Calc = R;
    DoDrawText(Calc, Flags | DT_CALCRECT);
    int32_t H = Calc.Height();
    if (FLayout == tlBottom) R.Top = R.Bottom - H;
    else R.Top = (R.Height() - H) / 2;
    R.Bottom = R.Top + H;
  }
  DoDrawText(R, Flags);
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || FComponentState.Contains(csLoading)) return;
  TRect R = ClientRect();
  // Without wrapping the width must not limit the measurement, so it is made very large; with
  // wrapping the present width stays and the height follows from it.
  if (!FWordWrap) R.Right = R.Left + 0x3FFF;
  DoDrawText(R, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
  int32_t X = FLeft;
  // Keeps the right edge in place: at left 10 and width 65, a new width of 40 gives left 35, and
  // the edge stays at 75.
  if (FAlignment == taRightJustify) X = FLeft + FWidth - R.Width();
  SetBounds(X, FTop, R.Width(), R.Height());
}

// ---------------------------------------------------------------------------------------------
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csSetCaption, csDoubleClicks, csCaptureMouse};
  FColor = clBtnFace;
  FParentColor = false;
  FTabStop = true;
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool V) {
  if (V == FDefault) return;
  FDefault = V;
  Invalidate();
}

void TButton::Click() {
  // The form's reaction to the modal result may free the button, so OnClick is reached only if it
  // is still alive.
  TObjectGuard G(this);
  if (FModalResult != 0)
    if (TWinControl* T = TopLevel()) T->Perform(CM_SETMODALRESULT, uintptr_t(FModalResult), 0);
  if (!G.Alive()) return;
  TWinControl::Click();
}

void TButton::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENTER:
    case CM_EXIT:
      // The key release will go to another control, so a press begun with Space is dropped here;
      // otherwise a later KeyUp would still click.
      if (M.Msg == WM_KILLFOCUS && (FSpaceDown || FPressed)) {
        FSpaceDown = FPressed = false;
      }
      Invalidate();
      break;
    default:
      break;
  }
  TWinControl::WndProc(M);
}

void TButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // Key is tested after the inherited call, so a handler that sets it to 0 stops the press.
  // FSpaceDown filters out auto-repeat.
  if (Key == VK_SPACE && !FSpaceDown) {
    FSpaceDown = true;
    FPressed = true;
    Invalidate();
  }
}

void TButton::KeyUp(uint16_t& Key, TShiftState Shift) {
  TObjectGuard G(this);
  TWinControl::KeyUp(Key, Shift);
  if (!G.Alive()) return;
  if (Key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    FPressed = false;
    Invalidate();
    Click();
  }
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TObjectGuard G(this);
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    if (!G.Alive()) return;
    FMouseDown = true;
    FPressed = true;
    Invalidate();
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FMouseDown) {
    // Dragging out only raises the button; FMouseDown stays set, so dragging back in sinks it
    // again.
    bool In = ClientRect().Contains({X, Y});
    if (In != FPressed) {
      FPressed = In;
      Invalidate();
    }
  }
  TWinControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  bool DoClick = false;
  if (Button == mbLeft && FMouseDown) {
    FMouseDown = false;
    // Decided before the inherited call, whose handlers may move or resize the button. On a 75 by
    // 25 button, a release at (80, 10) does not click.
    DoClick = ClientRect().Contains({X, Y});
    FPressed = false;
    Invalidate();
  }
  TObjectGuard G(this);
  TWinControl::MouseUp(Button, Shift, X, Y);
  if (G.Alive() && DoClick) Click();
}

void TButton::Paint() {
  TCanvas& C = Canvas();
  TRect R = Rect(0, 0, FWidth, FHeight);
  C.Brush.Style = bsSolid;
  C.Brush.Color = clBtnFace;
  C.FillRect(R);
  bool Focus = Focused();
  if (Focus || FDefault) DrawEdges(C, R, esFlat);
  DrawEdges(C, R, FPressed ? esButtonPushed : esButtonUp);
  TRect T = Rect(0, 0, FWidth, FHeight);
  if (FPressed) OffsetRect(T, 1, 1);
  C.Brush.Style = bsClear;
  C.Font().Assign(Font());
  const uint32_t Flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    TRect E = T;
    OffsetRect(E, 1, 1);
    C.Font().SetColor(clBtnHighlight);
    DrawText(C, FText, E, Flags);
    C.Font().SetColor(clBtnShadow);
  }
  DrawText(C, FText, T, Flags);
  if (Focus) {
    TRect F = Rect(0, 0, FWidth, FHeight);
    InflateRect(F, -4, -4);
    DrawFocusRect(C, F);
  }
}

}  // namespace zc
