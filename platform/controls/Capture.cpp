// Mouse capture (the control that gets every mouse message until release) and the control
// under the pointer.
#include "platform/controls/Controls.h"

namespace zc {

namespace {

TControl* GCapture = nullptr;
TControl* GMouseControl = nullptr;

}  // namespace

TControl* GetCaptureControl() { return GCapture; }

void SetCaptureControl(TControl* C) { GCapture = C; }

TWinControl* GetCapture() {
  if (!GCapture) return nullptr;
  if (auto* W = dynamic_cast<TWinControl*>(GCapture)) return W;
  return GCapture->Parent();
}

void ReleaseCapture() { GCapture = nullptr; }

TControl* GetMouseControl() { return GMouseControl; }

void SetMouseControl(TControl* C) { GMouseControl = C; }

bool TControl::MouseCapture() const { return GCapture == this; }

void TControl::SetMouseCapture(bool V) {
  if (V) GCapture = this;
  else if (GCapture == this) GCapture = nullptr;
}

}  // namespace zc
