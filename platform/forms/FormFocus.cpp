// Focus within a form, activation, and keys: dialog keys, KeyPreview, the active control.
#include "platform/forms/Forms.h"

#include <vector>

#include "platform/forms/FormList.h"
#include "platform/controls/StdCtrls.h"

namespace zc {

// Moves the focus between a form's controls and routes keys to them. FActiveControl is the chosen
// control, remembered even while the form is inactive; FEnteredControl is the one last entered,
// and comparing the two tells Activate and FocusChild whether enter and exit messages are due.
// TApplication sends key-downs to DispatchKeyDown, which tries dialog keys, then KeyPreview, then
// the target; characters come separately through DispatchChar. Handlers may free the form or a
// control, so guards are tested between steps.
void TCustomForm::Activate() {
  FActive = true;
  TObjectGuard G(this);
  if (FWindow) Backend().SetInputFocus(FWindow);
  if (GAccessibility) GAccessibility->WindowActivated(this, true);
  TWinControl* Target = FActiveControl;
  if (!Target || !Target->CanFocus()) Target = FindNextControl(nullptr, true, true, false);
  if (Target) {
    FActiveControl = Target;
    TObjectGuard GT(Target);
    // They differ when the choice changed while the form was inactive. The old control then still
    // needs its CM_EXIT, but no WM_KILLFOCUS, as Deactivate deals with that.
    if (Target != FEnteredControl) {
      TWinControl* Old = FEnteredControl;
      FEnteredControl = Target;
      TObjectGuard GO(Old);
      Target->Perform(WM_SETFOCUS, 0, 0);
      if (GAccessibility && GT.Alive()) GAccessibility->FocusChanged(Target);
      if (Old && GO.Alive()) Old->Perform(CM_EXIT, 0, 0);
      if (GT.Alive()) Target->Perform(CM_ENTER, 0, 0);
    } else {
      Target->Perform(WM_SETFOCUS, 0, 0);
      if (GAccessibility && GT.Alive()) GAccessibility->FocusChanged(Target);
    }
  }
  if (G.Alive()) {
    Invalidate();
    if (OnActivate) OnActivate(this);
  }
}

void TCustomForm::Deactivate() {
  FActive = false;
  TObjectGuard G(this);
  // No CM_EXIT goes out and FEnteredControl stays: leaving the window is not leaving the control,
  // so coming back to it sends WM_SETFOCUS alone.
  if (FActiveControl) FActiveControl->Perform(WM_KILLFOCUS, 0, 0);
  if (GAccessibility && G.Alive()) GAccessibility->WindowActivated(this, false);
  if (G.Alive() && OnDeactivate) OnDeactivate(this);
}

void TCustomForm::FocusChild(TWinControl* C) {
  if (C == this) C = nullptr;
  // An inactive form only notes the choice; Activate sends the messages later.
  if (!FActive) {
    FActiveControl = C;
    return;
  }
  if (C == FEnteredControl) {
    FActiveControl = C;
    return;
  }
  SendFocusChange(FEnteredControl, C);
}

void TCustomForm::SendFocusChange(TWinControl* Old, TWinControl* New) {
  // Both fields change before any message, so handlers already see the new control as active.
  FActiveControl = New;
  FEnteredControl = New;
  TObjectGuard GO(Old), GN(New);
  if (Old) Old->Perform(WM_KILLFOCUS, 0, 0);
  if (New && GN.Alive()) New->Perform(WM_SETFOCUS, 0, 0);
  if (GAccessibility && New && GN.Alive()) GAccessibility->FocusChanged(New);
  if (Old && GO.Alive()) Old->Perform(CM_EXIT, 0, 0);
  if (New && GN.Alive()) New->Perform(CM_ENTER, 0, 0);
}

bool TCustomForm::DialogKey(uint16_t Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) return false;
  auto FindButton = [&](bool Default) -> TButton* {
    std::vector<TWinControl*> L;
    GetTabOrderList(L);
    for (TWinControl* W : L)
      if (auto* B = dynamic_cast<TButton*>(W); B && (Default ? B->Default() : B->Cancel()) && B->CanFocus()) return B;
    return nullptr;
  };
  switch (Key) {
    case VK_TAB:
      if (Shift.Contains(ssCtrl)) return false;
      SelectNext(FActiveControl, !Shift.Contains(ssShift), true);
      return true;
    case VK_RETURN: {
      // A focused button takes Enter ahead of the Default button.
      TButton* B = dynamic_cast<TButton*>(FActiveControl);
      if (!B) B = FindButton(true);
      if (!B) return false;
      B->Click();
      return true;
    }
    case VK_ESCAPE: {
      TButton* B = FindButton(false);
      if (!B) return false;
      B->Click();
      return true;
    }
    default:
      return false;
  }
}

TWinControl* TCustomForm::KeyTarget() const {
  return FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
}

bool TCustomForm::DispatchKeyDown(uint16_t Key, TShiftState Shift) {
  TObjectGuard GF(this);
  TWinControl* Target = KeyTarget();
  TObjectGuard GT(Target);
  intptr_t Code = Target ? Target->Perform(WM_GETDLGCODE, 0, 0) : 0;
  if (!GF.Alive()) return true;
  // Tab and the other two keys ask for different flags: a control answering only DLGC_WANTALLKEYS
  // receives Enter and Escape, while Tab still moves the focus. Without a target Code is 0, so all
  // three are dialog keys.
  bool Dialog = (Key == VK_TAB && !(Code & DLGC_WANTTAB)) ||
                ((Key == VK_RETURN || Key == VK_ESCAPE) && !(Code & DLGC_WANTALLKEYS));
  if (Dialog && Perform(CM_DIALOGKEY, Key, intptr_t(Shift.Bits)) != 0) return true;
  if (!GF.Alive()) return true;
  if (Target && !GT.Alive()) return false;
  // Without a target the form gets WM_KEYDOWN itself below, so a preview would handle the key
  // twice. A key zeroed here still returns false, so its character follows and has to be stopped
  // in KeyPress.
  if (Target && FKeyPreview) {
    TWinControl::KeyDown(Key, Shift);
    if (!GF.Alive() || Key == 0 || !GT.Alive()) return false;
  }
  TWinControl* To = Target ? Target : this;
  To->Perform(WM_KEYDOWN, Key, intptr_t(Shift.Bits));
  return false;
}

void TCustomForm::DispatchKeyUp(uint16_t Key, TShiftState Shift) {
  TObjectGuard GF(this);
  TWinControl* Target = KeyTarget();
  TObjectGuard GT(Target);
  if (Target && FKeyPreview) {
    KeyUp(Key, Shift);
    if (!GF.Alive() || Key == 0 || !GT.Alive()) return;
  }
  (Target ? Target : this)->Perform(WM_KEYUP, Key, intptr_t(Shift.Bits));
}

// The cast to uint8_t keeps bytes above 127 positive where char is signed: 0xE9 is sent as 233,
// not -23.
void TCustomForm::DispatchChar(char Ch) {
  TObjectGuard GF(this);
  TWinControl* Target = KeyTarget();
  TObjectGuard GT(Target);
  if (Target && FKeyPreview) {
    KeyPress(Ch);
    if (!GF.Alive() || Ch == 0 || !GT.Alive()) return;
  }
  (Target ? Target : this)->Perform(WM_CHAR, uint8_t(Ch), 0);
}

}  // namespace zc
