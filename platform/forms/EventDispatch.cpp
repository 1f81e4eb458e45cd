// Backend events to messages: windows to forms, hit test, mouse enter and leave, double click,
// capture, keys to the active form.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"
#include "platform/sysutils/SysUtils.h"

namespace zc {

void TApplication::DispatchEvent(const TBackendEvent& E) {
  TCustomForm* F = FindFormByWindow(E.Window);
  switch (E.Type) {
    case TBackendEventType::etMouseMove:
    case TBackendEventType::etMouseDown:
    case TBackendEventType::etMouseUp: {
      if (!F || !F->Visible()) return;
      if (F->FDisabledByModal || !F->Enabled()) {
        // A press elsewhere closes a popup menu, and the modal form on top may act on it.
        if (E.Type == TBackendEventType::etMouseDown && !FModalStack.empty()) {
          TCustomForm* Top = FModalStack.back();
          if (Top->IsPopup()) Top->SetModalResult(mrCancel);
          else if (Top->OnPressOutside) Top->OnPressOutside(Top);
        }
        return;
      }
      DispatchMouse(F, E);
      return;
    }
    case TBackendEventType::etMouseLeave:
      if (TControl* M = GetMouseControl(); M && GetParentForm(M) == F) {
        SetMouseControl(nullptr);
        M->Perform(CM_MOUSELEAVE, 0, 0);
      }
      return;
    case TBackendEventType::etKeyDown: {
      TCustomForm* A = ActiveForm();
      if (!A) return;
      const TShiftState S = TShiftState::FromBits(E.Shift & (kShiftBit | kAltBit | kCtrlBit));
      const std::optional<char> Ch = KeyToControlChar(E.Key, S);
      // A key that makes a control character makes no text: a backend's text for it (Ctrl+-
      // comes as '-' from some) is dropped until the next key event.
      FKeyMadeControlChar = Ch.has_value();
      FKeypadDecimal = E.Key == VK_DECIMAL;
      TObjectGuard G(A);
      bool Used = A->DispatchKeyDown(E.Key, S);
      if (Used || !G.Alive() || !Ch) return;
      // The character goes to the form active now (a key-down may have opened a modal one).
      if (TCustomForm* Now = ActiveForm()) Now->DispatchChar(*Ch);
      return;
    }
    case TBackendEventType::etKeyUp: {
      FKeyMadeControlChar = false;
      FKeypadDecimal = false;
      TCustomForm* A = ActiveForm();
      if (!A) return;
      const TShiftState S = TShiftState::FromBits(E.Shift & (kShiftBit | kAltBit | kCtrlBit));
      A->DispatchKeyUp(E.Key, S);
      return;
    }
    case TBackendEventType::etChar: {
      uint8_t C = uint8_t(E.Char);
      // Control characters come from the key-downs.
      if (C < 32 || C == 127 || FKeyMadeControlChar) return;
      // The keypad's decimal key types the locale's decimal separator, whichever of '.' and ','
      // the keyboard layout gives it.
      const char Typed = FKeypadDecimal && (E.Char == '.' || E.Char == ',') ? DecimalSeparator : E.Char;
      FKeypadDecimal = false;
      if (TCustomForm* A = ActiveForm()) A->DispatchChar(Typed);
      return;
    }
    case TBackendEventType::etClose:
      if (F && !F->FDisabledByModal) F->Close();
      return;
    case TBackendEventType::etDestroyed:
      // The window is gone, so the form closes even under a modal loop: a modal form as Cancel,
      // the main form ending the program (every modal loop over it ends too).
      if (!F) return;
      if (F == FMainForm) {
        F->Hide();
        Terminate();
      } else {
        F->Close();
      }
      return;
    case TBackendEventType::etMoved:
      if (F) F->WindowMoved(ToLogical(E.X, DeviceScale()), ToLogical(E.Y, DeviceScale()));
      return;
    case TBackendEventType::etResized: {
      // No larger than the screen can show: a size beyond it (another client's make-believe)
      // would only cost a back buffer of its size.
      const TRect Screen = Backend().ScreenBounds();
      const int32_t W = ToLogical(std::clamp(E.X, 0, Screen.Width()), DeviceScale());
      const int32_t H = ToLogical(std::clamp(E.Y, 0, Screen.Height()), DeviceScale());
      if (F && (W != F->ClientWidth() || H != F->ClientHeight())) {
        F->SetBounds(F->Left(), F->Top(), W + F->Width() - F->ClientWidth(), H + F->Height() - F->ClientHeight());
      }
      return;
    }
    case TBackendEventType::etActivated:
      // A form a modal loop keeps disabled passes the activation on to the form on top, as the
      // owner of a modal dialog does on every desktop (some window managers activate the owner).
      if (F && F->FDisabledByModal && !FModalStack.empty() && FModalStack.back()->Visible() &&
          FModalStack.back()->WindowId())
        Backend().SetInputFocus(FModalStack.back()->WindowId());
      return;
    case TBackendEventType::etExpose:
      if (F) {
        F->MarkDrawn(Rect(0, 0, F->ClientWidth(), F->ClientHeight()));
        F->Present();
      }
      return;
    default:
      return;
  }
}

void TApplication::DispatchMouse(TCustomForm* F, const TBackendEvent& E) {
  TObjectGuard GF(F);
  TPoint P = ToLogical(TPoint{E.X, E.Y}, DeviceScale());
  // The control under the pointer: descend through windowed children.
  TControl* Hit = F;
  TWinControl* W = F;
  TPoint Local = P;
  while (TControl* C = W->ControlAtPos(Local, false)) {
    Local.X -= C->Left();
    Local.Y -= C->Top();
    Hit = C;
    auto* CW = dynamic_cast<TWinControl*>(C);
    if (!CW) break;
    TRect A = CW->ClientArea();
    Local.X -= A.Left;
    Local.Y -= A.Top;
    W = CW;
  }
  if (Hit != GetMouseControl()) {
    TObjectGuard GOld(GetMouseControl()), GHit(Hit);
    TControl* Old = GetMouseControl();
    SetMouseControl(Hit);
    if (Old) Old->Perform(CM_MOUSELEAVE, 0, 0);
    if (GHit.Alive() && GetMouseControl() == Hit) Hit->Perform(CM_MOUSEENTER, 0, 0);
    if (!GF.Alive()) return;
    if (!GHit.Alive()) return;
  }
  TCursor Cur = crDefault;
  for (TControl* C = Hit; C && Cur == crDefault; C = C->Parent()) Cur = C->Cursor();
  Backend().SetCursor(F->WindowId(), Cur);

  TControl* Target = GetCaptureControl() ? GetCaptureControl() : Hit;
  // The left release ends the press where it began, wherever it lands: a control that does not
  // capture the mouse still gets the release of its press (outside it: no click), and the
  // control under the pointer, which was not pressed, gets nothing.
  TControl* Pressed = nullptr;
  if (E.Type == TBackendEventType::etMouseUp && E.Button == 0) {
    Pressed = FPressGuard && FPressGuard->Alive() ? static_cast<TControl*>(FPressGuard->Get()) : nullptr;
    FPressGuard.reset();
    if (Pressed) Target = Pressed;
  }
  TPoint Screen{F->ClientOrigin().X + P.X, F->ClientOrigin().Y + P.Y};
  TPoint T = Target->ScreenToClient(Screen);
  uint8_t Bits = E.Shift;
  uint32_t Msg = WM_MOUSEMOVE;
  if (E.Type == TBackendEventType::etMouseDown) {
    static const uint32_t Down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const uint32_t Dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    static const uint8_t Held[] = {kLeftBit, kRightBit, kMiddleBit};
    uint8_t B = std::min<uint8_t>(E.Button, 2);
    Bits |= Held[B];
    bool Double = FLastClickGuard && FLastClickGuard->Get() == Target && FLastClickButton == B &&
                  E.Time - FLastClickTime <= Backend().DoubleClickTime() && std::abs(Screen.X - FLastClickPos.X) <= 4 &&
                  std::abs(Screen.Y - FLastClickPos.Y) <= 4 && Target->ControlStyle().Contains(csDoubleClicks);
    if (Double) {
      Msg = Dbl[B];
      FLastClickGuard.reset();
    } else {
      Msg = Down[B];
      FLastClickGuard = std::make_unique<TObjectGuard>(Target);
      FLastClickTime = E.Time;
      FLastClickPos = Screen;
      FLastClickButton = B;
    }
    if (!F->Active()) SetActiveForm(F);
    if (!GF.Alive()) return;
    // Windowed controls take the focus when pressed, as native ones do.
    auto* TW = dynamic_cast<TWinControl*>(Target);
    if (TW && TW != F && B == 0 && TW->CanFocus() && !TW->Focused()) {
      TObjectGuard GT(TW);
      TW->SetFocus();
      if (!GT.Alive()) return;
    }
    if (B == 0) FPressGuard = std::make_unique<TObjectGuard>(Target);
  } else if (E.Type == TBackendEventType::etMouseUp) {
    static const uint32_t Up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    Msg = Up[std::min<uint8_t>(E.Button, 2)];
  }
  if (!Pressed) {
    Target->Perform(Msg, Bits, MakeLong(T.X, T.Y));
    return;
  }
  // A click handler that raises leaves the release before the control's own mouse-up: the press
  // is cancelled before the error is shown, so nothing stays drawn pressed under the box.
  TObjectGuard GP(Pressed);
  try {
    Pressed->Perform(Msg, Bits, MakeLong(T.X, T.Y));
  } catch (...) {
    if (GP.Alive()) Pressed->Perform(WM_CANCELMODE, 0, 0);
    throw;
  }
}

void TApplication::CancelPress() {
  std::unique_ptr<TObjectGuard> G = std::move(FPressGuard);
  if (G && G->Alive()) static_cast<TControl*>(G->Get())->Perform(WM_CANCELMODE, 0, 0);
}

}  // namespace zc
