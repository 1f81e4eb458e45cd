// The speed button: a non-focusable button face with a glyph.
#pragma once

#include <memory>

#include "platform/controls/Controls.h"

namespace zc {

enum TButtonState : uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

// Drawn raised, sunken while held. Its own mouse-up clicks when released inside (after the
// framework's control-level click, which only happens with csClickEvents). ControlStyle is
// [csCaptureMouse, csDoubleClicks]. The glyph is a copy of the bitmap given to SetGlyph; with
// NumGlyphs > 1 it holds that many pictures side by side (up, disabled, down, exclusive).
class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  const TBitmap& Glyph() const { return *FGlyph; }
  void SetGlyph(const TBitmap& V);
  int32_t NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int32_t V);
  bool Flat() const { return FFlat; }
  void SetFlat(bool V);
  TButtonState State() const { return FState; }

  void Paint() override;
  void Click() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void WndProc(TMessage& Message) override;

 protected:
  void GetAccessibleInfo(TAccessibleInfo& Info) override;
  TButtonState FState = bsUp;
  bool FDragging = false;
  bool FMouseInControl = false;

 private:
  std::unique_ptr<TBitmap> FGlyph;
  int32_t FNumGlyphs = 1;
  bool FFlat = false;
};

}  // namespace zc
