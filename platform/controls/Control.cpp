// TControl: messages, mouse input, bounds, parent, properties and inheritance from the parent.
#include "platform/controls/Controls.h"

#include <algorithm>

namespace zc {

// Holds the state shared by windowed and graphic controls and turns messages into virtual calls
// and events. Input arrives through Perform or WndProc, which calls Click, MouseDown and their
// kin, and these fire the On... handlers. Most setters compare, store, invalidate and then send a
// change message through the same WndProc, so subclasses see changes as messages. Handlers may
// free the control, so several paths hold a TObjectGuard and stop once it reports the object gone.
// Colour, font and hint setting follow the parent until they are set directly.
TWinControl* GetParentTopLevel(const TControl* C) { return C ? C->TopLevel() : nullptr; }

// The font reports its own edits, so a change made through Font() reaches FontChanged without a
// setter. Capturing this is sound because the control owns the font.
TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()), FCanvas(std::make_unique<TCanvas>()) {
  FFont->OnChange = [this] { FontChanged(); };
}

// Capture, mouse tracking, timers and the parent's child list refer to the control by raw pointer,
// so each must let go of it before the memory is released.
TControl::~TControl() {
  if (GAccessibility) GAccessibility->ControlDestroyed(this);
  if (GetCaptureControl() == this) ReleaseCapture();
  if (GetMouseControl() == this) SetMouseControl(nullptr);
  KillTimers(this);
  if (FParent) FParent->RemoveControl(this);
}

// Synchronous: the message is handled before this returns, and the result is 0 unless a handler
// sets it.
intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& M) {
  const TShiftState Shift = TShiftState::FromBits(uint32_t(M.WParam) & 0xFF);
  // Coordinates are signed 16-bit halves of LParam. With the mouse captured the pointer may be
  // left of or above the control, so a low word of 0xFFFE must read as -2, not 65534.
  int32_t X = LoWordSigned(M.LParam), Y = HiWordSigned(M.LParam);
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
      FControlState.Include(csLButtonDown);
      MouseDown(mbLeft, Shift, X, Y);
      return;
    case WM_LBUTTONDBLCLK: {
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // csClicked is not set here, so the release that ends a double click does not by itself
      // cause another Click.
      FControlState.Include(csLButtonDown);
      TObjectGuard G(this);
      DblClick();
      if (!G.Alive()) return;
      MouseDown(mbLeft, Shift + TShiftState{ssDouble}, X, Y);
      return;
    }
    case WM_LBUTTONUP: {
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      FControlState.Exclude(csLButtonDown);
      TObjectGuard G(this);
      if (FControlState.Contains(csClicked)) {
        // Cleared before Click runs, so a message handled inside the click handler does not find
        // the click still pending.
        FControlState.Exclude(csClicked);
        // A press that is dragged out of the client area and released there gives MouseUp but no
        // Click.
        if (ClientRect().Contains({X, Y})) Click();
        if (!G.Alive()) return;
      }
      MouseUp(mbLeft, Shift, X, Y);
      return;
    }
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: MouseDown(mbRight, Shift, X, Y); return;
    case WM_RBUTTONUP: MouseUp(mbRight, Shift, X, Y); return;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: MouseDown(mbMiddle, Shift, X, Y); return;
    case WM_MBUTTONUP: MouseUp(mbMiddle, Shift, X, Y); return;
    case WM_MOUSEMOVE: MouseMove(Shift, X, Y); return;
    case WM_CANCELMODE:
      if (GetCaptureControl() == this) ReleaseCapture();
      // Forgetting the press means a button release arriving later does not count as a click.
      FControlState.Exclude(csClicked).Exclude(csLButtonDown);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TObjectGuard G(this);
      // Tells the parent first, passing this control in LParam. The parent does the same with its
      // own pointer, so the message climbs to the root, while the events fire only where LParam is
      // 0, on the control actually entered or left.
      if (FParent) FParent->Perform(M.Msg, 0, intptr_t(this));
      if (!G.Alive()) return;
      if (M.LParam == 0) {
        auto& E = M.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
        if (E) E(this);
      }
      return;
    }
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent) {
        // Written directly because SetColor would clear FParentColor and end the inheritance.
        FColor = FParent->Color();
        Invalidate();
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        FSettingParentFont = true;
        FFont->Assign(FParent->Font());
        FSettingParentFont = false;
      }
      return;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
    case CM_COLORCHANGED:
      Invalidate();
      DefaultHandler(M);
      return;
    default:
      DefaultHandler(M);
  }
}

void TControl::DefaultHandler(TMessage&) {}

// Negative sizes become 0 before the comparison, so unchanged bounds send nothing. Invalidate runs
// on both sides of the assignment to repaint the old area as well as the new one. The parent's
// child spans hold these coordinates and must be rebuilt.
void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FParent) FParent->FChildSpansValid = false;
  Invalidate();
  TObjectGuard G(this);
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  if (!G.Alive()) return;
  if (FAlign != alNone && FParent) FParent->AlignControls();
}

TRect TControl::ClientArea() const { return Rect(0, 0, FWidth, FHeight); }

// FWidth minus ClientWidth is what the borders take. With a width of 100 and a client width of 96,
// asking for 50 sets the width to 54.
void TControl::SetClientWidth(int32_t V) { SetWidth(V + (FWidth - ClientWidth())); }

void TControl::SetClientHeight(int32_t V) { SetHeight(V + (FHeight - ClientHeight())); }

TPoint TControl::ClientOrigin() const {
  TRect A = ClientArea();
  // The control's position plus its own client inset, then the parent's origin added recursively.
  // With FLeft 5, an inset of 2 and a parent origin of 10, X is 17.
  TPoint P{FLeft + A.Left, FTop + A.Top};
  if (FParent) {
    TPoint O = FParent->ClientOrigin();
    P.X += O.X;
    P.Y += O.Y;
  }
  return P;
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint O = ClientOrigin();
  return {P.X + O.X, P.Y + O.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint O = ClientOrigin();
  return {P.X - O.X, P.Y - O.Y};
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
  // Also called when the parent becomes null, where the base version does nothing.
  ParentChanged();
}

void TControl::ParentChanged() {
  if (!FParent) return;
  if (FParentColor) FColor = FParent->Color();
  if (FParentFont) {
    FSettingParentFont = true;
    FFont->Assign(FParent->Font());
    FSettingParentFont = false;
  }
  if (FParentShowHint) FShowHint = FParent->ShowHint();
  Invalidate();
}

void TControl::FontChanged() {
  // A font copied from the parent also lands here; the flag tells it from a direct edit, which
  // ends the inheritance.
  if (!FSettingParentFont) FParentFont = false;
  Invalidate();
  Perform(CM_FONTCHANGED, 0, 0);
}

// A chain whose root is not a top-level window counts as not showing, even if every control in it
// is visible.
bool TControl::Showing() const {
  const TControl* C = this;
  while (C) {
    if (!C->FVisible) return false;
    if (!C->FParent) {
      auto* W = dynamic_cast<const TWinControl*>(C);
      return W && W->IsTopLevelWindow();
    }
    C = C->FParent;
  }
  return false;
}

void TControl::SetVisible(bool V) {
  if (V == FVisible) return;
  // Both calls to Invalidate happen while FVisible is true: before hiding and after showing.
  if (!V) Invalidate();
  FVisible = V;
  if (V) Invalidate();
  TObjectGuard G(this);
  Perform(CM_VISIBLECHANGED, V, 0);
  if (!G.Alive()) return;
  if (GAccessibility) GAccessibility->StateChanged(this);
  if (FParent && FAlign != alNone) FParent->AlignControls();
}

void TControl::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  Perform(CM_ENABLEDCHANGED, 0, 0);
  if (GAccessibility) GAccessibility->StateChanged(this);
}

void TControl::SetColor(TColor V) {
  // Setting the inherited colour explicitly still goes through, since it must detach the control
  // from its parent's colour.
  if (V == FColor && !FParentColor) return;
  FColor = V;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool V) {
  if (V == FParentColor) return;
  FParentColor = V;
  if (V && FParent) {
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED, 0, 0);
    FParentColor = true;
  }
}

void TControl::SetParentFont(bool V) {
  if (V == FParentFont) return;
  FParentFont = V;
  if (V && FParent) {
    FSettingParentFont = true;
    FFont->Assign(FParent->Font());
    FSettingParentFont = false;
  }
}

void TControl::SetText(const std::string& V) {
  if (V == FText) return;
  if (GAccessibility) {
    // Copied because FText already holds the new text when the accessibility bridge is told of the
    // change.
    const std::string Old = FText;
    FText = V;
    GAccessibility->TextChanged(this, 0, Old, FText);
  }
  FText = V;
  ++FTextVersion;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetName(const std::string& V) {
  // The caption follows the name only while the two are equal, so a caption set by hand survives a
  // rename. This must be tested before TComponent::SetName replaces the old name.
  bool ChangeText = FControlStyle.Contains(csSetCaption) && !FComponentState.Contains(csLoading) && Name() == FText;
  TComponent::SetName(V);
  if (ChangeText) SetText(V);
}

void TControl::SetCursor(TCursor V) { FCursor = V; }

void TControl::SetShowHint(bool V) {
  FShowHint = V;
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool V) {
  FParentShowHint = V;
  if (V && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetAlign(TAlign V) {
  if (V == FAlign) return;
  FAlign = V;
  // Asked for alNone too, unlike in SetBounds and SetVisible, which skip unaligned controls.
  if (FParent) FParent->AlignControls();
}

void TControl::SetBiDiMode(TBiDiMode V) {
  if (V == FBiDiMode) return;
  FBiDiMode = V;
  Invalidate();
}

// Under right-to-left alignment, right becomes left (DT_RIGHT removed), left becomes right, and
// centred text stays centred.
uint32_t TControl::DrawTextBiDiModeFlags(uint32_t Flags) const {
  if (UseRightToLeftAlignment()) {
    if (Flags & DT_RIGHT) Flags &= ~DT_RIGHT;
    else if (!(Flags & DT_CENTER)) Flags |= DT_RIGHT;
  }
  return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

uint32_t TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

TWinControl* TControl::TopLevel() const {
  // Every parent is a windowed control: only a control without one needs the cast (painting asks
  // this for every rectangle drawn).
  const TWinControl* W = FParent;
  if (!W) W = dynamic_cast<const TWinControl*>(this);
  else
    while (W->FParent) W = W->FParent;
  return (W && W->IsTopLevelWindow()) ? const_cast<TWinControl*>(W) : nullptr;
}

TRect TControl::RectInTopLevel() const {
  // Without a parent the control is the root, and in its own client coordinates its client area
  // starts at 0, 0.
  if (!FParent) return Rect(0, 0, ClientWidth(), ClientHeight());
  TPoint P = FParent->ClientOriginInTopLevel();
  return Bounds(P.X + FLeft, P.Y + FTop, FWidth, FHeight);
}

// The end of FControls is the top of the z-order. The cached child spans store indexes into that
// list, so restacking makes them stale.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& L = FParent->FControls;
  L.erase(std::find(L.begin(), L.end(), this));
  L.push_back(this);
  FParent->FChildSpansValid = false;
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& L = FParent->FControls;
  L.erase(std::find(L.begin(), L.end(), this));
  L.insert(L.begin(), this);
  FParent->FChildSpansValid = false;
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// Adds nothing to TControl's defaults, so a graphic control starts out capturing the mouse and
// producing clicks.
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

}  // namespace zc
