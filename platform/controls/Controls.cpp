/*
 * Runs the control tree: messages enter through Perform and WndProc, change state and mark areas
 * of the top-level window for painting. TControl holds position, inherited properties and mouse
 * state; TWinControl adds children, tab order, focus, handles and alignment. The backend, capture,
 * mouse control, timers and popup handler are shared by the whole process, so a dying control must
 * clear its entries there. An event handler may free the control it runs on, which is why many
 * methods hold a TObjectGuard across a callback and check it before going on.
 */
#include "platform/controls/Controls.h"

#include <algorithm>
#include <chrono>
#include <thread>

// ---------------------------------------------------------------------------------------------
// The installed backend, and a null one for programs and tests that never installed any.
namespace {

class TNullBackend : public IBackend {
 public:
  TWindowId CreateWindow(const TWindowParams&) override { return ++FNext; }
  void DestroyWindow(TWindowId) override {}
  void ShowWindow(TWindowId, bool) override {}
  void SetWindowBounds(TWindowId, int32_t, int32_t, int32_t, int32_t) override {}
  void SetWindowTitle(TWindowId, const std::string&) override {}
  void SetTransientFor(TWindowId, TWindowId) override {}
  TPoint ClientOrigin(TWindowId) override { return {}; }
  void Present(TWindowId, const TSurface&, const TRect&) override {}
  void SetInputFocus(TWindowId) override {}
  void SetCursor(TWindowId, int16_t) override {}
  bool PollEvent(TBackendEvent&) override { return false; }
  // No event can ever arrive here, so waiting would hang the program; throwing ends the loop
  // instead.
  bool WaitEvent(TBackendEvent&, int32_t) override { throw EHeadlessStarved("no backend installed: a loop waits for input"); }
  void Wake() override {}
  // The steady clock does not jump when the system time is changed, so timers keep their pace.
  uint64_t TickCount() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Sleep(uint32_t) override {}
  void Beep(uint32_t) override {}
  TRect ScreenBounds() override { return Rect(0, 0, 1024, 768); }
  // Text is kept in memory, so copy and paste still work inside the program.
  std::string ClipboardText() override { return FClip; }
  void SetClipboardText(const std::string& T) override { FClip = T; }

 private:
  TWindowId FNext = 0;
  std::string FClip;
};

// Created on first use, so code that runs during static initialisation already finds a backend.
std::unique_ptr<IBackend>& BackendSlot() {
  static std::unique_ptr<IBackend> B = std::make_unique<TNullBackend>();
  return B;
}

TControl* GCapture = nullptr;
TControl* GMouseControl = nullptr;

// One timer, identified by Target and Id together. Due is a tick count in milliseconds, compared
// with the backend's clock.
struct TTimerRec {
  TControl* Target;
  uint32_t Id;
  uint32_t Interval;
  uint64_t Due;
};
std::vector<TTimerRec>& Timers() {
  static std::vector<TTimerRec> T;
  return T;
}

TPopupMenuHandler& PopupHandler() {
  static TPopupMenuHandler H;
  return H;
}

// Starts at 1 because a handle of 0 means not created.
uintptr_t GNextHandle = 1;

}  // namespace

IBackend& Backend() { return *BackendSlot(); }

// Hands the former backend to the caller, who then owns it. Passing null puts a null backend in
// place, so Backend() has an object to return.
std::unique_ptr<IBackend> SetBackend(std::unique_ptr<IBackend> B) {
  std::unique_ptr<IBackend> Old = std::move(BackendSlot());
  BackendSlot() = B ? std::move(B) : std::make_unique<TNullBackend>();
  return Old;
}

TControl* GetCaptureControl() { return GCapture; }
void SetCaptureControl(TControl* C) { GCapture = C; }
// A graphic control has no window of its own, so its parent is reported as the window holding the
// capture.
TWinControl* GetCapture() {
  if (!GCapture) return nullptr;
  if (auto* W = dynamic_cast<TWinControl*>(GCapture)) return W;
  return GCapture->Parent();
}
void ReleaseCapture() { GCapture = nullptr; }
TControl* GetMouseControl() { return GMouseControl; }
void SetMouseControl(TControl* C) { GMouseControl = C; }

TWinControl* GetParentTopLevel(const TControl* C) { return C ? C->TopLevel() : nullptr; }

// Setting a timer that already exists for this Target and Id restarts it and does not add a second
// one. At tick 5000, an interval of 200 makes it due at 5200.
void SetTimer(TControl* Target, uint32_t Id, uint32_t IntervalMs) {
  if (!Target) return;
  uint64_t Due = Backend().TickCount() + std::max<uint32_t>(IntervalMs, 1);
  for (auto& T : Timers())
    if (T.Target == Target && T.Id == Id) {
      T.Interval = IntervalMs;
      T.Due = Due;
      return;
    }
  Timers().push_back({Target, Id, std::max<uint32_t>(IntervalMs, 1), Due});
}

void KillTimer(TControl* Target, uint32_t Id) {
  auto& L = Timers();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const TTimerRec& T) { return T.Target == Target && T.Id == Id; }), L.end());
}

static void KillTimers(TControl* Target) {
  auto& L = Timers();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const TTimerRec& T) { return T.Target == Target; }), L.end());
}

// Works in two passes because a handler may add or kill timers, which would upset a loop over the
// live list. The due ones are noted first, then each is looked up again before it fires.
void ProcessTimers() {
  uint64_t Now = Backend().TickCount();
  std::vector<std::pair<TControl*, uint32_t>> Due;
  for (auto& T : Timers())
    if (T.Due <= Now) {
      Due.push_back({T.Target, T.Id});
      // Counted from now, so missed ticks are not made up: a timer of 100 due at 1000 but handled
      // at 1350 is next due at 1450. Doing this before the handlers run keeps a nested loop from
      // firing it again at once.
      T.Due = Now + T.Interval;
    }
  for (const auto& D : Due) {
    // Named copies, not structured bindings: clang 14 cannot capture bindings in a lambda.
    TControl* const Target = D.first;
    const uint32_t Id = D.second;
    // A handler may have killed this timer or freed its target meanwhile.
    bool Live = std::any_of(Timers().begin(), Timers().end(),
                            [&](const TTimerRec& T) { return T.Target == Target && T.Id == Id; });
    if (Live) Target->Perform(WM_TIMER, Id, 0);
  }
}

// The longest time an event loop may wait: -1 without timers, 0 when one is overdue, otherwise the
// distance to the nearest, capped to fit the result type.
int32_t MsUntilNextTimer() {
  if (Timers().empty()) return -1;
  uint64_t Now = Backend().TickCount(), Next = UINT64_MAX;
  for (auto& T : Timers()) Next = std::min(Next, T.Due);
  return Next <= Now ? 0 : int32_t(std::min<uint64_t>(Next - Now, 0x7FFFFFFF));
}

void SetPopupMenuHandler(TPopupMenuHandler H) { PopupHandler() = std::move(H); }
// Returns -1 when there is no handler or nothing to show.
int32_t ShowPopupMenu(const std::vector<TPopupItem>& Items, TPoint ScreenPos) {
  if (!PopupHandler() || Items.empty()) return -1;
  return PopupHandler()(Items, ScreenPos);
}

std::string ClipboardText() { return Backend().ClipboardText(); }
void SetClipboardText(const std::string& S) { Backend().SetClipboardText(S); }

// Sets every second pixel along the four sides. Right and Bottom lie outside the rectangle, hence
// the - 1.
void DrawFocusRect(TCanvas& Canvas, const TRect& R) {
  TColor C = clBlack;
  for (int32_t X = R.Left; X < R.Right; X += 2) {
    Canvas.SetPixels(X, R.Top, C);
    Canvas.SetPixels(X, R.Bottom - 1, C);
  }
  for (int32_t Y = R.Top; Y < R.Bottom; Y += 2) {
    Canvas.SetPixels(R.Left, Y, C);
    Canvas.SetPixels(R.Right - 1, Y, C);
  }
}

// ---------------------------------------------------------------------------------------------
TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()), FCanvas(std::make_unique<TCanvas>()) {
  // Whoever changes the font object triggers FontChanged through this hook, which also decides
  // whether the font still counts as inherited.
  FFont->OnChange = [this] { FontChanged(); };
}

// The globals, the timer list and the parent all hold plain pointers, so each is cleared before
// the memory goes.
TControl::~TControl() {
  if (GCapture == this) GCapture = nullptr;
  if (GMouseControl == this) GMouseControl = nullptr;
  KillTimers(this);
  if (FParent) FParent->RemoveControl(this);
}

// Synchronous: the handlers have finished on return. The result stays 0 unless one of them sets
// it.
intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& M) {
  // Decoded for all messages but meaningful for mouse ones. The signed halves let a captured drag
  // report points above or left of the control, such as 0xFFF6 for -10.
  const TShiftState Shift = TShiftState::FromBits(uint32_t(M.WParam) & 0xFF);
  int32_t X = LoWordSigned(M.LParam), Y = HiWordSigned(M.LParam);
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
      // Capture comes before MouseDown, so the handler already sees it and may release or move it.
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
      FControlState.Include(csLButtonDown);
      MouseDown(mbLeft, Shift, X, Y);
      return;
    // DblClick comes first and then MouseDown with ssDouble added. As csClicked stays unset, the
    // following release does not fire a Click here.
    case WM_LBUTTONDBLCLK: {
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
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
        // Cleared before Click, so a loop started by the handler cannot lead to a second click
        // from the same press.
        FControlState.Exclude(csClicked);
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
    // Forgets the press without calling a handler; a button release that still arrives then makes
    // no click.
    case WM_CANCELMODE:
      if (GCapture == this) GCapture = nullptr;
      FControlState.Exclude(csClicked).Exclude(csLButtonDown);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TObjectGuard G(this);
      // Passed up one level at a time, each parent seeing its direct child in LParam. The events
      // below fire for LParam 0, which is the control the pointer itself entered or left.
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
        FColor = FParent->Color();
        Invalidate();
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        // Assign triggers FontChanged; the flag keeps that from being taken for an explicit font,
        // which would end the inheritance.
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

// Negative sizes become 0, and unchanged bounds return early without sending messages.
void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The area is marked at the old bounds here and at the new ones below, since a move uncovers one
  // and fills the other.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  TObjectGuard G(this);
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  if (!G.Alive()) return;
  if (FAlign != alNone && FParent) FParent->AlignControls();
}

TRect TControl::ClientArea() const { return Rect(0, 0, FWidth, FHeight); }

// Grows the outer size by the current frame: outer 200 and client 196 with 100 requested gives
// 104.
void TControl::SetClientWidth(int32_t V) { SetWidth(V + (FWidth - ClientWidth())); }
void TControl::SetClientHeight(int32_t V) { SetHeight(V + (FHeight - ClientHeight())); }

// Sums positions and client insets up the parent chain. A child at 10 in a parent at 50 with a
// 2-pixel border starts at 62.
TPoint TControl::ClientOrigin() const {
  TRect A = ClientArea();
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

// Unlinks first, then links, then inherits. With a null parent the control simply ends up
// detached.
void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
  ParentChanged();
}

// Colour, font and hint setting are copied for the properties still marked as inherited; those set
// explicitly stay.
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
  // A change from outside turns the font into the control's own, and later parent font changes no
  // longer reach it.
  if (!FSettingParentFont) FParentFont = false;
  Invalidate();
  Perform(CM_FONTCHANGED, 0, 0);
}

// A hidden parent hides everything in it, and a chain that does not end in a top-level window is
// not on screen at all.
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
  // Invalidate ignores hidden controls, so it has to run while the control still counts as
  // visible: before hiding, after showing.
  if (!V) Invalidate();
  FVisible = V;
  if (V) Invalidate();
  TObjectGuard G(this);
  Perform(CM_VISIBLECHANGED, V, 0);
  if (!G.Alive()) return;
  if (FParent && FAlign != alNone) FParent->AlignControls();
}

void TControl::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor V) {
  // The same colour is still accepted while inherited, because the call turns it into an explicit
  // choice.
  if (V == FColor && !FParentColor) return;
  FColor = V;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

// Switching inheritance on takes the parent's colour at once; switching it off keeps the present
// one.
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
  FText = V;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetName(const std::string& V) {
  // Decided before the rename, while Name() is still the old one. The caption follows it if the
  // two matched and the component is not being loaded, so text the user chose is kept.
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
  if (FParent) FParent->AlignControls();
}

void TControl::SetBiDiMode(TBiDiMode V) {
  if (V == FBiDiMode) return;
  FBiDiMode = V;
  Invalidate();
}

// Swaps left and right for right-to-left alignment. Left has no flag of its own, so a value with
// neither right nor centre gains DT_RIGHT.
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

// Position in the coordinates of the top-level window's client area, border included. A control
// without a parent starts at 0, 0 itself.
TRect TControl::RectInTopLevel() const {
  if (!FParent) return Rect(0, 0, ClientWidth(), ClientHeight());
  TPoint P = FParent->ClientOriginInTopLevel();
  return Bounds(P.X + FLeft, P.Y + FTop, FWidth, FHeight);
}

// The part of the control that can be seen: its rectangle clipped to every parent's client area.
static TRect VisibleRect(const TControl* C) {
  if (!C->Visible()) return {};
  TRect R = C->RectInTopLevel();
  for (const TWinControl* P = C->Parent(); P; P = P->Parent()) {
    // The root's own Visible flag is not looked at here, just those of the parents below it.
    if (!P->Visible() && P->Parent()) return {};
    TRect PR;
    // The root's client area is the origin of these coordinates; deeper parents are placed by
    // their offset in it.
    if (P->IsTopLevelWindow() || !P->Parent()) PR = Rect(0, 0, P->ClientWidth(), P->ClientHeight());
    else {
      TPoint O = P->ClientOriginInTopLevel();
      PR = Bounds(O.X, O.Y, P->ClientWidth(), P->ClientHeight());
    }
    R = Intersect(R, PR);
    if (R.IsEmpty()) return {};
  }
  return R;
}

void TControl::Invalidate() {
  TWinControl* T = TopLevel();
  // A window being destroyed takes no more paint requests; its children still call this while they
  // are removed.
  if (!T || T->ComponentState().Contains(csDestroying)) return;
  TRect R = VisibleRect(this);
  if (!R.IsEmpty()) T->InvalidateArea(R);
}

void TControl::Update() {
  if (TWinControl* T = TopLevel()) T->PaintNow();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// Binds the canvas to the window's back buffer, with the origin at this control's corner and the
// clip at its visible part. Both are worked out per call, so fetch it again after a move or a
// change of parent.
TCanvas& TControl::Canvas() {
  TCanvas& C = *FCanvas;
  TWinControl* T = TopLevel();
  TSurface S = T ? T->BackBuffer() : TSurface{};
  const TSurface& Cur = C.Target();
  // SetTarget runs just when the buffer differs from the last one used.
  if (Cur.Pixels != S.Pixels || Cur.Under != S.Under || Cur.Width != S.Width || Cur.Height != S.Height ||
      Cur.Stride != S.Stride)
    C.SetTarget(S);
  // Without a window the canvas is still returned, but with an empty clip and no drawing hook.
  if (!T) {
    C.SetClipRect({});
    C.OnDrawn = nullptr;
    return C;
  }
  TRect R = VisibleRect(this);
  // During a paint pass, drawing is held to the part being repainted as well.
  if (FPainting) R = Intersect(R, FPaintClip);
  TRect Mine = RectInTopLevel();
  C.SetOrigin({Mine.Left, Mine.Top});
  C.SetClipRect(R);
  // Looks up the window at each call, so the hook stays right after the control moves to another
  // window.
  if (!C.OnDrawn) C.OnDrawn = [this](const TRect& D) {
    if (TWinControl* Top = TopLevel()) Top->MarkDrawn(D);
  };
  return C;
}

void TControl::Paint() {}

bool TControl::MouseCapture() const { return GCapture == this; }
// Releasing has no effect while another control holds the capture.
void TControl::SetMouseCapture(bool V) {
  if (V) GCapture = this;
  else if (GCapture == this) GCapture = nullptr;
}

// Later entries in FControls lie in front, so the control moves to the end; SendToBack moves it to
// the start.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& L = FParent->FControls;
  L.erase(std::find(L.begin(), L.end(), this));
  L.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& L = FParent->FControls;
  L.erase(std::find(L.begin(), L.end(), this));
  L.insert(L.begin(), this);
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

// ---------------------------------------------------------------------------------------------
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

// ---------------------------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Owned components go first, while the child list and handle they may use still exist. Deleting a
// child takes it out of FControls through its own destructor, which is what ends the loop.
TWinControl::~TWinControl() {
  FComponentState.Include(csDestroying);
  DestroyComponents();
  // Children owned elsewhere still die with their parent (their owner is told).
  while (!FControls.empty()) delete FControls.back();
  DestroyHandle();
}

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN:
    // Key messages carry the shift state in LParam, unlike mouse messages. The handler gets Key by
    // reference: 0 swallows the key, and another value is written back for the default handling.
    case WM_KEYUP: {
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
      // Going through uint8_t keeps characters above 127 positive: 0xE9 stays 233 and is not
      // sign-extended.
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
      // WM_SIZE is sent when the client size differs from the last one reported, so a plain move
      // sends none. Before a handle exists nothing is sent; HandleNeeded reports the first size.
      if (HandleAllocated() && (ClientWidth() != FSizedW || ClientHeight() != FSizedH)) {
        FSizedW = ClientWidth();
        FSizedH = ClientHeight();
        Perform(WM_SIZE, 0, MakeLong(FSizedW, FSizedH));
        if (!G.Alive()) return;
      }
      // Comes after WM_SIZE, so the children are laid out with whatever its handler changed.
      AlignControls();
      return;
    }
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_CTL3DCHANGED: {
      Invalidate();
      uint32_t Child = M.Msg == CM_COLORCHANGED ? CM_PARENTCOLORCHANGED
                       : M.Msg == CM_FONTCHANGED ? CM_PARENTFONTCHANGED : CM_PARENTCTL3DCHANGED;
      // A child's handler may change FControls, so a copy is walked, and a child no longer inside
      // this control is skipped.
      std::vector<TControl*> Copy = FControls;
      for (TControl* C : Copy)
        if (ContainsControl(C)) C->Perform(Child, 0, 0);
      DefaultHandler(M);
      return;
    }
    case CM_PARENTCTL3DCHANGED:
      if (FParentCtl3D && FParent && FParent->Ctl3D() != FCtl3D) {
        SetCtl3D(FParent->Ctl3D());
        // SetCtl3D marks the value as explicit, so the inheritance is switched back on.
        FParentCtl3D = true;
      }
      return;
    case CM_ENABLEDCHANGED: {
      Invalidate();
      for (TControl* C : FControls) C->Invalidate();
      TObjectGuard G(this);
      // A disabled control may not keep the focus. Moving it can run handlers, hence the guard.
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

// Acts when the focus is on this control or somewhere inside it; a top-level window is left alone.
void TWinControl::RemoveFocus() {
  TWinControl* T = TopLevel();
  if (!T || T == this) return;
  TWinControl* Focus = T->FocusedChild();
  if (!Focus || !ContainsControl(Focus)) return;
  // The next control in tab order that can take the focus (none inside this one, which can't
  // now), or the form itself.
  T->FocusChild(T->FindNextControl(Focus, true, true, false));
}

// Expects C to have left its former parent, as SetParent arranges. The new child goes in front of
// its siblings and last in the tab order.
void TWinControl::InsertControl(TControl* C) {
  if (!C || C->FParent == this) return;
  C->FParent = this;
  FControls.push_back(C);
  if (auto* W = dynamic_cast<TWinControl*>(C)) FTabList.push_back(W);
  if (C->FAlign != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* C) {
  auto It = std::find(FControls.begin(), FControls.end(), C);
  if (It == FControls.end()) return;
  // The whole subtree counts: capture held by a grandchild is dropped too when C leaves.
  if (GCapture && (GCapture == C || (dynamic_cast<TWinControl*>(C) && static_cast<TWinControl*>(C)->ContainsControl(GCapture))))
    GCapture = nullptr;
  if (GMouseControl && (GMouseControl == C || (dynamic_cast<TWinControl*>(C) && static_cast<TWinControl*>(C)->ContainsControl(GMouseControl))))
    GMouseControl = nullptr;
  if (TWinControl* T = TopLevel()) {
    // Must run while C is still linked, since both the window's bookkeeping and Invalidate find
    // their way through FParent.
    T->ChildRemoved(C);
    if (!T->ComponentState().Contains(csDestroying)) C->Invalidate();
  }
  // Searched again because the calls above may have changed the list and made the first iterator
  // stale.
  FControls.erase(std::find(FControls.begin(), FControls.end(), C));
  if (auto* W = dynamic_cast<TWinControl*>(C)) {
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), W), FTabList.end());
    W->DestroyHandle();
  }
  C->FParent = nullptr;
  // The siblings take up the freed space, unless this control is itself being destroyed.
  if (C->FAlign != alNone && !FComponentState.Contains(csDestroying)) AlignControls();
}

// P is in this control's client coordinates. Windowed children lie above graphic ones, so they are
// tried first, and each pass runs from the front to the back.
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

// A control contains itself; nullptr gives false.
bool TWinControl::ContainsControl(const TControl* C) const {
  for (; C; C = C->Parent())
    if (C == this) return true;
  return false;
}

// Creates handles from the root down. Asking the parent may already create this one through
// CreateChildHandles, hence the second check. Throws when the chain does not end in a top-level
// window.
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
  // Recorded before WM_SIZE is sent, so a later position message does not report the same size
  // again.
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

// Needed when a property that goes into CreateParams changes. Without a handle nothing is done, as
// the new value is read when one is created.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  HandleNeeded();
}

// Children lose their handles before their parent does. The size of -1 matches no real client
// size, so it stands for not reported.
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
  // A single border becomes a sunken edge in 3D and a plain line otherwise.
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

void TWinControl::DestroyWnd() {}

// Every control from this one up to the window must be visible and enabled. The window itself has
// to be enabled, but its visibility is not tested, so focus can be prepared before it is shown.
bool TWinControl::CanFocus() const {
  TWinControl* T = TopLevel();
  if (!T || !T->Enabled()) return false;
  for (const TControl* C = this; C && C != T; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TWinControl* T = TopLevel();
  if (!T || !T->IsActiveWindow()) return false;
  // No focused child means that the window itself has the focus.
  if (T == this) return T->FocusedChild() == nullptr;
  return T->FocusedChild() == this;
}

void TWinControl::SetFocus() {
  TWinControl* T = TopLevel();
  if (!T || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  T->FocusChild(this);
}

void TWinControl::FocusChild(TWinControl*) {}

int32_t TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : int32_t(It - L.begin());
}

void TWinControl::SetTabOrder(int32_t V) {
  if (!FParent) return;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  if (It == L.end()) return;
  L.erase(It);
  // Clamped after the removal: with three siblings two remain, so 0 to 2 is valid and 9 puts the
  // control last.
  V = std::clamp<int32_t>(V, 0, int32_t(L.size()));
  L.insert(L.begin() + V, this);
}

// Depth first: a control is followed by everything inside it before its next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* W : FTabList) {
    List.push_back(W);
    W->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop, bool CheckParent) const {
  std::vector<TWinControl*> L;
  GetTabOrderList(L);
  if (L.empty()) return nullptr;
  int32_t N = int32_t(L.size());
  auto It = std::find(L.begin(), L.end(), Current);
  // An unknown Current starts one step outside the range, so the first step lands on the first
  // control going forward and on the last going back.
  int32_t Start = It == L.end() ? (GoForward ? N - 1 : 0) : int32_t(It - L.begin());
  int32_t I = Start;
  for (int32_t Step = 0; Step < N; ++Step) {
    // Wraps at both ends. Adding N - 1 avoids a negative remainder: with N = 4, going back from 0
    // gives 3.
    I = GoForward ? (I + 1) % N : (I + N - 1) % N;
    TWinControl* C = L[size_t(I)];
    if (C == Current) break;
    if ((!CheckTabStop || C->TabStop()) && (!CheckParent || C->Parent() == this) && C->CanFocus()) return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
  if (TWinControl* C = FindNextControl(Current, GoForward, CheckTabStop, false)) C->SetFocus();
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::SetCtl3D(bool V) {
  // Done before the comparison, so setting the value it already has still makes it explicit.
  FParentCtl3D = false;
  if (V == FCtl3D) return;
  FCtl3D = V;
  TObjectGuard G(this);
  Perform(CM_CTL3DCHANGED, 0, 0);
  if (G.Alive()) RecreateWnd();
}

void TWinControl::SetParentCtl3D(bool V) {
  FParentCtl3D = V;
  if (V && FParent && FParent->Ctl3D() != FCtl3D) {
    // SetCtl3D clears the inheritance flag, which is restored on the next line.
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

int32_t TWinControl::BorderWidth() const {
  if (FBorderStyle != TControlBorderStyle::bsSingle) return 0;
  return FCtl3D ? 2 : 1;
}

TRect TWinControl::ClientArea() const {
  int32_t B = BorderWidth();
  // A control smaller than its borders gets an empty area, not a negative one: width 3 with border
  // 2 gives left 2 and right 2.
  return Rect(B, B, std::max(B, FWidth - B), std::max(B, FHeight - B));
}

void TWinControl::PaintBorder() {
  TCanvas& C = Canvas();
  TRect R = Rect(0, 0, FWidth, FHeight);
  if (FBorderStyle != TControlBorderStyle::bsSingle) return;
  // Two one-pixel frames in 3D and one when flat, matching the 2 and 1 of BorderWidth.
  if (FCtl3D) {
    Frame3D(C, R, clBtnShadow, clBtnHighlight, 1);
    Frame3D(C, R, cl3DDkShadow, cl3DLight, 1);
  } else {
    Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
  }
}

// Docks children to the edges of what is left of the client area, in the order top, bottom, left,
// right, client. In 200 by 100, a top child 20 high and a left child 50 wide leave the client
// child 150 by 80 at 50, 20. The flag stops the recursion that SetBounds on an aligned child would
// cause.
void TWinControl::AlignControls() {
  if (FAligning) return;
  FAligning = true;
  TRect R = ClientRect();
  auto Place = [&](TAlign A) {
    for (TControl* C : std::vector<TControl*>(FControls)) {
      if (C->Align() != A || !C->Visible() || !ContainsControl(C)) continue;
      switch (A) {
        // The height is read again after SetBounds, so the space taken off is what the child
        // really has.
        case alTop: C->SetBounds(R.Left, R.Top, R.Width(), C->Height()); R.Top += C->Height(); break;
        case alBottom: C->SetBounds(R.Left, R.Bottom - C->Height(), R.Width(), C->Height()); R.Bottom -= C->Height(); break;
        case alLeft: C->SetBounds(R.Left, R.Top, C->Width(), R.Height()); R.Left += C->Width(); break;
        case alRight: C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), R.Height()); R.Right -= C->Width(); break;
        case alClient: C->SetBounds(R.Left, R.Top, R.Width(), R.Height()); break;
        default: break;
      }
    }
  };
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) Place(A);
  FAligning = false;
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Both do nothing at this level; Invalidate and the canvas hook call them on the top-level window.
void TWinControl::InvalidateArea(const TRect&) {}
void TWinControl::MarkDrawn(const TRect&) {}

// Like ClientOrigin but measured from the window's client area, so the sum stops at the top-level
// window with 0, 0.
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
    // Written directly, because SetCtl3D would end the inheritance that this follows.
    FCtl3D = FParent->Ctl3D();
    Perform(CM_CTL3DCHANGED, 0, 0);
  }
  // Joining a parent that already has its handle creates this one now; otherwise it comes with the
  // parent's.
  if (FParent->HandleAllocated()) HandleNeeded();
}
