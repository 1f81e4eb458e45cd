// TWinControl: children, the emulated native window, keys and messages passed to children,
// borders and alignment.
#include "platform/controls/Controls.h"

#include <algorithm>

namespace zc {

namespace {

// Starts at 1 because a handle of 0 means that no window exists. Numbers are not reused, so a
// recreated window gets a new one.
uintptr_t GNextHandle = 1;

}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Set before any child goes, so that RemoveControl does not realign the remaining children after
  // each removal.
  FComponentState.Include(csDestroying);
  DestroyComponents();
  // Children owned elsewhere still die with their parent (their owner is told).
  while (!FControls.empty()) delete FControls.back();
  DestroyHandle();
}

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // The handlers get Key by reference: setting it to 0 swallows the key, and another value is
      // what DefaultHandler sees.
      uint16_t Key = uint16_t(M.WParam);
      const TShiftState Shift = TShiftState::FromBits(uint32_t(M.LParam));
      TObjectGuard G(this);
      if (M.Msg == WM_KEYDOWN) KeyDown(Key, Shift);
      else KeyUp(Key, Shift);
      if (!G.Alive() || Key == 0) return;
      M.WParam = Key;
      DefaultHandler(M);
      return;
    }
    case WM_CHAR: {
      char Ch = char(uint8_t(M.WParam));
      TObjectGuard G(this);
      KeyPress(Ch);
      if (!G.Alive() || Ch == 0) return;
      // The cast through uint8_t prevents sign extension: where char is signed, byte 0xE9 is -23
      // and would otherwise become a huge WParam instead of 233.
      M.WParam = uint8_t(Ch);
      DefaultHandler(M);
      return;
    }
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case WM_WINDOWPOSCHANGED: {
      TObjectGuard G(this);
      DefaultHandler(M);
      if (!G.Alive()) return;
      // WM_SIZE is sent only when the client size differs from the last one reported, so a plain
      // move sends none. The new size is stored before the call, so a nested position message does
      // not report it twice.
      if (HandleAllocated() && (ClientWidth() != FSizedW || ClientHeight() != FSizedH)) {
        FSizedW = ClientWidth();
        FSizedH = ClientHeight();
        Perform(WM_SIZE, 0, MakeLong(FSizedW, FSizedH));
        if (!G.Alive()) return;
      }
      AlignControls();
      return;
    }
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_CTL3DCHANGED: {
      Invalidate();
      uint32_t Child = M.Msg == CM_COLORCHANGED ? CM_PARENTCOLORCHANGED
                       : M.Msg == CM_FONTCHANGED ? CM_PARENTFONTCHANGED : CM_PARENTCTL3DCHANGED;
      // Iterates over a copy because a child's handler may insert or remove children, which would
      // invalidate iterators into FControls.
      std::vector<TControl*> Copy = FControls;
      for (TControl* C : Copy)
        if (ContainsControl(C)) C->Perform(Child, 0, 0);
      DefaultHandler(M);
      return;
    }
    case CM_PARENTCTL3DCHANGED:
      if (FParentCtl3D && FParent && FParent->Ctl3D() != FCtl3D) {
        SetCtl3D(FParent->Ctl3D());
        // SetCtl3D clears FParentCtl3D as for an explicit choice; setting it again keeps the
        // control following its parent.
        FParentCtl3D = true;
      }
      return;
    case CM_ENABLEDCHANGED: {
      Invalidate();
      for (TControl* C : FControls) C->Invalidate();
      TObjectGuard G(this);
      if (!FEnabled) RemoveFocus();
      if (G.Alive()) DefaultHandler(M);
      return;
    }
    case CM_VISIBLECHANGED: {
      TObjectGuard G(this);
      if (!FVisible) RemoveFocus();
      if (G.Alive()) TControl::WndProc(M);
      return;
    }
    default:
      TControl::WndProc(M);
  }
}

// Does nothing for a null control or one that is already a child here. The new child goes last in
// FControls, which puts it in front for ControlAtPos.
void TWinControl::InsertControl(TControl* C) {
  if (!C || C->FParent == this) return;
  C->FParent = this;
  FControls.push_back(C);
  FChildSpansValid = false;
  if (auto* W = dynamic_cast<TWinControl*>(C)) FTabList.push_back(W);
  if (C->FAlign != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* C) {
  // Looked for from the end: a parent freeing its children, or a form its components, lets the
  // last one go first, so freeing N children costs N steps, not N * N.
  auto It = std::find(FControls.rbegin(), FControls.rend(), C);
  if (It == FControls.rend()) return;
  // The capture and the pointer's control go with the subtree that leaves.
  auto* W = dynamic_cast<TWinControl*>(C);
  auto Inside = [&](TControl* X) { return X && (X == C || (W && W->ContainsControl(X))); };
  if (Inside(GetCaptureControl())) ReleaseCapture();
  if (Inside(GetMouseControl())) SetMouseControl(nullptr);
  if (TWinControl* T = TopLevel()) {
    // Runs while C is still linked to this parent, so the top-level window can still trace where C
    // belongs.
    T->ChildRemoved(C);
    if (!T->ComponentState().Contains(csDestroying)) C->Invalidate();
  }
  // The base of a reverse iterator points one past its element, hence the -1: for B in {A, B, C}
  // it points to C, and one step back is B.
  FControls.erase(std::find(FControls.rbegin(), FControls.rend(), C).base() - 1);
  FChildSpansValid = false;
  if (W) {
    if (auto T = std::find(FTabList.rbegin(), FTabList.rend(), W); T != FTabList.rend()) FTabList.erase(T.base() - 1);
    W->DestroyHandle();
  }
  C->FParent = nullptr;
  if (C->FAlign != alNone && !FComponentState.Contains(csDestroying)) AlignControls();
}

// Windowed children are tried before the others, whatever their insertion order, and within each
// group the last inserted wins. Without AllowWinControls only the non-windowed ones can be hit. P
// is in the coordinates of the children's bounds.
TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls) const {
  auto Hit = [&](TControl* C) {
    return C->Visible() && (AllowDisabled || C->Enabled()) && C->BoundsRect().Contains(P);
  };
  if (AllowWinControls)
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
      if (dynamic_cast<TWinControl*>(*It) && Hit(*It)) return *It;
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (!dynamic_cast<TWinControl*>(*It) && Hit(*It)) return *It;
  return nullptr;
}

// Walks up the parent chain from C, so a control contains itself, and null gives false.
bool TWinControl::ContainsControl(const TControl* C) const {
  for (; C; C = C->Parent())
    if (C == this) return true;
  return false;
}

// Creates windows from the top down. If the parent had no window, creating it also creates this
// one through CreateChildHandles; if it had one, that call returns at once and the window is made
// below. A control without a parent must be a top-level window, or this throws.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (!FParent) {
    if (!IsTopLevelWindow()) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  } else {
    FParent->HandleNeeded();  // creates this one too, with the parent's children
    if (FHandle) return;
  }
  TObjectGuard G(this);
  CreateWnd();
  if (!G.Alive()) return;
  // Recorded before WM_SIZE goes out, so that a later position message with the same client size
  // sends no second one.
  FSizedW = ClientWidth();
  FSizedH = ClientHeight();
  Perform(WM_SIZE, 0, MakeLong(FSizedW, FSizedH));
  if (!G.Alive()) return;
  CreateChildHandles();
}

uintptr_t TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::CreateChildHandles() {
  std::vector<TControl*> Copy = FControls;
  for (TControl* C : Copy)
    if (auto* W = dynamic_cast<TWinControl*>(C); W && ContainsControl(W) && !W->FHandle) W->HandleNeeded();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  HandleNeeded();
}

// Children lose their handles before the parent does. The controls themselves stay, so
// HandleNeeded can build the whole subtree again, which RecreateWnd relies on.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* C : FControls)
    if (auto* W = dynamic_cast<TWinControl*>(C)) W->DestroyHandle();
  DestroyWnd();
  FHandle = 0;
  FWindowStyle = 0;
  FSizedW = FSizedH = -1;
}

void TWinControl::CreateParams(TCreateParams& P) {
  P.Caption = FText;
  P.Style = WS_CHILD | (FVisible ? WS_VISIBLE : 0) | (FTabStop ? WS_TABSTOP : 0);
  if (FBorderStyle == TControlBorderStyle::bsSingle) {
    if (FCtl3D) P.ExStyle |= WS_EX_CLIENTEDGE;
    else P.Style |= WS_BORDER;
  }
  P.X = FLeft;
  P.Y = FTop;
  P.Width = FWidth;
  P.Height = FHeight;
  P.WndParent = FParent;
}

void TWinControl::CreateWnd() {
  TCreateParams P;
  CreateParams(P);
  FWindowStyle = P.Style;
  FHandle = GNextHandle++;
  Invalidate();
}

// Nothing to release at this level, as the handle is only a number; DestroyHandle resets the
// fields itself.
void TWinControl::DestroyWnd() {}

void TWinControl::SetCtl3D(bool V) {
  FParentCtl3D = false;
  if (V == FCtl3D) return;
  FCtl3D = V;
  // The change message may free the control, so the window is recreated only if it survived.
  TObjectGuard G(this);
  Perform(CM_CTL3DCHANGED, 0, 0);
  if (G.Alive()) RecreateWnd();
}

void TWinControl::SetParentCtl3D(bool V) {
  FParentCtl3D = V;
  if (V && FParent && FParent->Ctl3D() != FCtl3D) {
    SetCtl3D(FParent->Ctl3D());
    FParentCtl3D = true;
  }
}

void TWinControl::SetBorderStyle(TControlBorderStyle V) {
  if (V == FBorderStyle) return;
  FBorderStyle = V;
  Invalidate();
  RecreateWnd();
}

TEdgeStyle TWinControl::BorderEdge() const {
  if (FBorderStyle != TControlBorderStyle::bsSingle) return esNone;
  return FCtl3D ? esSunken : esFlat;
}

int32_t TWinControl::BorderWidth() const { return EdgeWidth(BorderEdge()); }

TRect TWinControl::ClientArea() const {
  int32_t B = BorderWidth();
  // The lower limit B prevents an inverted rectangle: with width 3 and border 2, the right side is
  // 2 rather than 1, which makes the area empty.
  return Rect(B, B, std::max(B, FWidth - B), std::max(B, FHeight - B));
}

void TWinControl::AlignControls() {
  // Placing a child can lead back here through its bounds change; the flag makes the nested call
  // return.
  if (FAligning) return;
  FAligning = true;
  TRect R = ClientRect();
  auto Place = [&](TAlign A) {
    for (TControl* C : std::vector<TControl*>(FControls)) {
      if (C->Align() != A || !C->Visible() || !ContainsControl(C)) continue;
      switch (A) {
        case alTop: C->SetBounds(R.Left, R.Top, R.Width(), C->Height()); R.Top += C->Height(); break;
        case alBottom: C->SetBounds(R.Left, R.Bottom - C->Height(), R.Width(), C->Height()); R.Bottom -= C->Height(); break;
        case alLeft: C->SetBounds(R.Left, R.Top, C->Width(), R.Height()); R.Left += C->Width(); break;
        case alRight: C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), R.Height()); R.Right -= C->Width(); break;
        case alClient: C->SetBounds(R.Left, R.Top, R.Width(), R.Height()); break;
        default: break;
      }
    }
  };
  // The order decides who gets the corners. In a 200 by 100 area, a top child 20 high takes the
  // full width, a left child 50 wide then gets 80 of height, and a client child gets the remaining
  // 150 by 80. Several alClient children share the same rectangle, as that case takes nothing from
  // R.
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) Place(A);
  FAligning = false;
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Adds up position and border at each level. A child at (10, 10) with a border of 2 in a top-level
// window gives (12, 12); a borderless one at (5, 5) inside it gives (17, 17).
TPoint TWinControl::ClientOriginInTopLevel() const {
  if (IsTopLevelWindow()) return {0, 0};
  TRect A = ClientArea();
  if (!FParent) return {A.Left, A.Top};
  TPoint P = FParent->ClientOriginInTopLevel();
  return {P.X + FLeft + A.Left, P.Y + FTop + A.Top};
}

void TWinControl::ParentChanged() {
  TControl::ParentChanged();
  if (!FParent) return;
  if (FParentCtl3D && FParent->Ctl3D() != FCtl3D) {
    // Set directly rather than by SetCtl3D, which would clear FParentCtl3D and recreate the
    // window.
    FCtl3D = FParent->Ctl3D();
    Perform(CM_CTL3DCHANGED, 0, 0);
  }
  if (FParent->HandleAllocated()) HandleNeeded();
}

}  // namespace zc
