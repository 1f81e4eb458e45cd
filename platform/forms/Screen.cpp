// The screen: its size and the forms on it.
#include "platform/forms/Forms.h"

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"

// Answers each query from the current state of the logical screen, the form list and the
// application, and stores nothing itself. Sizes are in logical pixels, while PixelsPerInch grows
// with the device scale (192 at scale 2).
int32_t TScreen::Width() const { return LogicalScreen().Width(); }

int32_t TScreen::Height() const { return LogicalScreen().Height(); }

int32_t TScreen::PixelsPerInch() const { return 96 * ::DeviceScale(); }

int32_t TScreen::DeviceScale() const { return ::DeviceScale(); }

int32_t TScreen::FormCount() const { return int32_t(AllForms().size()); }

TCustomForm* TScreen::Forms(int32_t Index) const { return AllForms().at(size_t(Index)); }

// Null while there is no Application; ActiveControl passes that null on.
TCustomForm* TScreen::ActiveForm() const { return Application ? Application->ActiveForm() : nullptr; }

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* F = ActiveForm();
  return F ? F->ActiveControl() : nullptr;
}
