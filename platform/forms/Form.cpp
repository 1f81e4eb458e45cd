// Form life: construction, properties, the native window, showing, hiding and closing.
#include "platform/forms/Forms.h"

#include <algorithm>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"

namespace zc {

// Carries a form from construction to destruction and keeps the list of live forms that window
// lookup and activation search. The constructor only sets fields and joins the list; the native
// window comes later, when SetVisible calls HandleNeeded and CreateWnd makes it, so code here
// tests FWindow before calling the backend about it. Fields hold logical pixels, multiplied by
// DeviceScale on the way to the backend. Event handlers may delete the form, so SetVisible and
// Close hold a TObjectGuard and test it after OnShow, OnHide and OnClose.
std::vector<TCustomForm*>& AllForms() {
  static std::vector<TCustomForm*> L;
  return L;
}

TCustomForm* FindFormByWindow(TWindowId W) {
  // A form without a window holds 0 in FWindow, so without this test 0 would match the first such
  // form.
  if (!W) return nullptr;
  for (TCustomForm* F : AllForms())
    if (F->WindowId() == W) return F;
  return nullptr;
}

TCustomForm* GetParentForm(const TControl* C) { return dynamic_cast<TCustomForm*>(GetParentTopLevel(C)); }

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  // Controls redraw their captions over themselves (hover, a pressed key): text stays the same.
  FBuffer.SetKeepTextBackground(true);
  AllForms().push_back(this);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  FComponentState.Include(csDestroying);
  // The handler runs before anything is torn down, so it can still use the form's components,
  // controls and window.
  if (OnDestroy) OnDestroy(this);
  DestroyComponents();
  while (!FControls.empty()) delete FControls.back();
  DestroyHandle();
  auto& L = AllForms();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  if (Application) Application->FormDestroyed(this);
}

void TCustomForm::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_SETMODALRESULT:
      FModalResult = TModalResult(M.WParam);
      return;
    case WM_WINDOWPOSCHANGED:
      ResizeBuffer();
      if (FWindow) {
        const int32_t S = DeviceScale();
        // With a scale of 2, a client area of 312 x 213 asks the backend for 624 x 426 device
        // pixels.
        Backend().SetWindowBounds(FWindow, FLeft * S, FTop * S, ClientWidth() * S, ClientHeight() * S);
      }
      break;
    case WM_CLOSE:
      Close();
      return;
    case CM_DIALOGKEY: {
      const TShiftState S = TShiftState::FromBits(uint32_t(M.LParam));
      M.Result = DialogKey(uint16_t(M.WParam), S) ? 1 : 0;
      return;
    }
    default:
      break;
  }
  TWinControl::WndProc(M);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle V) {
  if (V == FFormBorderStyle) return;
  FFormBorderStyle = V;
  ResizeBuffer();
  // The backend learns of the border only through CreateWindow's parameters, so an existing window
  // is made anew. FVisible stays true throughout, so SetVisible would do nothing and the new
  // window is shown here.
  if (FWindow) {
    RecreateWnd();
    if (FVisible && FWindow) Backend().ShowWindow(FWindow, true);
  }
}

void TCustomForm::SetActiveControl(TWinControl* C) {
  if (C && !ContainsControl(C)) return;
  FocusChild(C);
}

bool TCustomForm::Active() const { return FActive; }

void TCustomForm::SetText(const std::string& V) {
  TWinControl::SetText(V);
  if (FWindow) Backend().SetWindowTitle(FWindow, FText);
}

TRect TCustomForm::ClientArea() const {
  if (FFormBorderStyle == TFormBorderStyle::bsNone) return Rect(0, 0, FWidth, FHeight);
  int32_t L = kFrameWidth, T = kFrameWidth + kCaptionHeight;
  // A framed form of 320 x 240 gives (4, 23, 316, 236), a client area of 312 x 213. The max calls
  // keep a form smaller than its frame at an empty area instead of a negative one.
  return Rect(L, T, std::max(L, FWidth - kFrameWidth), std::max(T, FHeight - kFrameWidth));
}

void TCustomForm::WindowMoved(int32_t ClientX, int32_t ClientY) {
  TRect A = ClientArea();
  // The inverse of ClientOrigin without a window: for a framed form, a client area at (104, 123)
  // puts the form at (100, 100).
  FLeft = ClientX - A.Left;
  FTop = ClientY - A.Top;
}

void TCustomForm::SetPopupAnchor(const TRect& ScreenRect, bool Flip) {
  FPopupAnchor = ScreenRect;
  FPopupFlip = Flip;
  if (FWindow) Backend().SetPopupAnchor(FWindow, ToDevice(ScreenRect, DeviceScale()), Flip);
}

TPoint TCustomForm::ClientOrigin() const {
  if (FWindow) return ToLogical(Backend().ClientOrigin(FWindow), DeviceScale());
  TRect A = ClientArea();
  return {FLeft + A.Left, FTop + A.Top};
}

bool TCustomForm::CanFocus() const { return FVisible && FEnabled; }

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (Application) Application->SetActiveForm(this);
}

void TCustomForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  TWindowParams P;
  const int32_t S = DeviceScale();
  P.Left = FLeft * S;
  P.Top = FTop * S;
  P.ClientWidth = ClientWidth() * S;
  P.ClientHeight = ClientHeight() * S;
  P.Borderless = FFormBorderStyle == TFormBorderStyle::bsNone;
  P.Title = FText;
  // Tested before Borderless, or a borderless popup would get the Owned role.
  if (FPopup) P.Role = TWindowRole::PopupMenu;
  else if (P.Borderless) P.Role = TWindowRole::Owned;
  else if (FFormBorderStyle == TFormBorderStyle::bsDialog) P.Role = TWindowRole::Dialog;
  // A sizeable frame lets the user make the form larger; smaller than its layout would hide
  // controls, so the size it is created with is the least.
  if (FFormBorderStyle == TFormBorderStyle::bsSizeable || FFormBorderStyle == TFormBorderStyle::bsSizeToolWin) {
    P.MinClientWidth = P.ClientWidth;
    P.MinClientHeight = P.ClientHeight;
  }
  FWindow = Backend().CreateWindow(P);
  if (FWindow && !FPopupAnchor.IsEmpty()) Backend().SetPopupAnchor(FWindow, ToDevice(FPopupAnchor, S), FPopupFlip);
  ResizeBuffer();
  // ResizeBuffer invalidates only when the size or scale changes. A recreated window may keep
  // both, yet needs its whole content painted. This comes after ResizeBuffer because
  // InvalidateArea clips to the buffer.
  InvalidateArea(Rect(0, 0, ClientWidth(), ClientHeight()));
}

void TCustomForm::DestroyWnd() {
  if (FWindow) Backend().DestroyWindow(FWindow);
  FWindow = 0;
  TWinControl::DestroyWnd();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FEnteredControl) FEnteredControl = nullptr;
  }
}

void TCustomForm::ChildRemoved(TControl* C) {
  auto* W = dynamic_cast<TWinControl*>(C);
  // Catches the removed control itself and whatever sits inside it, so removing a panel also drops
  // a focused edit on it. The pointers are cleared without any focus messages.
  auto Inside = [&](TWinControl* X) { return X && (X == C || (W && W->ContainsControl(X))); };
  if (Inside(FActiveControl)) FActiveControl = nullptr;
  if (Inside(FEnteredControl)) FEnteredControl = nullptr;
}

void TCustomForm::SetVisible(bool V) {
  if (V == FVisible) return;
  TObjectGuard G(this);
  if (V) {
    // Placement comes before HandleNeeded, so a new window is created in its final place. On a
    // screen 1920 wide starting at 0, a form 320 wide gets Left 800.
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
      TRect S = LogicalScreen();
      SetBounds(S.Left + (S.Width() - FWidth) / 2, S.Top + (S.Height() - FHeight) / 2, FWidth, FHeight);
    } else if ((FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) && Application &&
               Application->MainForm() && Application->MainForm() != this) {
      TCustomForm* M = Application->MainForm();
      SetBounds(M->Left() + (M->Width() - FWidth) / 2, M->Top() + (M->Height() - FHeight) / 2, FWidth, FHeight);
    }
    HandleNeeded();
    if (!G.Alive()) return;
    FVisible = true;
    FFormState.Include(fsVisible);
    if (OnShow) OnShow(this);
    // OnShow may have hidden or freed the form; going on would show a window that FVisible says is
    // hidden.
    if (!G.Alive() || !FVisible) return;
    InvalidateArea(Rect(0, 0, ClientWidth(), ClientHeight()));
    if (FWindow) Backend().ShowWindow(FWindow, true);
    if (GAccessibility) GAccessibility->WindowShown(this, true);
    if (Application) Application->SetActiveForm(this);
    if (G.Alive()) PaintNow();
  } else {
    if (OnHide) OnHide(this);
    if (!G.Alive()) return;
    FVisible = false;
    FFormState.Exclude(fsVisible);
    if (FWindow) Backend().ShowWindow(FWindow, false);
    if (GAccessibility) GAccessibility->WindowShown(this, false);
    if (FActive && Application) {
      // Give the activation to the topmost other visible form.
      TCustomForm* Next = nullptr;
      // The last match wins, so the order is that of creation: with A, B and C created in turn and
      // all eligible, hiding C picks B. With no match Next stays nullptr and no form is active.
      for (TCustomForm* F : AllForms())
        if (F != this && F->Visible() && !F->FDisabledByModal) Next = F;
      Application->SetActiveForm(Next);
    }
  }
}

void TCustomForm::Show() { SetVisible(true); }

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // Only the result is set, and OnClose is not asked; ShowModal's loop sees the result and hides
    // the form.
    FModalResult = mrCancel;
    return;
  }
  TCloseAction Action = caHide;
  TObjectGuard G(this);
  if (OnClose) OnClose(this, Action);
  if (!G.Alive() || Action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    Hide();
    return;
  }
  Hide();
  // Freeing is left to the idle loop, since Close may be running inside one of this form's own
  // handlers. Any action but caNone hides the form, caMinimize included.
  if (G.Alive() && Action == caFree && Application) Application->Release(this);
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::GetAccessibleInfo(TAccessibleInfo& Info) {
  Info.Role = TAccessibleRole::arFrame;
  Info.Name = Caption();
  Info.Modal = FFormState.Contains(fsModal);
}

}  // namespace zc
