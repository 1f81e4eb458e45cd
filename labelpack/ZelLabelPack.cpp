/*
 * Draws labels with a banded gradient, a border and a hover colour, and a variant that puts a
 * small button beside the caption. A position message recomputes the stored rectangles that the
 * single-line caption and the button are drawn into, so setters that alter the layout send that
 * message themselves. A full paint lays down fill, background and caption in that order, while
 * hover and button state changes draw straight onto the canvas without waiting for one. The hover
 * flags decide which font colour applies and how much of the picture is redrawn.
 */
#include "labelpack/ZelLabelPack.h"

#include <vector>

#include "platform/forms/Forms.h"

namespace zc {

// Empty until set, and an empty std::function throws when called, hence the test in LabelDrawText.
TLabelDrawTextTrace LabelDrawTextTrace;

namespace {
// R is a copy, so whatever the trace or DrawText does, the caller's rectangle, often FTextRect or
// FButtonRect, keeps its value.
void LabelDrawText(TCanvas& Canvas, const std::string& Text, TRect R, uint32_t Flags) {
  if (LabelDrawTextTrace) LabelDrawTextTrace(Canvas, Text, R, Flags);
  DrawText(Canvas, Text, R, Flags);
}

TRect ClientRectOf(const TControl& C) { return Rect(0, 0, C.Width(), C.Height()); }
}  // namespace

// =============================================================================================
// TZelCustomLabel

TZelCustomLabel::TZelCustomLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetAutoSize(false);
  // Each size change lays out TextRect with the zero CaptionAlign and Spacing of this moment.
  SetHeight(23);
  SetWidth(105);
  // Plain stores, not setters, so no new layout follows: FTextRect stays at 0, 0, 105, 23 until
  // the next WM_WINDOWPOSCHANGED, which makes it 4, 0, 101, 23.
  FCaptionAlign = caRight;
  FSpacing = 4;
  FBandCount = 64;
  FGradientStyle = gsNone;
  FGradientColor1 = clBtnHighlight;
  FGradientColor2 = clBtnFace;
  FBorderShadowColor = clBtnShadow;
  FBorderHighLightColor = clBtnHighlight;
  FMouseOnColor = clBlue;
}

// The rectangles are recomputed before the inherited handling, so anything that runs there finds
// the new layout. The two hover handlers pass the message on themselves; forwarding it here as
// well would deliver it twice.
void TZelCustomLabel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(Message);
      TCustomLabel::WndProc(Message);
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    default:
      TCustomLabel::WndProc(Message);
  }
}

// With a spacing of 4 in a 105 x 23 label, caTop gives 0, 4, 105, 13 and caBottom 0, 10, 105, 19,
// strips of equal height at opposite ends. FButtonRect is left alone.
void TZelCustomLabel::WMWindowPosChanged(TMessage&) {
  const int32_t W = Width(), H = Height(), S = FSpacing;
  switch (FCaptionAlign) {
    case caLeft:
    case caRight: FTextRect = Rect(S, 0, W - S, H); break;
    case caTop: FTextRect = Rect(0, S, W, H - 2 * S - 2); break;
    case caBottom: FTextRect = Rect(0, 2 * S + 2, W, H - S); break;
  }
}

// FLayout moves the button only when the caption is to its left or right. For a 13 x 13 button,
// spacing 4 and a label height of 30, Y is 4 at the top, (30 - 13 + 1) / 2 = 9 centred and 13 at
// the bottom; the + 1 puts an odd spare pixel above the button. With caRight and tlTop the button
// is 4, 4, 17, 17 and the text starts at 21.
void TZelCustomLabel::CalcButtonLayout(int32_t ABtnWidth, int32_t ABtnHeight) {
  const int32_t W = Width(), H = Height(), S = FSpacing, BW = ABtnWidth, BH = ABtnHeight;
  const int32_t X = (W - BW) / 2;
  int32_t Y = S;
  if (FLayout == tlCenter)
    Y = (H - BH + 1) / 2;
  else if (FLayout == tlBottom)
    Y = H - BH - S;
  switch (FCaptionAlign) {
    case caLeft:
      FButtonRect = Rect(W - BW - S, Y, W - S, Y + BH);
      FTextRect = Rect(S, S, W - BW - S, H - S);
      break;
    case caRight:
      FButtonRect = Rect(S, Y, S + BW, Y + BH);
      FTextRect = Rect(BW + 2 * S, S, W - S, H - S);
      break;
    case caTop:
      FButtonRect = Rect(X, H - BH - S, X + BW, H - S);
      FTextRect = Rect(0, S, W, H - BH - S);
      break;
    case caBottom:
      FButtonRect = Rect(X, S, X + BW, S + BH);
      FTextRect = Rect(0, BH + S, W, H - S);
      break;
  }
}

void TZelCustomLabel::CMMouseEnter(TMessage& Message) {
  TCustomLabel::WndProc(Message);
  // While a mouse capture is held, for example during a drag, entering the label does not start a
  // hover.
  if (FMouseIn || !Enabled() || GetCapture()) return;
  TCanvas& C = Canvas();
  // The hover repaint takes the canvas font as it finds it, so the colour is set here first and
  // put back afterwards. FMouseIn must be true before HoverRepaint, because CaptionOverPicture
  // reads it.
  const TColor Saved = C.Font().Color();
  C.Font().SetColor(FMouseOnColor);
  FMouseIn = true;
  if (FMouseOnDetect) HoverRepaint();
  C.Font().SetColor(Saved);
}

void TZelCustomLabel::CMMouseLeave(TMessage& Message) {
  TCustomLabel::WndProc(Message);
  if (!FMouseIn || !Enabled()) return;
  // Cleared before the repaint, so CaptionOverPicture is false and the caption is drawn with the
  // label's own font again.
  FMouseIn = false;
  Canvas().Font().SetColor(Font().Color());
  if (FMouseOnDetect) HoverRepaint();
}

// Both calls are virtual, so a button label redraws its button along with the caption. The flag
// must be cleared at the end, or a later system paint with the pointer inside would skip the fill
// and background.
void TZelCustomLabel::HoverRepaint() {
  FHoverRepaint = true;
  if (dynamic_cast<TZelLabel*>(this))
    Paint();
  else
    PaintCaption();
  FHoverRepaint = false;
}

bool TZelCustomLabel::CaptionOverPicture() const { return FMouseIn && FHoverRepaint; }

void TZelCustomLabel::TakeCaptionFont(TCanvas& C) const {
  C.Font().Assign(Font());
  // Has to follow Assign, which overwrites the colour.
  if (FMouseIn && FMouseOnDetect) C.Font().SetColor(FMouseOnColor);
}

void TZelCustomLabel::PaintBackground() {
  DrawGradientFrame(&Canvas(), ClientRectOf(*this), FGradientColor1, FGradientColor2, FBorderShadowColor,
                    FBorderHighLightColor, FBandCount, FBorderStyle, FGradientStyle);
}

void TZelCustomLabel::Paint() {
  TCanvas& C = Canvas();
  const bool Overlay = CaptionOverPicture();
  if (!Overlay) {
    TakeCaptionFont(C);
    // With a gradient the bands cover the interior, so the plain fill is needed only for gsNone.
    if (!Transparent() && FGradientStyle == gsNone) {
      C.Brush.Color = Color();
      C.Brush.Style = bsSolid;
      C.FillRect(ClientRectOf(*this));
    }
  }
  // A clear brush lets the background show between the letters.
  C.Brush.Style = bsClear;
  TRect R = ClientRectOf(*this);
  static constexpr uint32_t kWordWraps[2] = {0, DT_WORDBREAK};
  static constexpr uint32_t kAlignments[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};  // TAlignment order
  const uint32_t Flags = kWordWraps[WordWrap()] | DT_EXPANDTABS | kAlignments[Alignment()];
  if (!(Overlay && dynamic_cast<TZelLabel*>(this))) PaintBackground();
  InflateRect(R, -FSpacing, -FSpacing);
  // Unwrapped text is placed by shifting the rectangle; wrapped text starts at the top whatever
  // FLayout says. With a label height of 60, spacing 4 and a font height of -12, Inner is 52, so
  // the shift is -9 + 26 = 17 for tlCenter and 52 - 16 = 36 for tlBottom.
  if (!WordWrap()) {
    const int32_t Inner = Height() - 2 * FSpacing;
    const int32_t FH = C.Font().Height();
    if (FLayout == tlCenter)
      OffsetRect(R, 0, (3 * FH) / 4 + Inner / 2);
    else if (FLayout == tlBottom)
      OffsetRect(R, 0, Inner + (4 * FH) / 3);
  }
  DrawCaptionText(R, Flags);
}

void TZelCustomLabel::DrawCaptionText(TRect& Rect, uint32_t Flags) {
  const std::string& Text = Caption();
  // DT_NOPREFIX keeps an ampersand as an ordinary character; PaintCaption does not pass it.
  Flags = DrawTextBiDiModeFlags(Flags | DT_NOPREFIX);
  TCanvas& C = Canvas();
  if (Enabled()) {
    LabelDrawText(C, Text, Rect, Flags);
    return;
  }
  // Embossed: the highlight copy one pixel right and down, the shadow copy over it.
  OffsetRect(Rect, 1, 1);
  C.Font().SetColor(clBtnHighlight);
  LabelDrawText(C, Text, Rect, Flags);
  OffsetRect(Rect, -1, -1);
  C.Font().SetColor(clBtnShadow);
  LabelDrawText(C, Text, Rect, Flags);
}

// During a hover repaint the font is left alone, since CMMouseEnter has just put the hover colour
// in it.
TCanvas& TZelCustomLabel::CaptionCanvas() {
  TCanvas& C = Canvas();
  if (!CaptionOverPicture()) TakeCaptionFont(C);
  C.Brush.Style = bsClear;
  return C;
}

void TZelCustomLabel::PaintCaption() {
  TCanvas& C = CaptionCanvas();
  const std::string Text = Caption().substr(0, kMaxCaptionChars);
  uint32_t Flags = DT_SINGLELINE;
  // FLayout counts only for captions at the left or right, where tlTop adds no flag. WordWrap and
  // Alignment play no part in this way of drawing.
  switch (FCaptionAlign) {
    case caTop: Flags |= DT_CENTER; break;
    case caBottom: Flags |= DT_CENTER | DT_BOTTOM; break;
    default:
      if (FLayout == tlCenter)
        Flags |= DT_VCENTER;
      else if (FLayout == tlBottom)
        Flags |= DT_BOTTOM;
  }
  if (Enabled()) {
    LabelDrawText(C, Text, FTextRect, Flags);
    return;
  }
  // Embossed: the shadow copy, then the highlight copy one pixel right and down over it.
  TRect R = FTextRect;
  // Drawing a disabled caption leaves clBtnHighlight in the canvas font; TZelBtnLabel::Paint sets
  // the same colour when it skips the caption.
  C.Font().SetColor(clBtnShadow);
  LabelDrawText(C, Text, R, Flags);
  OffsetRect(R, 1, 1);
  C.Font().SetColor(clBtnHighlight);
  LabelDrawText(C, Text, R, Flags);
}

// Perform runs the message through WndProc at once, and the virtual WMWindowPosChanged then
// updates the rectangles of the actual class. Invalidate only marks the label for a later paint,
// so that paint already uses the new layout.
void TZelCustomLabel::SetLayout(TTextLayout V) {
  if (V == FLayout) return;
  FLayout = V;
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TZelCustomLabel::SetSpacing(uint8_t V) {
  if (V == FSpacing) return;
  FSpacing = V;
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TZelCustomLabel::SetBorderStyle(TBorderStyle V) {
  if (V == FBorderStyle) return;
  FBorderStyle = V;
  Invalidate();
}

void TZelCustomLabel::SetGradientStyle(TGradientStyle V) {
  if (V == FGradientStyle) return;
  FGradientStyle = V;
  // This draws over the caption, which returns with the invalidated repaint. For gsNone it leaves
  // the interior as it is, so old bands also stay until then.
  PaintBackground();
  Invalidate();
}

// The colour writers repaint the background even for an unchanged value.
void TZelCustomLabel::SetGradientColor1(TColor V) {
  FGradientColor1 = V;
  PaintBackground();
  Invalidate();
}

void TZelCustomLabel::SetGradientColor2(TColor V) {
  FGradientColor2 = V;
  PaintBackground();
  Invalidate();
}

void TZelCustomLabel::SetBorderShadowColor(TColor V) {
  FBorderShadowColor = V;
  PaintBackground();
  Invalidate();
}

void TZelCustomLabel::SetBorderHighLightColor(TColor V) {
  FBorderHighLightColor = V;
  PaintBackground();
  Invalidate();
}

// =============================================================================================
// Button drawing

void DrawLabelButton(TCanvas* ACanvas, TRect ARect, TColor FontColor, int32_t FontSize, TFontStyles FontStyles,
                     bool Lit, TColor ShadowColor, TColor HighLightColor, TColor GradientColor1,
                     TColor GradientColor2, TGradientStyle GradientStyle, TBtnStyle Style,
                     const std::string& Caption) {
  TCanvas& C = *ACanvas;
  // The outline passes shrink this copy, so a rhomb's or triangle's caption is centred in what
  // remains: 4, 4, 17, 17 becomes 6, 6, 15, 15 after two passes. A rectangle keeps its full size.
  TRect R = ARect;

  // One outline pass: shrinks R by a pixel, then draws the first polyline in A (B when lit)
  // and the second in B (A when lit).
  auto Pass = [&](TColor A, TColor B, auto&& First, auto&& Second) {
    InflateRect(R, -1, -1);
    const int32_t M = (R.Left + R.Right) / 2, Mid = (R.Top + R.Bottom) / 2;
    C.Pen.Color = Lit ? B : A;
    C.Polyline(First(M, Mid));
    C.Pen.Color = Lit ? A : B;
    C.Polyline(Second(M, Mid));
  };
  // For 4, 4, 17, 17 the first pass shrinks R to 5, 5, 16, 16, with M and Mid both 10. The left
  // edges run 10,16 to 5,10 to 11,4 and the right ones 11,5 to 16,10 to 10,16. Swapping the two
  // colours when lit makes the shape look sunken.
  auto DrawRhombButton = [&](TColor A, TColor B) {
    Pass(
        A, B,
        [&](int32_t M, int32_t Mid) {
          return std::vector<TPoint>{{M, R.Bottom}, {R.Left, Mid}, {M + 1, R.Top - 1}};
        },
        [&](int32_t M, int32_t Mid) {
          return std::vector<TPoint>{{M + 1, R.Top}, {R.Right, Mid}, {M, R.Bottom}};
        });
  };
  auto DrawTriangleButton = [&](TColor A, TColor B) {
    Pass(
        A, B,
        [&](int32_t M, int32_t) {
          return std::vector<TPoint>{{M, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}};
        },
        [&](int32_t M, int32_t) { return std::vector<TPoint>{{R.Right, R.Top}, {M, R.Bottom}}; });
  };

  switch (Style) {
    case bsRectangle:
      DrawGradientFrame(ACanvas, R, GradientColor1, GradientColor2, ShadowColor, HighLightColor, 32,
                        Lit ? bsLowered2 : bsRaised2, GradientStyle);
      break;
    case bsRhomb:
      DrawRhombButton(HighLightColor, ShadowColor);
      DrawRhombButton(clWhite, clBlack);
      break;
    case bsTriangle:
      // A button under 10 pixels high has no room for two-tone edges. At a height of 8, four
      // nested black outlines close up into a solid triangle, and Lit makes no visible difference.
      if (R.Bottom - R.Top >= 10) {
        DrawTriangleButton(HighLightColor, ShadowColor);
        DrawTriangleButton(clWhite, clBlack);
      } else {
        for (int I = 0; I < 4; ++I) DrawTriangleButton(clBlack, clBlack);
      }
      break;
  }

  const std::string Text = Caption.substr(0, kMaxBtnCaptionChars);
  TFont& F = C.Font();
  const TColor SavedColor = F.Color();
  // SetSize changes the font's height, so restoring the height also restores the size.
  const int32_t SavedHeight = F.Height();
  const TFontStyles SavedStyle = F.Style();
  F.SetColor(FontColor);
  F.SetSize(FontSize);
  F.SetStyle(FontStyles);
  LabelDrawText(C, Text, R, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  F.SetColor(SavedColor);
  F.SetHeight(SavedHeight);
  F.SetStyle(SavedStyle);
}

// =============================================================================================
// TZelBtnLabel

TZelBtnLabel::TZelBtnLabel(TComponent* AOwner) : TZelCustomLabel(AOwner) {
  FLit = false;
  FChangeStateOnClick = true;
  FRebout = false;
  // WndProc depends on csDoubleClicks: without it the second press arrives as an ordinary button
  // press, not as WM_LBUTTONDBLCLK.
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight};
  // Laid out while the button size is still 0.
  SetHeight(21);
  SetWidth(105);
  // Stored directly, so FButtonRect stays the empty 4, 4, 4, 4 until the next WM_WINDOWPOSCHANGED.
  FBtnWidth = 13;
  FBtnHeight = 13;
  FBtnShadowColor = clBtnShadow;
  FBtnHighLightColor = clBtnHighlight;
  FBtnGradientColor1 = clBtnHighlight;
  FBtnGradientColor2 = clBtnFace;
  FBtnFontColor = clBlack;
  FBtnFontSize = 8;
}

void TZelBtnLabel::WMWindowPosChanged(TMessage&) { CalcButtonLayout(FBtnWidth, FBtnHeight); }

// The frame takes two pixels on each side, so a rectangle 4 wide or high has no interior to fill.
// With gsNone the interior is not painted and shows what lies under it.
bool TZelBtnLabel::ButtonFillsItsRect() const {
  // Inside its two-pixel frame the gradient's bands tile the whole interior.
  return FBtnStyle == bsRectangle && FGradientStyle != gsNone && FButtonRect.Width() > 4 && FButtonRect.Height() > 4;
}

void TZelBtnLabel::Paint() {
  TCanvas& C = Canvas();
  C.Brush.Color = Color();
  // The button drawn last covers what the steps before it drew in its rectangle: where it fills
  // that rectangle, the first button is left out, and where the rectangle is the whole label (a
  // calculator key) the fill, the background and the caption below it are too. Only the canvas
  // state they leave behind is kept, as later redraws see it.
  const bool Fills = ButtonFillsItsRect();
  // This holds, for example, with spacing 0 and a 40 x 30 button in a 40 x 30 label, where
  // FButtonRect is 0, 0, 40, 30.
  if (Fills && FButtonRect.Left <= 0 && FButtonRect.Top <= 0 && FButtonRect.Right >= Width() &&
      FButtonRect.Bottom >= Height()) {
    // Called only for the font and clear brush it leaves on the canvas.
    CaptionCanvas();
    if (!Enabled()) C.Font().SetColor(clBtnHighlight);  // as the embossed caption leaves it
    PaintButton();
    return;
  }
  if (!Transparent()) {
    C.Brush.Style = bsSolid;
    C.FillRect(Rect(0, 0, Width(), Height()));
  }
  PaintBackground();
  // A button that does not fill its rectangle is drawn here and again at the end of PaintCaption.
  if (!Fills) PaintButton();
  PaintCaption();
}

void TZelBtnLabel::PaintCaption() {
  TZelCustomLabel::PaintCaption();
  PaintButton();
}

// FMouseIn alone decides the colour here: with MouseOnDetect off, the button's caption still takes
// the hover colour whenever the button is redrawn with the pointer inside.
void TZelBtnLabel::PaintButton() {
  DrawLabelButton(&Canvas(), FButtonRect, FMouseIn ? FMouseOnColor : FBtnFontColor, FBtnFontSize, FBtnFontStyles,
                  FLit, FBtnShadowColor, FBtnHighLightColor, FBtnGradientColor1, FBtnGradientColor2,
                  FGradientStyle, FBtnStyle, FBtnCaption);
}

// With both options on and the button up, SetLit(true) fires OnChangeState, the pause follows, and
// OnClick then finds Lit false. With ChangeStateOnClick off, the pause happens only if the button
// was already lit. The guard is asked after each step that can run other code, since a handler may
// free the label.
void TZelBtnLabel::Click() {
  TObjectGuard Guard(this);
  if (FChangeStateOnClick) {
    SetLit(!FLit);
    if (!Guard.Alive()) return;
  }
  if (FRebout && FLit) {
    // The sunken button is on screen for the pause; the user's next key or press ends it early,
    // and is handled after this click. The raise is a plain store.
    PaintButton();
    SleepUnlessInput(300);
    if (!Guard.Alive()) return;
    // Bypassing SetLit means OnChangeState does not fire for the raise.
    FLit = false;
    PaintButton();
  }
  TZelCustomLabel::Click();
}

void TZelBtnLabel::WndProc(TMessage& Message) {
  // Created before the inherited call, because a handler run there may free the label and its
  // members must not be read afterwards.
  TObjectGuard Guard(this);
  TZelCustomLabel::WndProc(Message);
  // Every press counts: the second press of a double click fires OnDblClick and, released over
  // the label, clicks as the first did.
  if (Message.Msg == WM_LBUTTONDBLCLK && Guard.Alive() && FControlStyle.Contains(csClickEvents))
    FControlState.Include(csClicked);
}

// The event comes last because its handler may free the label; code added after it would need a
// TObjectGuard, as in SizeChanged. In the designer no event fires.
void TZelBtnLabel::StateChanged() {
  if (ComponentState().Contains(csDesigning)) {
    Invalidate();
    return;
  }
  PaintButton();
  if (OnChangeState) OnChangeState(this);
}

void TZelBtnLabel::SetLit(bool V) {
  if (V == FLit) return;
  FLit = V;
  StateChanged();
}

void TZelBtnLabel::SetBtnStyle(TBtnStyle V) {
  if (V == FBtnStyle) return;
  FBtnStyle = V;
  StateChanged();
}

// The layout must come first so that PaintButton uses the new rectangle. Pixels of a larger old
// button remain until the invalidated label is repainted.
void TZelBtnLabel::SizeChanged() {
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  PaintButton();
  // The handler may free the label.
  TObjectGuard Guard(this);
  if (OnChangeState) OnChangeState(this);
  if (Guard.Alive()) Invalidate();
}

// Small values are raised, but ones too large are dropped: in a label 105 wide, 3 becomes 6 while
// 120 changes nothing. In a label narrower than 6, every write is dropped.
void TZelBtnLabel::SetBtnWidth(uint8_t V) {
  if (V < 6) V = 6;
  if (V == FBtnWidth || V > Width()) return;
  FBtnWidth = V;
  SizeChanged();
}

void TZelBtnLabel::SetBtnHeight(uint8_t V) {
  if (V < 6) V = 6;
  if (V == FBtnHeight || V > Height()) return;
  FBtnHeight = V;
  SizeChanged();
}

void TZelBtnLabel::SetCaptionAlign(TCaptionAlign V) {
  if (V == FCaptionAlign) return;
  FCaptionAlign = V;
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TZelBtnLabel::SetBtnCaption(const std::string& V) {
  if (V == FBtnCaption) return;
  FBtnCaption = V;
  PaintButton();
  // The button caption is also the accessible name, so a client has to be told; GAccessibility may
  // be null.
  if (GAccessibility) GAccessibility->NameChanged(this);
}

void TZelBtnLabel::GetAccessibleInfo(TAccessibleInfo& Info) {
  Info.Role = TAccessibleRole::arPushButton;
  // The whole caption is reported, though drawing cuts it at kMaxBtnCaptionChars.
  Info.Name = FBtnCaption;
  Info.Actions = {"click"};
}

void TZelBtnLabel::SetBtnCaptionColor(TColor V) {
  if (V == FBtnCaptionColor) return;
  FBtnCaptionColor = V;
  PaintButton();
}

// Writers that leave the redraw to the next repaint.
#define ZEL_INVALIDATING_WRITER(Name, Type)  \
  void TZelBtnLabel::Set##Name(Type V) {     \
    if (V == F##Name) return;                \
    F##Name = V;                             \
    Invalidate();                            \
  }
// The macro builds names from its argument: BtnFontColor defines SetBtnFontColor, which writes
// FBtnFontColor. A property added here needs a field and a declaration that follow this pattern.
ZEL_INVALIDATING_WRITER(BtnFontColor, TColor)
ZEL_INVALIDATING_WRITER(BtnFontSize, int32_t)
ZEL_INVALIDATING_WRITER(BtnFontStyles, TFontStyles)
ZEL_INVALIDATING_WRITER(BtnShadowColor, TColor)
ZEL_INVALIDATING_WRITER(BtnHighLightColor, TColor)
ZEL_INVALIDATING_WRITER(BtnGradientColor1, TColor)
ZEL_INVALIDATING_WRITER(BtnGradientColor2, TColor)
#undef ZEL_INVALIDATING_WRITER

}  // namespace zc
