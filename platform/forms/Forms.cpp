/*
 * Runs the application's message loop and the forms it serves. HandleMessage runs due timers, then
 * takes one backend event or, when the queue is empty, does the idle work of freeing released
 * forms and painting invalid areas before it waits. Mouse events go to the form that owns the
 * window and down to the control under the pointer, while keys go to the active form and its
 * focused control. ShowModal nests the same loop with the other forms disabled. Handlers may free
 * a form or control at almost any step, so TObjectGuard is tested after calls that can reach them.
 */
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/controls/StdCtrls.h"

namespace {

std::vector<TCustomForm*>& AllForms() {
  static std::vector<TCustomForm*> L;
  return L;
}

TCustomForm* FindFormByWindow(TWindowId W) {
  if (!W) return nullptr;
  for (TCustomForm* F : AllForms())
    if (F->WindowId() == W) return F;
  return nullptr;
}

// The backend speaks device pixels, the forms logical ones (Backend.h): these convert between them.
int32_t Scale() { return std::max(1, Backend().DeviceScale()); }
// The logical pixel a device coordinate falls in (rounding down, also left of or above zero).
int32_t ToLogical(int32_t V, int32_t S) { return V >= 0 ? V / S : -((-V + S - 1) / S); }
// Rounding goes towards the lower pixel on both sides of zero. At scale 2, 3 becomes 1 and -3
// becomes -((3 + 1) / 2) = -2, where plain division would give -1.
TRect ScreenRect() {
  const TRect R = Backend().ScreenBounds();
  const int32_t S = Scale();
  return {ToLogical(R.Left, S), ToLogical(R.Top, S), ToLogical(R.Right, S), ToLogical(R.Bottom, S)};
}

}  // namespace

TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

TCustomForm* GetParentForm(const TControl* C) { return dynamic_cast<TCustomForm*>(GetParentTopLevel(C)); }

void MessageBeep(uint32_t Type) { Backend().Beep(Type); }

// The message loop stands still while sleeping, so what is already in the buffers is put on screen
// first. Areas that are merely invalid stay unpainted until the next idle pass.
void Sleep(uint32_t Ms) {
  for (TCustomForm* F : AllForms()) F->Present();
  Backend().Sleep(Ms);
}

// ---------------------------------------------------------------------------------------------
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  AllForms().push_back(this);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  // The flag is set ahead of OnDestroy, so code called from the handler can tell that the form is
  // going away.
  FComponentState.Include(csDestroying);
  if (OnDestroy) OnDestroy(this);
  DestroyComponents();
  while (!FControls.empty()) delete FControls.back();
  DestroyHandle();
  auto& L = AllForms();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  // This comes last: the application drops its pointers to the form and, if it was the main form,
  // ends the run.
  if (Application) Application->FormDestroyed(this);
}

void TCustomForm::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_SETMODALRESULT:
      // The value is just stored. The ShowModal loop looks at it once the current message has been
      // handled.
      FModalResult = TModalResult(M.WParam);
      return;
    case WM_WINDOWPOSCHANGED:
      ResizeBuffer();
      if (FWindow) {
        const int32_t S = Scale();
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
  // The outer size stays the same, but the frame takes a different share of it, so the client area
  // and the buffer change size.
  ResizeBuffer();
  if (FWindow) {
    RecreateWnd();
    if (FVisible && FWindow) Backend().ShowWindow(FWindow, true);
  }
}

void TCustomForm::SetActiveControl(TWinControl* C) {
  // A control that is not inside this form is ignored without an error; nullptr is allowed and
  // clears the focus.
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
  return Rect(L, T, std::max(L, FWidth - kFrameWidth), std::max(T, FHeight - kFrameWidth));
}

TPoint TCustomForm::ClientOrigin() const {
  // The backend knows where the window really is. The stored position is the answer only while
  // there is no window.
  if (FWindow) {
    const TPoint P = Backend().ClientOrigin(FWindow);
    const int32_t S = Scale();
    return {ToLogical(P.X, S), ToLogical(P.Y, S)};
  }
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

// The scale is compared as well as the size, because the same logical size needs a different
// number of device pixels at another scale. Old invalid and drawn rectangles belong to the former
// buffer and are dropped, and the new one is invalidated whole.
void TCustomForm::ResizeBuffer() {
  int32_t W = std::max(0, ClientWidth()), H = std::max(0, ClientHeight());
  if (FBuffer.Width() == W && FBuffer.Height() == H && FBuffer.Scale() == Scale()) return;
  FBuffer.SetScale(Scale());
  FBuffer.SetSize(W, H);
  FInvalid.clear();
  FDrawn = {};
  InvalidateArea(Rect(0, 0, W, H));
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  TWindowParams P;
  const int32_t S = Scale();
  // The position given is the form's outer corner, while the size is that of the client area.
  P.Left = FLeft * S;
  P.Top = FTop * S;
  P.ClientWidth = ClientWidth() * S;
  P.ClientHeight = ClientHeight() * S;
  P.Borderless = FFormBorderStyle == TFormBorderStyle::bsNone;
  P.Title = FText;
  FWindow = Backend().CreateWindow(P);
  ResizeBuffer();
  InvalidateArea(Rect(0, 0, ClientWidth(), ClientHeight()));
}

void TCustomForm::DestroyWnd() {
  if (FWindow) Backend().DestroyWindow(FWindow);
  // Zero is what the other methods test before they call the backend, so after this they leave the
  // destroyed window alone.
  FWindow = 0;
  TWinControl::DestroyWnd();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The component is on its way out, so it is compared by address and not used in any other way.
  if (Operation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FEnteredControl) FEnteredControl = nullptr;
  }
}

void TCustomForm::ChildRemoved(TControl* C) {
  auto* W = dynamic_cast<TWinControl*>(C);
  auto Inside = [&](TWinControl* X) { return X && (X == C || (W && W->ContainsControl(X))); };
  if (Inside(FActiveControl)) FActiveControl = nullptr;
  if (Inside(FEnteredControl)) FEnteredControl = nullptr;
}

// Shows or hides the form and moves the activation with it. The events run at points where the
// handler can still change the outcome, so the state is read again after each.
void TCustomForm::SetVisible(bool V) {
  if (V == FVisible) return;
  TObjectGuard G(this);
  if (V) {
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
      TRect S = ScreenRect();
      SetBounds(S.Left + (S.Width() - FWidth) / 2, S.Top + (S.Height() - FHeight) / 2, FWidth, FHeight);
    } else if ((FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) && Application &&
               Application->MainForm() && Application->MainForm() != this) {
      TCustomForm* M = Application->MainForm();
      // With the main form at left 100 and 800 wide, a form 320 wide goes to 100 + 240 = 340.
      SetBounds(M->Left() + (M->Width() - FWidth) / 2, M->Top() + (M->Height() - FHeight) / 2, FWidth, FHeight);
    }
    // The window is made after the position is settled, so it is created in the right place.
    HandleNeeded();
    if (!G.Alive()) return;
    // FVisible is set before OnShow, otherwise a Hide called in the handler would find nothing to
    // do and the form would appear anyway.
    FVisible = true;
    FFormState.Include(fsVisible);
    if (OnShow) OnShow(this);
    if (!G.Alive() || !FVisible) return;
    InvalidateArea(Rect(0, 0, ClientWidth(), ClientHeight()));
    if (FWindow) Backend().ShowWindow(FWindow, true);
    if (Application) Application->SetActiveForm(this);
    if (G.Alive()) PaintNow();
  } else {
    // OnHide runs while the form still counts as visible.
    if (OnHide) OnHide(this);
    if (!G.Alive()) return;
    FVisible = false;
    FFormState.Exclude(fsVisible);
    if (FWindow) Backend().ShowWindow(FWindow, false);
    if (FActive && Application) {
      // Give the activation to the topmost other visible form.
      TCustomForm* Next = nullptr;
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
    FModalResult = mrCancel;
    return;
  }
  TCloseAction Action = caHide;
  TObjectGuard G(this);
  if (OnClose) OnClose(this, Action);
  if (!G.Alive() || Action == caNone) return;
  if (Application && Application->MainForm() == this) {
    // Closing the main form ends the program. The form is hidden but not released, even when
    // OnClose asked for caFree.
    Application->Terminate();
    Hide();
    return;
  }
  Hide();
  if (G.Alive() && Action == caFree && Application) Application->Release(this);
}

// Shows the form and runs a message loop of its own until a result is set and OnClose lets it
// stand. The form must be hidden, enabled and not already modal, otherwise this throws before
// anything has changed. The caller gets mrCancel when the form is freed during the loop.
TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // A control holding the mouse capture would go on receiving mouse messages from behind the modal
  // form.
  ReleaseCapture();
  TCustomForm* Previous = Application->ActiveForm();
  std::vector<std::unique_ptr<TObjectGuard>> Disabled;
  // Forms disabled by an outer modal form are passed over and not recorded, so a nested call later
  // enables just the ones it disabled itself.
  for (TCustomForm* F : AllForms())
    if (F != this && !F->FDisabledByModal) {
      F->FDisabledByModal = true;
      Disabled.push_back(std::make_unique<TObjectGuard>(F));
    }
  auto PrevGuard = std::make_unique<TObjectGuard>(Previous);
  TObjectGuard G(this);
  FFormState.Include(fsModal);
  FModalResult = mrNone;
  // From here ActiveForm() returns this form, so keys go to it even before it has been activated.
  Application->PushModal(this);
  // Undone however the loop ends (a result, an exception leaving it, the form freed).
  struct TRestore {
    TCustomForm* Self;
    TObjectGuard& G;
    std::vector<std::unique_ptr<TObjectGuard>>& Disabled;
    std::unique_ptr<TObjectGuard>& Prev;
    // The order matters. The form leaves the modal state, then the other forms are enabled, and
    // then it is hidden, because SetVisible passes over disabled forms when it looks for the next
    // one to activate. The form that was active before gets the last word if it still exists and
    // is visible.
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

  Show();
  // This has to follow Show, which creates the window when there is none yet.
  if (G.Alive() && FWindow && Previous && Previous->WindowId()) Backend().SetTransientFor(FWindow, Previous->WindowId());
  while (G.Alive()) {
    Application->HandleMessage();
    if (!G.Alive()) break;
    // A terminating application closes its modal forms as if they were cancelled, so nested loops
    // unwind one after another.
    if (Application->Terminated()) FModalResult = mrCancel;
    if (FModalResult != mrNone) {
      TCloseAction Action = caHide;
      if (OnClose) OnClose(this, Action);
      if (!G.Alive()) break;
      // OnClose refused, so the result is cleared and the loop carries on as if nothing had been
      // chosen.
      if (Action == caNone) FModalResult = mrNone;
      else break;
    }
  }
  return G.Alive() ? FModalResult : mrCancel;
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::InvalidateArea(const TRect& Area) {
  TRect R = Intersect(Area, Rect(0, 0, FBuffer.Width(), FBuffer.Height()));
  if (R.IsEmpty()) return;
  // Merge with every rectangle it touches; keep a short list.
  bool Merged = true;
  // A merged rectangle may now touch ones already passed over, so the search starts again after
  // each merge. Growing by one pixel also joins neighbours that merely share an edge: 0..10 and
  // 10..20 across become 0..20.
  while (Merged) {
    Merged = false;
    for (size_t I = 0; I < FInvalid.size(); ++I) {
      TRect Grown = FInvalid[I];
      InflateRect(Grown, 1, 1);
      TRect Tmp;
      if (IntersectRect(Tmp, Grown, R)) {
        R = UnionRect(R, FInvalid[I]);
        FInvalid.erase(FInvalid.begin() + long(I));
        Merged = true;
        break;
      }
    }
  }
  FInvalid.push_back(R);
  // A ninth rectangle makes the list collapse into one that encloses them all. More may be
  // repainted than needed, but the list stays short.
  if (FInvalid.size() > 8) {
    TRect U = FInvalid[0];
    for (const TRect& X : FInvalid) U = UnionRect(U, X);
    FInvalid = {U};
  }
}

// What has been drawn is kept as one enclosing rectangle, so two distant changes are presented
// along with the space between them.
void TCustomForm::MarkDrawn(const TRect& R) { FDrawn = FDrawn.IsEmpty() ? R : UnionRect(FDrawn, R); }

void TCustomForm::Present() {
  // While the form is hidden FDrawn is kept, not lost, and goes out with a later call.
  if (!FWindow || !FVisible || FDrawn.IsEmpty()) return;
  // The buffer may have shrunk since the area was marked, so it is clipped to the present size.
  TRect R = Intersect(FDrawn, Rect(0, 0, FBuffer.Width(), FBuffer.Height()));
  FDrawn = {};
  const int32_t S = FBuffer.Scale();
  if (!R.IsEmpty()) Backend().Present(FWindow, FBuffer.Surface(), {R.Left * S, R.Top * S, R.Right * S, R.Bottom * S});
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

namespace {
// Marks a control as painting (its canvas clipped to Area) for one scope.
struct TPaintScope {
  // The flag and clip belong to the control and are reached by reference; the destructor clears
  // the flag even when Paint throws.
  TControl* C;
  bool& Flag;
  TPaintScope(TControl* AC, bool& AFlag, TRect& Clip, const TRect& Area) : C(AC), Flag(AFlag) {
    Flag = true;
    Clip = Area;
  }
  ~TPaintScope() { Flag = false; }
};
}  // namespace

// Paints C and then its children, limited to the part of Area it covers.
void TCustomForm::PaintControl(TControl* C, const TRect& Area) {
  if (!C->Visible()) return;
  TRect R = Intersect(C->RectInTopLevel(), Area);
  if (R.IsEmpty()) return;
  auto* W = dynamic_cast<TWinControl*>(C);
  TObjectGuard G(C);
  {
    TPaintScope Scope(C, C->FPainting, C->FPaintClip, Area);
    // Windowed controls get their background filled first. Others draw straight over what their
    // parent has painted.
    if (W) {
      TCanvas& Cv = C->Canvas();
      Cv.Brush.Style = bsSolid;
      Cv.Brush.Color = C->Color();
      Cv.FillRect(Rect(0, 0, C->Width(), C->Height()));
    }
    C->Paint();
    if (!G.Alive()) return;
  }
  if (W) PaintChildren(W, Area);
}

// Two passes give the stacking order: plain controls first, then windowed ones, which therefore
// lie on top of them whatever their order in the list.
void TCustomForm::PaintChildren(TWinControl* W, const TRect& Area) {
  TObjectGuard G(W);
  // Painting may run handlers that add or remove controls, so the loop walks a copy and skips
  // those no longer inside W.
  std::vector<TControl*> Copy = W->FControls;
  for (int Pass = 0; Pass < 2; ++Pass)
    for (TControl* C : Copy) {
      if (!G.Alive() || !W->ContainsControl(C)) continue;
      // Controls outside the area are passed over before the (costly) cast: a key's redraw
      // touches a few of the form's children.
      if (!C->Visible() || Intersect(C->RectInTopLevel(), Area).IsEmpty()) continue;
      if ((dynamic_cast<TWinControl*>(C) != nullptr) == (Pass == 1)) PaintControl(C, Area);
    }
}

void TCustomForm::PaintNow() {
  if (!FWindow || !FVisible) return;
  std::vector<TRect> Areas;
  // The list is emptied before painting starts. An area invalidated by a Paint handler lands in
  // the fresh list and waits for the next pass instead of extending this one.
  Areas.swap(FInvalid);
  TObjectGuard G(this);
  for (const TRect& R : Areas) {
    {
      TPaintScope Scope(this, FPainting, FPaintClip, R);
      TCanvas& C = Canvas();
      C.Brush.Style = bsSolid;
      C.Brush.Color = FColor;
      C.FillRect(R);
      Paint();
      // Nothing of the form may be touched after this if its OnPaint handler freed it.
      if (!G.Alive()) return;
    }
    PaintChildren(this, R);
    if (!G.Alive()) return;
    MarkDrawn(R);
  }
  Present();
}

void TCustomForm::Activate() {
  FActive = true;
  TObjectGuard G(this);
  if (FWindow) Backend().SetInputFocus(FWindow);
  TWinControl* Target = FActiveControl;
  // The chosen control may have been hidden or disabled since, so another one that can take the
  // focus is looked for.
  if (!Target || !Target->CanFocus()) Target = FindNextControl(nullptr, true, true, false);
  if (Target) {
    FActiveControl = Target;
    TObjectGuard GT(Target);
    if (Target != FEnteredControl) {
      TWinControl* Old = FEnteredControl;
      FEnteredControl = Target;
      // Setting the focus on the new control can free the old one, so it is guarded before the
      // first message goes out.
      TObjectGuard GO(Old);
      Target->Perform(WM_SETFOCUS, 0, 0);
      if (Old && GO.Alive()) Old->Perform(CM_EXIT, 0, 0);
      if (GT.Alive()) Target->Perform(CM_ENTER, 0, 0);
    } else {
      Target->Perform(WM_SETFOCUS, 0, 0);
    }
  }
  if (G.Alive()) {
    Invalidate();
    if (OnActivate) OnActivate(this);
  }
}

// The focused control loses the keyboard but is not told to exit, and FEnteredControl is kept.
// Coming back to the form therefore does not look like entering the control anew.
void TCustomForm::Deactivate() {
  FActive = false;
  TObjectGuard G(this);
  if (FActiveControl) FActiveControl->Perform(WM_KILLFOCUS, 0, 0);
  if (G.Alive() && OnDeactivate) OnDeactivate(this);
}

void TCustomForm::FocusChild(TWinControl* C) {
  if (C == this) C = nullptr;
  if (!FActive) {
    FActiveControl = C;
    return;
  }
  // The control is already entered, so choosing it again sends no messages.
  if (C == FEnteredControl) {
    FActiveControl = C;
    return;
  }
  SendFocusChange(FEnteredControl, C);
}

// The order seen by the controls is focus lost, focus gained, exit, enter. Old and New may each be
// null.
void TCustomForm::SendFocusChange(TWinControl* Old, TWinControl* New) {
  FActiveControl = New;
  FEnteredControl = New;
  TObjectGuard GO(Old), GN(New);
  if (Old) Old->Perform(WM_KILLFOCUS, 0, 0);
  if (New && GN.Alive()) New->Perform(WM_SETFOCUS, 0, 0);
  if (Old && GO.Alive()) Old->Perform(CM_EXIT, 0, 0);
  if (New && GN.Alive()) New->Perform(CM_ENTER, 0, 0);
}

// Handles the keys that steer a form rather than a control. Tab moves on, Shift+Tab moves back,
// and Return and Escape click the default and cancel buttons.
bool TCustomForm::DialogKey(uint16_t Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) return false;
  auto FindButton = [&](bool Default) -> TButton* {
    std::vector<TWinControl*> L;
    GetTabOrderList(L);
    // Buttons are tried in tab order, so of two default buttons the first that can take the focus
    // wins.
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

// A key passes three stations: the dialog keys, the form's preview, then the focused control, or
// the form itself when no control can take it. Each may use the key up or free the next receiver.
bool TCustomForm::DispatchKeyDown(uint16_t Key, TShiftState Shift) {
  TObjectGuard GF(this);
  TWinControl* Target = KeyTarget();
  TObjectGuard GT(Target);
  // The control says which dialog keys it wants for itself, as an editor may want Tab. Without a
  // target the code is 0 and the dialog keys always apply.
  intptr_t Code = Target ? Target->Perform(WM_GETDLGCODE, 0, 0) : 0;
  if (!GF.Alive()) return true;
  bool Dialog = (Key == VK_TAB && !(Code & DLGC_WANTTAB)) ||
                ((Key == VK_RETURN || Key == VK_ESCAPE) && !(Code & DLGC_WANTALLKEYS));
  // The key goes through Perform, not straight to DialogKey, so that message handling can step in.
  if (Dialog && Perform(CM_DIALOGKEY, Key, intptr_t(Shift.Bits)) != 0) return true;
  if (!GF.Alive()) return true;
  if (Target && !GT.Alive()) return false;
  if (Target && FKeyPreview) {
    TWinControl::KeyDown(Key, Shift);
    if (!GF.Alive() || Key == 0 || !GT.Alive()) return false;
  }
  TWinControl* To = Target ? Target : this;
  To->Perform(WM_KEYDOWN, Key, intptr_t(Shift.Bits));
  return false;
}

// Key-ups get the preview but no dialog handling. With no focused control the preview is skipped,
// as the form receives the message itself.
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

// ---------------------------------------------------------------------------------------------
// The popup menu, a modal form of its own.
namespace {

// Draws and runs a menu as a borderless form. Mouse and arrow keys move FHot; a choice fills
// Chosen and sets a modal result, which ends ShowModal. Chosen stays -1 when the menu is
// cancelled.
class TPopupMenuForm : public TForm {
 public:
  TPopupMenuForm(const std::vector<TPopupItem>& Items) : TForm(nullptr), FItems(Items) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetPopup(true);
    SetColor(clMenu);
    // A bitmap of one pixel is enough to measure text before the form has a window.
    TBitmap Measure(1, 1);
    TCanvas& C = Measure.Canvas();
    C.Font().Assign(Font());
    int32_t W = 60;
    // Each row needs its text plus 40 pixels, with 60 as the least width: a caption of 80 makes
    // the menu 120 wide.
    for (auto& I : FItems) W = std::max(W, C.TextWidth(I.Caption) + 40);
    // Rows are 18 high with a 3 pixel border above and below, so three items give 3 * 18 + 6 = 60.
    SetBounds(0, 0, W, int32_t(FItems.size()) * kRow + 6);
  }
  int32_t Chosen = -1;

  void Paint() override {
    TCanvas& C = Canvas();
    TRect R = ClientRect();
    Frame3D(C, R, cl3DLight, cl3DDkShadow, 1);
    Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
    C.Font().Assign(Font());
    for (size_t I = 0; I < FItems.size(); ++I) {
      TRect Row = Rect(3, 3 + int32_t(I) * kRow, Width() - 3, 3 + int32_t(I + 1) * kRow);
      bool Hot = int32_t(I) == FHot && FItems[I].Enabled;
      C.Brush.Style = bsSolid;
      C.Brush.Color = Hot ? clHighlight : clMenu;
      C.FillRect(Row);
      C.Brush.Style = bsClear;
      TRect T = Row;
      T.Left += 18;
      if (!FItems[I].Enabled) {
        // Disabled items are drawn twice, a light copy one pixel down and right under the grey
        // text, which makes them look engraved.
        TRect E = T;
        OffsetRect(E, 1, 1);
        C.Font().SetColor(clBtnHighlight);
        DrawText(C, FItems[I].Caption, E, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        C.Font().SetColor(clGrayText);
      } else {
        C.Font().SetColor(Hot ? clHighlightText : clMenuText);
      }
      DrawText(C, FItems[I].Caption, T, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // Gives the row at Y, or -1. Y = 21 gives (21 - 3) / 18 = 1. The test for Y >= 3 is needed
  // because division rounds towards zero, and Y = 2 would otherwise hit row 0.
  int32_t ItemAt(int32_t Y) const {
    int32_t I = (Y - 3) / kRow;
    return (Y >= 3 && I >= 0 && I < int32_t(FItems.size())) ? I : -1;
  }
  void SetHot(int32_t I) {
    // Mouse moves within one row end here and cause no repaint.
    if (I == FHot) return;
    FHot = I;
    Invalidate();
  }
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override {
    SetHot(ItemAt(Y));
    TForm::MouseMove(Shift, X, Y);
  }
  // The choice is made when a button is released over an enabled item; a release on the border or
  // on a disabled item leaves the menu open.
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    int32_t I = ItemAt(Y);
    if (ClientRect().Contains({X, Y}) && I >= 0 && FItems[size_t(I)].Enabled) {
      Chosen = I;
      SetModalResult(mrOk);
    }
    TForm::MouseUp(Button, Shift, X, Y);
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    int32_t N = int32_t(FItems.size());
    if (Key == VK_DOWN || Key == VK_UP) {
      int32_t I = FHot;
      // Moves to the next enabled item and wraps round: down from row 2 of 3 gives (2 + 1 + 3) % 3
      // = 0. At most N steps are taken, so a menu with nothing enabled does not loop for ever. It
      // may then stop on a disabled row, which is why painting and Return test Enabled again.
      for (int32_t Step = 0; Step < N; ++Step) {
        I = Key == VK_DOWN ? (I + 1 + N) % N : (I - 1 + N) % N;
        if (I >= 0 && FItems[size_t(I)].Enabled) break;
      }
      SetHot(I);
    } else if (Key == VK_RETURN) {
      if (FHot >= 0 && FItems[size_t(FHot)].Enabled) {
        Chosen = FHot;
        SetModalResult(mrOk);
      }
    } else if (Key == VK_ESCAPE) {
      SetModalResult(mrCancel);
    }
    TForm::KeyDown(Key, Shift);
  }

 private:
  static constexpr int32_t kRow = 18;
  std::vector<TPopupItem> FItems;
  int32_t FHot = -1;
};

int32_t RunPopupMenu(const std::vector<TPopupItem>& Items, TPoint P) {
  auto F = std::make_unique<TPopupMenuForm>(Items);
  TRect S = ScreenRect();
  // Pulls the menu back onto the screen: at X = 1900 on a screen 1920 wide, a menu of 120 starts
  // at 1800. The left and top limits are applied last, so a menu larger than the screen still
  // shows its beginning.
  int32_t X = std::max(S.Left, std::min(P.X, S.Right - F->Width()));
  int32_t Y = std::max(S.Top, std::min(P.Y, S.Bottom - F->Height()));
  F->SetBounds(X, Y, F->Width(), F->Height());
  F->ShowModal();
  return F->Chosen;
}

// The variable exists for its initializer, which installs the handler at program start; the comma
// expression then yields true.
const bool GPopupInstalled = (SetPopupMenuHandler(RunPopupMenu), true);

}  // namespace

// ---------------------------------------------------------------------------------------------
TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  FTitle = program_invocation_short_name ? program_invocation_short_name : "";
  (void)GPopupInstalled;
}

TApplication::~TApplication() = default;

void TApplication::Initialize() { InitLocaleSeparators(); }

// Does nothing without a main form. The loop also ends when the main form is destroyed, since
// FormDestroyed clears FMainForm.
void TApplication::Run() {
  if (!FMainForm) return;
  FMainForm->Show();
  while (!FTerminated && FMainForm) HandleMessage();
}

void TApplication::Terminate() {
  FTerminated = true;
  // The loop may be blocked in WaitEvent, and it has to wake up to see the flag.
  Backend().Wake();
}

void TApplication::Protect(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const EHeadlessStarved&) {
    throw;
  } catch (...) {
    HandleException(nullptr);
  }
}

// Handles at most one event from the queue per call, so the modal loop can check its result
// between events.
void TApplication::HandleMessage() {
  Protect(ProcessTimers);
  TBackendEvent E;
  if (Backend().PollEvent(E)) {
    HandleEvent(E);
    return;
  }
  Idle();
  // The idle work may have ended the application, and waiting now could block although nothing
  // more is to be done.
  if (FTerminated) return;
  // The wait lasts no longer than until the next timer is due; when it ends without an event, the
  // timers are run.
  if (Backend().WaitEvent(E, MsUntilNextTimer())) HandleEvent(E);
  else Protect(ProcessTimers);
}

// Empties the queue without waiting, for code that stays busy for long. Handlers run inside this
// call, so the caller's own form may be gone when it returns.
void TApplication::ProcessMessages() {
  TBackendEvent E;
  while (Backend().PollEvent(E)) HandleEvent(E);
  Protect(ProcessTimers);
  Idle();
}

void TApplication::HandleEvent(const TBackendEvent& E) {
  Protect([&] { DispatchEvent(E); });
  // This is outside Protect, so drawing done by a handler reaches the screen even when the handler
  // threw.
  for (TCustomForm* F : AllForms()) F->Present();
}

void TApplication::Idle() {
  std::vector<std::unique_ptr<TObjectGuard>> Free;
  // The queue is taken over first, so a form released while another is being deleted waits for the
  // next idle pass and does not disturb this loop.
  Free.swap(FToRelease);
  for (auto& G : Free)
    if (G->Alive()) {
      TComponent* C = G->Get();
      G.reset();
      delete C;
    }
  std::vector<TCustomForm*> Forms = AllForms();
  for (TCustomForm* F : Forms) {
    // Painting one form may free another, so each pointer from the copy is looked up in the live
    // list before it is used.
    if (std::find(AllForms().begin(), AllForms().end(), F) == AllForms().end()) continue;
    // Each form is protected separately, so an error in one does not keep the others from being
    // painted.
    Protect([&] { F->PaintNow(); });
  }
}

// The guard covers a form that is deleted some other way before the idle pass; Idle then skips it.
void TApplication::Release(TCustomForm* F) { FToRelease.push_back(std::make_unique<TObjectGuard>(F)); }

// Must be called from within a catch block. It throws the current exception again to find out its
// type, and with none in flight the program would be terminated.
void TApplication::HandleException(TObject* Sender) {
  std::string Msg;
  try {
    throw;
  } catch (const EHeadlessStarved&) {
    throw;
  } catch (const Exception& E) {
    Msg = E.Message();
  } catch (const std::exception& E) {
    Msg = E.what();
  } catch (...) {
    Msg = "Unknown exception";
  }
  // An OnException handler replaces the message box altogether.
  if (OnException) {
    OnException(Sender, Msg);
    return;
  }
  ShowException(Msg);
}

void TApplication::ShowException(const std::string& Message) { MessageBox(Message, FTitle, MB_ICONHAND); }

// Builds a small modal form around the text. The flags have no effect, and the answer is IDOK
// however the box was closed.
int32_t TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t) {
  auto Box = std::make_unique<TForm>(nullptr);
  Box->SetName("MessageBox");
  Box->SetBorderStyle(TFormBorderStyle::bsDialog);
  Box->SetPosition(poScreenCenter);
  Box->SetCaption(Caption);
  // The box owns the label and the button, so they are freed with it when this function ends.
  auto* L = new TLabel(Box.get());
  L->SetName("Message");
  L->SetParent(Box.get());
  L->SetCaption(Text);
  L->SetLeft(16);
  L->SetTop(16);
  auto* B = new TButton(Box.get());
  B->SetName("OK");
  B->SetParent(Box.get());
  B->SetCaption("OK");
  B->SetModalResult(mrOk);
  // Being both default and cancel button, it answers Return and Escape alike.
  B->SetDefault(true);
  B->SetCancel(true);
  // The wider of text and button decides, with 16 pixels on each side. A label of 200 and a button
  // of 75 give 232, and the button starts at (232 - 75) / 2 = 78.
  int32_t CW = std::max(L->Width() + 32, B->Width() + 32);
  CW = std::max(CW, 160);
  B->SetBounds((CW - B->Width()) / 2, L->Top() + L->Height() + 16, B->Width(), B->Height());
  Box->SetClientWidth(CW);
  Box->SetClientHeight(B->Top() + B->Height() + 12);
  Box->SetActiveControl(B);
  Box->ShowModal();
  return IDOK;
}

// The innermost modal form comes before the activated one, and a visible main form is the last
// resort. Keys are sent to the form returned here.
TCustomForm* TApplication::ActiveForm() const {
  if (!FModalStack.empty()) return FModalStack.back();
  if (FActiveForm) return FActiveForm;
  if (FMainForm && FMainForm->Visible()) return FMainForm;
  return nullptr;
}

void TApplication::PushModal(TCustomForm* F) { FModalStack.push_back(F); }
// The form is removed wherever it is in the stack, and nothing happens if it is not there.
// FormDestroyed relies on that.
void TApplication::PopModal(TCustomForm* F) {
  FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), F), FModalStack.end());
}

// FActiveForm changes before the old form is told, so handlers see the new state.
void TApplication::SetActiveForm(TCustomForm* F) {
  if (F == FActiveForm) {
    // The form may be recorded as active without having been activated; in that case it is done
    // now.
    if (F && !F->FActive) F->Activate();
    return;
  }
  TCustomForm* Old = FActiveForm;
  FActiveForm = F;
  if (Old && Old->FActive) Old->Deactivate();
  // A handler run by Deactivate may have activated another form or freed F. The comparison lets
  // that later choice stand.
  if (F && FActiveForm == F) F->Activate();
}

void TApplication::FormDestroyed(TCustomForm* F) {
  if (FMainForm == F) {
    FMainForm = nullptr;
    FTerminated = true;
  }
  if (FActiveForm == F) FActiveForm = nullptr;
  PopModal(F);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

// Brings the application back to its starting state.
void TApplication::Reset() {
  FModalStack.clear();
  FToRelease.clear();
  FLastClickGuard.reset();
  DestroyComponents();
  FMainForm = nullptr;
  FActiveForm = nullptr;
  // This must come after DestroyComponents, because destroying the main form sets the flag.
  FTerminated = false;
  OnException = nullptr;
  FTitle = program_invocation_short_name ? program_invocation_short_name : "";
  ReleaseCapture();
  SetMouseControl(nullptr);
}

// Turns one backend event into form calls. F is nullptr when the window belongs to no form, so
// each case that uses it tests for that.
void TApplication::DispatchEvent(const TBackendEvent& E) {
  TCustomForm* F = FindFormByWindow(E.Window);
  switch (E.Type) {
    case TBackendEventType::MouseMove:
    case TBackendEventType::MouseDown:
    case TBackendEventType::MouseUp: {
      if (!F || !F->Visible()) return;
      // Forms behind a modal one get no mouse input.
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
      // The pointer may already have entered another form, so the leave counts only if the control
      // it was over belongs to this one.
      if (TControl* M = GetMouseControl(); M && GetParentForm(M) == F) {
        SetMouseControl(nullptr);
        M->Perform(CM_MOUSELEAVE, 0, 0);
      }
      return;
    case TBackendEventType::KeyDown: {
      // Keys follow the active form, not the window that reported them, so a modal form gets them
      // whichever window has the system's focus.
      TCustomForm* A = ActiveForm();
      if (!A) return;
      // Only the modifier keys are kept; the mouse button bits are dropped.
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
      // Without this filter, such characters would arrive twice, once from the key-down case above
      // and once from here.
      if (C < 32 || C == 127) return;  // control characters come from the key-downs
      if (TCustomForm* A = ActiveForm()) A->DispatchChar(E.Char);
      return;
    }
    case TBackendEventType::Close:
      // The user cannot close a form that waits behind a modal one.
      if (F && !F->FDisabledByModal) F->Close();
      return;
    case TBackendEventType::Moved:
      if (F) {
        TRect A = F->ClientArea();
        F->FLeft = ToLogical(E.X, Scale()) - A.Left;
        F->FTop = ToLogical(E.Y, Scale()) - A.Top;
      }
      return;
    case TBackendEventType::Resized: {
      const int32_t W = ToLogical(E.X, Scale()), H = ToLogical(E.Y, Scale());
      // An unchanged size is ignored, so the backend's report of a resize the form asked for
      // itself does not start another.
      if (F && (W != F->ClientWidth() || H != F->ClientHeight())) {
        // The event gives the client size, and the frame is added back: a form of 320 with a
        // client width of 312 that is told 400 becomes 408 wide.
        F->SetBounds(F->Left(), F->Top(), W + F->Width() - F->ClientWidth(), H + F->Height() - F->ClientHeight());
      }
      return;
    }
    case TBackendEventType::Expose:
      if (F) {
        // The buffer still holds the picture, so it is presented again without running any paint
        // code.
        F->MarkDrawn(Rect(0, 0, F->ClientWidth(), F->ClientHeight()));
        F->Present();
      }
      return;
    default:
      return;
  }
}

// Finds the control under the pointer, sends enter and leave, sets the cursor, and then passes the
// event to that control or to the one holding the capture. A press can also activate the form and
// move the focus before the message is sent.
void TApplication::DispatchMouse(TCustomForm* F, const TBackendEvent& E) {
  TObjectGuard GF(F);
  TPoint P{ToLogical(E.X, Scale()), ToLogical(E.Y, Scale())};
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
    // Children are placed relative to the client area of their parent, so its offset is taken off
    // before going one level deeper.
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
    // The leave handler may have freed the new control or moved the mouse elsewhere, so both are
    // checked before it is told.
    if (GHit.Alive() && GetMouseControl() == Hit) Hit->Perform(CM_MOUSEENTER, 0, 0);
    if (!GF.Alive()) return;
    if (!GHit.Alive()) return;
  }
  TCursor Cur = crDefault;
  // A control with the default cursor takes that of its nearest parent that sets one.
  for (TControl* C = Hit; C && Cur == crDefault; C = C->Parent()) Cur = C->Cursor();
  Backend().SetCursor(F->WindowId(), Cur);

  TControl* Target = GetCaptureControl() ? GetCaptureControl() : Hit;
  // The position goes through screen coordinates, since a capturing control may have another
  // origin, or even sit on another form.
  TPoint Screen{F->ClientOrigin().X + P.X, F->ClientOrigin().Y + P.Y};
  TPoint T = Target->ScreenToClient(Screen);
  uint8_t Bits = E.Shift;
  uint32_t Msg = WM_MOUSEMOVE;
  if (E.Type == TBackendEventType::MouseDown) {
    static const uint32_t Down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const uint32_t Dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    static const uint8_t Held[] = {kLeftBit, kRightBit, kMiddleBit};
    // Buttons beyond the third are treated as the third, which keeps the index inside the tables.
    uint8_t B = std::min<uint8_t>(E.Button, 2);
    Bits |= Held[B];
    // A second press counts as double when it hits the same control with the same button, at most
    // 500 time units later and within 4 pixels each way. Presses at 1000 and 1500 qualify, at 1000
    // and 1501 they do not.
    bool Double = FLastClickGuard && FLastClickGuard->Get() == Target && FLastClickButton == B &&
                  E.Time - FLastClickTime <= 500 && std::abs(Screen.X - FLastClickPos.X) <= 4 &&
                  std::abs(Screen.Y - FLastClickPos.Y) <= 4 && Target->ControlStyle().Contains(csDoubleClicks);
    if (Double) {
      Msg = Dbl[B];
      // Forgetting the press makes a third quick one a single click again, not another double.
      FLastClickGuard.reset();
    } else {
      Msg = Down[B];
      FLastClickGuard = std::make_unique<TObjectGuard>(Target);
      FLastClickTime = E.Time;
      FLastClickPos = Screen;
      FLastClickButton = B;
    }
    // The form is activated first, because on an inactive form FocusChild merely stores its
    // choice.
    if (!F->Active()) SetActiveForm(F);
    if (!GF.Alive()) return;
    // Windowed controls take the focus when pressed, as native ones do.
    auto* TW = dynamic_cast<TWinControl*>(Target);
    if (TW && TW != F && B == 0 && TW->CanFocus() && !TW->Focused()) {
      TObjectGuard GT(TW);
      TW->SetFocus();
      // A focus handler may have freed the control; the press then has no receiver and is dropped.
      if (!GT.Alive()) return;
    }
  } else if (E.Type == TBackendEventType::MouseUp) {
    static const uint32_t Up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    Msg = Up[std::min<uint8_t>(E.Button, 2)];
  }
  // The position is packed into one value, relative to the target's client area.
  Target->Perform(Msg, Bits, MakeLong(T.X, T.Y));
}

// ---------------------------------------------------------------------------------------------
int32_t TScreen::Width() const { return ScreenRect().Width(); }
int32_t TScreen::Height() const { return ScreenRect().Height(); }
// 96 is the density at scale 1, so scale 2 reports 192.
int32_t TScreen::PixelsPerInch() const { return 96 * Scale(); }
int32_t TScreen::DeviceScale() const { return Scale(); }
int32_t TScreen::FormCount() const { return int32_t(AllForms().size()); }
// at() throws for an index out of range; a negative one turns into a huge size_t and is caught the
// same way.
TCustomForm* TScreen::Forms(int32_t Index) const { return AllForms().at(size_t(Index)); }
TCustomForm* TScreen::ActiveForm() const { return Application ? Application->ActiveForm() : nullptr; }
TWinControl* TScreen::ActiveControl() const {
  TCustomForm* F = ActiveForm();
  return F ? F->ActiveControl() : nullptr;
}
