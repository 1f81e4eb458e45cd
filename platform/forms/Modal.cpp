// Modal forms: ShowModal disables the other forms and runs a nested loop until a result.
#include "platform/forms/Forms.h"

#include <memory>
#include <vector>

#include "platform/forms/FormList.h"

namespace zc {

TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // A press under way ends here: its release will reach the modal form, not the pressed control.
  Application->CancelPress();
  if (TControl* C = GetCaptureControl()) C->Perform(WM_CANCELMODE, 0, 0);
  // A terminating application opens no more windows; the loops around are unwinding.
  if (Application->Terminated()) return mrCancel;
  ReleaseCapture();
  TCustomForm* Previous = Application->ActiveForm();
  std::vector<std::unique_ptr<TObjectGuard>> Disabled;
  for (TCustomForm* F : AllForms())
    if (F != this && !F->FDisabledByModal) {
      F->FDisabledByModal = true;
      Disabled.push_back(std::make_unique<TObjectGuard>(F));
    }
  auto PrevGuard = std::make_unique<TObjectGuard>(Previous);
  TObjectGuard G(this);
  FFormState.Include(fsModal);
  FModalResult = mrNone;
  Application->PushModal(this);
  // Undone however the loop ends (a result, an exception leaving it, the form freed).
  struct TRestore {
    TCustomForm* Self;
    TObjectGuard& G;
    std::vector<std::unique_ptr<TObjectGuard>>& Disabled;
    std::unique_ptr<TObjectGuard>& Prev;
    ~TRestore() {
      if (G.Alive()) {
        Self->FFormState.Exclude(fsModal);
        Application->PopModal(Self);
      }
      for (auto& D : Disabled)
        if (D->Alive()) static_cast<TCustomForm*>(D->Get())->FDisabledByModal = false;
      if (G.Alive()) Self->Hide();
      if (Prev->Alive()) {
        auto* P = static_cast<TCustomForm*>(Prev->Get());
        if (P->Visible()) Application->SetActiveForm(P);
      }
    }
  } Restore{this, G, Disabled, PrevGuard};

  // The window belongs to the form it opens over from the start: a window manager reads that
  // when the window is first mapped (stacking, desktop, task bar).
  HandleNeeded();
  if (G.Alive() && FWindow && Previous && Previous->WindowId()) Backend().SetTransientFor(FWindow, Previous->WindowId());
  if (G.Alive()) Show();
  while (G.Alive()) {
    Application->HandleMessage();
    if (!G.Alive()) break;
    if (Application->Terminated()) FModalResult = mrCancel;
    if (FModalResult != mrNone) {
      TCloseAction Action = caHide;
      if (OnClose) OnClose(this, Action);
      if (!G.Alive()) break;
      if (Action == caNone && !Application->Terminated()) FModalResult = mrNone;
      else break;
    }
  }
  return G.Alive() ? FModalResult : mrCancel;
}

}  // namespace zc
