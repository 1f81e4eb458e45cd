// Standard controls: the non-windowed label and the push button.
#pragma once

#include "platform/controls/Controls.h"

namespace zc {

// A caption drawn on the parent's area. Paint fills with Color unless Transparent, then draws
// the caption with Alignment, Layout and WordWrap (grey embossed when disabled).
class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool V);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout V);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  // Transparent = the parent shows through (no csOpaque).
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool V);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool V);

  void Paint() override;
  void WndProc(TMessage& Message) override;

 protected:
  void GetAccessibleInfo(TAccessibleInfo& Info) override;
  // Draws the caption into Rect with Flags (DT_CALCRECT measures), embossed when disabled.
  virtual void DoDrawText(TRect& Rect, uint32_t Flags);
  // Resizes to the caption when AutoSize is on.
  virtual void AdjustBounds();

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
};

class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
};

// A focusable push button. Enter and Space press it; a click sets the form's ModalResult to
// the button's ModalResult (when not 0) before OnClick. On a form, Enter clicks the Default
// button and Escape the Cancel button when the focused control does not want those keys.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);

  int32_t ModalResult() const { return FModalResult; }
  void SetModalResult(int32_t V) { FModalResult = V; }
  bool Default() const { return FDefault; }
  void SetDefault(bool V);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool V) { FCancel = V; }
  bool Pressed() const { return FPressed; }

  void Click() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 protected:
  void GetAccessibleInfo(TAccessibleInfo& Info) override;

 private:
  int32_t FModalResult = 0;
  bool FDefault = false;
  bool FCancel = false;
  bool FPressed = false;     // drawn sunken
  bool FMouseDown = false;   // left button went down on it
  bool FSpaceDown = false;
};

}  // namespace zc
