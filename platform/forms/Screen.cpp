// The screen: its size and the forms on it.
#include "platform/forms/Forms.h"

#include "platform/forms/FormList.h"

int32_t TScreen::Width() const { return Backend().ScreenBounds().Width(); }

int32_t TScreen::Height() const { return Backend().ScreenBounds().Height(); }

int32_t TScreen::FormCount() const { return int32_t(AllForms().size()); }

TCustomForm* TScreen::Forms(int32_t Index) const { return AllForms().at(size_t(Index)); }

TCustomForm* TScreen::ActiveForm() const { return Application ? Application->ActiveForm() : nullptr; }

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* F = ActiveForm();
  return F ? F->ActiveControl() : nullptr;
}
