// Backend events to messages: windows to forms, hit test, mouse enter and leave, double click,
// capture, keys to the active form.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstdlib>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"

void TApplication::DispatchEvent(const TBackendEvent& E) {
  TCustomForm* F = FindFormByWindow(E.Window);
  switch (E.Type) {
    case TBackendEventType::MouseMove:
    case TBackendEventType::MouseDown:
    case TBackendEventType::MouseUp: {
      if (!F || !F->Visible()) return;
      if (F->FDisabledByModal || !F->Enabled()) {
        // A press elsewhere closes a popup menu.
        if (E.Type == TBackendEventType::MouseDown && !FModalStack.empty() && FModalStack.back()->IsPopup())
          FModalStack.back()->SetModalResult(mrCancel);
        return;
      }
      DispatchMouse(F, E);
      return;
    }
    case TBackendEventType::MouseLeave:
      if (TControl* M = GetMouseControl(); M && GetParentForm(M) == F) {
        SetMouseControl(nullptr);
        M->Perform(CM_MOUSELEAVE, 0, 0);
      }
      return;
    case TBackendEventType::KeyDown: {
      TCustomForm* A = ActiveForm();
      if (!A) return;
      const TShiftState S = TShiftState::FromBits(E.Shift & (kShiftBit | kAltBit | kCtrlBit));
      TObjectGuard G(A);
      bool Used = A->DispatchKeyDown(E.Key, S);
      if (Used || !G.Alive()) return;
      if (char Ch = KeyToControlChar(E.Key, S)) {
        // The character goes to the form active now (a key-down may have opened a modal one).
        if (TCustomForm* Now = ActiveForm()) Now->DispatchChar(Ch);
      }
      return;
    }
    case TBackendEventType::KeyUp: {
      TCustomForm* A = ActiveForm();
      if (!A) return;
      const TShiftState S = TShiftState::FromBits(E.Shift & (kShiftBit | kAltBit | kCtrlBit));
      A->DispatchKeyUp(E.Key, S);
      return;
    }
    case TBackendEventType::Char: {
      uint8_t C = uint8_t(E.Char);
      if (C < 32 || C == 127) return;  // control characters come from the key-downs
      if (TCustomForm* A = ActiveForm()) A->DispatchChar(E.Char);
      return;
    }
    case TBackendEventType::Close:
      if (F && !F->FDisabledByModal) F->Close();
      return;
    case TBackendEventType::Moved:
      if (F) F->WindowMoved(ToLogical(E.X, DeviceScale()), ToLogical(E.Y, DeviceScale()));
      return;
    case TBackendEventType::Resized: {
      const int32_t W = ToLogical(E.X, DeviceScale()), H = ToLogical(E.Y, DeviceScale());
      if (F && (W != F->ClientWidth() || H != F->ClientHeight())) {
        F->SetBounds(F->Left(), F->Top(), W + F->Width() - F->ClientWidth(), H + F->Height() - F->ClientHeight());
      }
      return;
    }
    case TBackendEventType::Expose:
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
  TPoint Screen{F->ClientOrigin().X + P.X, F->ClientOrigin().Y + P.Y};
  TPoint T = Target->ScreenToClient(Screen);
  uint8_t Bits = E.Shift;
  uint32_t Msg = WM_MOUSEMOVE;
  if (E.Type == TBackendEventType::MouseDown) {
    static const uint32_t Down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const uint32_t Dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    static const uint8_t Held[] = {kLeftBit, kRightBit, kMiddleBit};
    uint8_t B = std::min<uint8_t>(E.Button, 2);
    Bits |= Held[B];
    bool Double = FLastClickGuard && FLastClickGuard->Get() == Target && FLastClickButton == B &&
                  E.Time - FLastClickTime <= 500 && std::abs(Screen.X - FLastClickPos.X) <= 4 &&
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
  } else if (E.Type == TBackendEventType::MouseUp) {
    static const uint32_t Up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    Msg = Up[std::min<uint8_t>(E.Button, 2)];
  }
  Target->Perform(Msg, Bits, MakeLong(T.X, T.Y));
}
