// The label pack's labels: a custom-drawn label with a banded gradient background, a 3-D border
// and a hover colour (TZelCustomLabel, published as TZelLabel), and a label that draws a small
// rectangle, rhomb or triangle button with its own caption beside its text (TZelBtnLabel).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "labelpack/GradientFrame.h"
#include "platform/controls/StdCtrls.h"

namespace zc {

// Side of a button label's button on which its caption sits.
enum TCaptionAlign : uint8_t { caLeft, caRight, caTop, caBottom };

// Shape of a button label's button.
enum TBtnStyle : uint8_t { bsRectangle, bsRhomb, bsTriangle };

// Longest texts the caption draws take: the caption and the button caption are cut there, as
// the fixed buffers they are copied into would.
constexpr size_t kMaxCaptionChars = 255;
constexpr size_t kMaxBtnCaptionChars = 80;

// Test seam: when set, it sees every caption DrawText of the label pack just before the text is
// drawn (canvas with its current font and brush, the text as handed over, rectangle, flags).
using TLabelDrawTextTrace =
    std::function<void(TCanvas& Canvas, const std::string& Text, const TRect& Rect, uint32_t Flags)>;
extern TLabelDrawTextTrace LabelDrawTextTrace;

// ---------------------------------------------------------------------------------------------
class TZelCustomLabel : public TCustomLabel {
 public:
  explicit TZelCustomLabel(TComponent* AOwner);

  void Paint() override;
  // Draws the caption into TextRect (single line, placed by CaptionAlign and Layout).
  virtual void PaintCaption();
  void WndProc(TMessage& Message) override;

  // Gradient and border over the whole client rectangle, drawn at once.
  void PaintBackground();
  // Draws the caption into Rect (left unchanged) with Flags plus DT_NOPREFIX; embossed when
  // the control is disabled.
  void DrawCaptionText(TRect& Rect, uint32_t Flags);
  // Places ButtonRect and TextRect for a button of ABtnWidth x ABtnHeight.
  void CalcButtonLayout(int32_t ABtnWidth, int32_t ABtnHeight);

  TCaptionAlign CaptionAlign() const { return FCaptionAlign; }
  // The label's own vertical layout (the framework label's one is not used).
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout V);
  uint8_t Spacing() const { return FSpacing; }
  void SetSpacing(uint8_t V);
  const TRect& TextRect() const { return FTextRect; }
  const TRect& ButtonRect() const { return FButtonRect; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle V);
  uint8_t BandCount() const { return FBandCount; }
  TGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TGradientStyle V);
  TColor GradientColor1() const { return FGradientColor1; }
  void SetGradientColor1(TColor V);
  TColor GradientColor2() const { return FGradientColor2; }
  void SetGradientColor2(TColor V);
  TColor BorderShadowColor() const { return FBorderShadowColor; }
  void SetBorderShadowColor(TColor V);
  TColor BorderHighLightColor() const { return FBorderHighLightColor; }
  void SetBorderHighLightColor(TColor V);
  TColor MouseOnColor() const { return FMouseOnColor; }
  void SetMouseOnColor(TColor V) { FMouseOnColor = V; }
  bool MouseIn() const { return FMouseIn; }
  bool MouseOnDetect() const { return FMouseOnDetect; }
  void SetMouseOnDetect(bool V) { FMouseOnDetect = V; }

 protected:
  // WM_WINDOWPOSCHANGED: recomputes TextRect alone.
  virtual void WMWindowPosChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  // Paint on hover: the whole Paint for a TZelLabel, the caption for other labels.
  void HoverRepaint();
  // The hover handlers' own repaint while the pointer is in: the caption alone, in the colour
  // they set, over the picture on screen. Any other paint while the pointer is in (the system's,
  // after a caption change) draws the whole label, its caption in the hover colour when hover
  // changes show.
  bool CaptionOverPicture() const;
  // The canvas font for the caption of a paint that is not the hover overlay.
  void TakeCaptionFont(TCanvas& C) const;
  // The canvas as PaintCaption draws on it: the label's font (unless drawing over the hover
  // picture) and a clear brush.
  TCanvas& CaptionCanvas();

  // Zero until the constructor gives them their values: the first layouts during construction
  // run with caLeft and a spacing of 0.
  TCaptionAlign FCaptionAlign = caLeft;
  TTextLayout FLayout = tlTop;
  uint8_t FSpacing = 0;
  TRect FTextRect;
  TBorderStyle FBorderStyle = bsNone;
  uint8_t FBandCount = 0;
  TGradientStyle FGradientStyle = gsHorisontal;
  TColor FGradientColor1 = 0;
  TColor FGradientColor2 = 0;
  TColor FBorderShadowColor = 0;
  TColor FBorderHighLightColor = 0;
  TColor FMouseOnColor = 0;
  bool FMouseIn = false;
  bool FMouseOnDetect = false;
  TRect FButtonRect;
  bool FHoverRepaint = false;  // inside HoverRepaint
};

// The custom label with its properties published; painting code recognises it by this class.
class TZelLabel : public TZelCustomLabel {
 public:
  using TZelCustomLabel::TZelCustomLabel;
};

// ---------------------------------------------------------------------------------------------
// Draws a button of shape Style into ARect with Caption centred on it: a rectangle with a
// 32-band gradient and a 2-pixel frame, or rhomb/triangle outlines; sunken while Lit. The canvas
// font's colour, size and style are used for the caption and restored afterwards.
void DrawLabelButton(TCanvas* ACanvas, TRect ARect, TColor FontColor, int32_t FontSize, TFontStyles FontStyles,
                     bool Lit, TColor ShadowColor, TColor HighLightColor, TColor GradientColor1,
                     TColor GradientColor2, TGradientStyle GradientStyle, TBtnStyle Style,
                     const std::string& Caption);

class TZelBtnLabel : public TZelCustomLabel {
 public:
  explicit TZelBtnLabel(TComponent* AOwner);

  void Paint() override;
  // The caption, then the button over it.
  void PaintCaption() override;
  // Draws the button at once, sunken while Lit.
  virtual void PaintButton();
  // Toggles Lit (ChangeStateOnClick), shows the sunken button for 300 ms, or until the user's
  // next key or press, and raises it again (Rebout), then fires OnClick.
  void Click() override;
  // The second press of a double click fires OnDblClick and then clicks on its release as well.
  void WndProc(TMessage& Message) override;

  TColor BtnFontColor() const { return FBtnFontColor; }
  void SetBtnFontColor(TColor V);
  int32_t BtnFontSize() const { return FBtnFontSize; }
  void SetBtnFontSize(int32_t V);
  TFontStyles BtnFontStyles() const { return FBtnFontStyles; }
  void SetBtnFontStyles(TFontStyles V);
  const std::string& BtnCaption() const { return FBtnCaption; }
  void SetBtnCaption(const std::string& V);
  TBtnStyle BtnStyle() const { return FBtnStyle; }
  void SetBtnStyle(TBtnStyle V);
  TColor BtnShadowColor() const { return FBtnShadowColor; }
  void SetBtnShadowColor(TColor V);
  TColor BtnHighLightColor() const { return FBtnHighLightColor; }
  void SetBtnHighLightColor(TColor V);
  TColor BtnGradientColor1() const { return FBtnGradientColor1; }
  void SetBtnGradientColor1(TColor V);
  TColor BtnGradientColor2() const { return FBtnGradientColor2; }
  void SetBtnGradientColor2(TColor V);
  // Stored only; no drawing reads it.
  TColor BtnCaptionColor() const { return FBtnCaptionColor; }
  void SetBtnCaptionColor(TColor V);
  // At least 6 and at most the control's width (height) when written; other writes are dropped.
  uint8_t BtnHeight() const { return FBtnHeight; }
  void SetBtnHeight(uint8_t V);
  uint8_t BtnWidth() const { return FBtnWidth; }
  void SetBtnWidth(uint8_t V);
  bool Lit() const { return FLit; }
  void SetLit(bool V);
  bool ChangeStateOnClick() const { return FChangeStateOnClick; }
  void SetChangeStateOnClick(bool V) { FChangeStateOnClick = V; }
  bool Rebout() const { return FRebout; }
  void SetRebout(bool V) { FRebout = V; }
  void SetCaptionAlign(TCaptionAlign V);

  // Fired after Lit, BtnStyle, BtnWidth or BtnHeight changed, with the label as sender.
  TNotifyEvent OnChangeState;

 protected:
  // WM_WINDOWPOSCHANGED: lays out the button and the caption.
  void WMWindowPosChanged(TMessage& Message) override;
  // A push button named by its button's caption, clicked as a mouse click does.
  void GetAccessibleInfo(TAccessibleInfo& Info) override;

 private:
  // Whether the button paints every pixel of ButtonRect (a rectangle with a gradient inside its
  // frame), so that nothing drawn there before it shows.
  bool ButtonFillsItsRect() const;
  // Lit and BtnStyle: the button is redrawn at once and OnChangeState fires.
  void StateChanged();
  void SizeChanged();

  std::string FBtnCaption;
  bool FLit = false;
  bool FChangeStateOnClick = false;
  bool FRebout = false;
  TBtnStyle FBtnStyle = bsRectangle;
  uint8_t FBtnHeight = 0;
  uint8_t FBtnWidth = 0;
  TColor FBtnFontColor = 0;
  int32_t FBtnFontSize = 0;
  TFontStyles FBtnFontStyles;
  TColor FBtnShadowColor = 0;
  TColor FBtnHighLightColor = 0;
  TColor FBtnGradientColor1 = 0;
  TColor FBtnGradientColor2 = 0;
  TColor FBtnCaptionColor = 0;
};

}  // namespace zc
