/*
 * Plays a script against windows held in memory, with a clock that moves only when told. Script
 * calls just append closures to a queue; the poll and wait methods run them one at a time, so
 * positions, focus and targets are resolved when a step is consumed, not when it is queued.
 * Windows keep the pixels last presented to them, and the screen is composed from those in
 * stacking order when it is read. A pause has its own state: it holds the script back until a
 * marked step opens it, and an ordinary poll ends it.
 */
#include "platform/backend/headless/Headless.h"

#include <algorithm>

namespace zc {

THeadless::THeadless(int32_t ScreenWidth, int32_t ScreenHeight, int32_t Scale)
    : FScreenW(ScreenWidth), FScreenH(ScreenHeight), FScale(std::max(Scale, 1)) {}
THeadless::~THeadless() = default;

THeadless& THeadless::Install(int32_t ScreenWidth, int32_t ScreenHeight, int32_t Scale) {
  return Install(std::make_unique<THeadless>(ScreenWidth, ScreenHeight, Scale));
}

THeadless& THeadless::Install(std::unique_ptr<THeadless> Backend) {
  // The client is reset while the old backend is still installed, so whatever it does to its
  // windows reaches the backend that made them.
  if (IBackendClient* C = BackendClient()) C->Reset();
  THeadless& Ref = *Backend;
  SetBackend(std::move(Backend));
  return Ref;
}

// ---------------------------------------------------------------------------------------------
// Script.
void THeadless::PostMouse(TBackendEventType T, TPointSource Where, TMouseButton Button, TShiftState Shift) {
  FQueue.push_back({[this, T, Where = std::move(Where), Button, Shift](TBackendEvent& E) {
    TPoint P;
    // A step whose target is gone, or whose point lies over no visible client area, is dropped
    // before FButtons changes: a release outside every window leaves the button counted as held.
    if (!Where(P)) return false;
    if (!ToWindow(P, E)) return false;
    E.Type = T;
    E.Button = uint8_t(Button);
    uint8_t Bit = Button == mbLeft ? kLeftBit : Button == mbRight ? kRightBit : kMiddleBit;
    if (T == TBackendEventType::etMouseDown) FButtons |= Bit;
    if (T == TBackendEventType::etMouseUp) FButtons &= uint8_t(~Bit);
    // Built after the update, so a press already carries its own button's bit and a release no
    // longer does.
    E.Shift = uint8_t(Shift.Bits | FButtons);
    return true;
  }});
}

static THeadless::TPointSource FixedPoint(TPoint S) {
  return [S](TPoint& P) {
    P = S;
    return true;
  };
}

void THeadless::MouseMove(TPoint S) { PostMouse(TBackendEventType::etMouseMove, FixedPoint(S)); }
void THeadless::MouseDown(TPoint S, TMouseButton B, TShiftState Shift) {
  PostMouse(TBackendEventType::etMouseDown, FixedPoint(S), B, Shift);
}
void THeadless::MouseUp(TPoint S, TMouseButton B, TShiftState Shift) {
  PostMouse(TBackendEventType::etMouseUp, FixedPoint(S), B, Shift);
}
void THeadless::Click(TPoint S, TMouseButton B) {
  MouseMove(S);
  MouseDown(S, B);
  MouseUp(S, B);
}

// Keyboard events go to the window that has the input focus when they are consumed.
void THeadless::PushKey(TBackendEventType T, uint16_t Key, TShiftState Shift, char Ch) {
  FQueue.push_back({[this, T, Key, Shift, Ch](TBackendEvent& E) {
    E.Type = T;
    E.Key = Key;
    E.Shift = uint8_t(Shift.Bits);
    E.Char = Ch;
    E.Window = FFocus;
    return true;
  }});
}
void THeadless::KeyDown(uint16_t Key, TShiftState Shift) { PushKey(TBackendEventType::etKeyDown, Key, Shift, 0); }
void THeadless::KeyUp(uint16_t Key, TShiftState Shift) { PushKey(TBackendEventType::etKeyUp, Key, Shift, 0); }
void THeadless::Char(char Ch) { PushKey(TBackendEventType::etChar, 0, {}, Ch); }

// The printable character a key makes without a layout's extras: digits, letters, space, numpad.
static char KeyChar(uint16_t Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return 0;
  bool Up = Shift.Contains(ssShift);
  // A shifted digit falls through to 0, since its character depends on the keyboard layout; the
  // script passes Ch for it.
  if (Key >= '0' && Key <= '9' && !Up) return char(Key);
  if (Key >= 'A' && Key <= 'Z') return Up ? char(Key) : char(Key - 'A' + 'a');
  if (Key == VK_SPACE) return ' ';
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return char('0' + Key - VK_NUMPAD0);
  switch (Key) {
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DIVIDE: return '/';
    case VK_DECIMAL: return '.';
    default: return 0;
  }
}

void THeadless::Key(uint16_t K, TShiftState Shift, char Ch) {
  KeyDown(K, Shift);
  // An explicit Ch wins over the derived character. Key(VK_RETURN) derives 0, so it sends only the
  // press and the release.
  char C = Ch ? Ch : KeyChar(K, Shift);
  if (uint8_t(C) >= 32 && uint8_t(C) != 127) Char(C);
  KeyUp(K, Shift);
}

void THeadless::Type(const std::string& Text) {
  for (char Ch : Text) {
    // Where char is signed, a byte above 127 is negative; the unsigned copy keeps it out of the
    // control-character branch below.
    uint8_t U = uint8_t(Ch);
    TShiftState Shift;
    uint16_t K = 0;
    if (Ch >= '0' && Ch <= '9') K = uint16_t(Ch);
    else if (Ch >= 'a' && Ch <= 'z') K = uint16_t(Ch - 'a' + 'A');
    else if (Ch >= 'A' && Ch <= 'Z') { K = uint16_t(Ch); Shift.Include(ssShift); }
    else if (Ch == ' ') K = VK_SPACE;
    else if (Ch == '\r' || Ch == '\n') K = VK_RETURN;
    else if (Ch == '\t') K = VK_TAB;
    else if (Ch == '\b') K = VK_BACK;
    else if (Ch == 27) K = VK_ESCAPE;
    else if (Ch == '*') K = VK_MULTIPLY;
    else if (Ch == '+') K = VK_ADD;
    else if (Ch == '-') K = VK_OEM_MINUS;  // the minus key of the main block
    else if (Ch == '/') K = VK_DIVIDE;
    else if (Ch == '.') K = VK_OEM_PERIOD;
    else if (Ch == ',') K = VK_OEM_COMMA;
    if (U < 32) {
      KeyDown(K, Shift);
      KeyUp(K, Shift);
    } else {
      // 'a' becomes key-down 'A', Char 'a', key-up 'A'. A character without a key in the chain
      // above, such as '(', sends its Char alone.
      if (K) KeyDown(K, Shift);
      Char(Ch);
      if (K) KeyUp(K, Shift);
    }
  }
}

// A call or a clock step delivers a Wake event: the loop that consumed it looks at its state
// (a ModalResult the call set, a timer now due) before the next step is taken.
void THeadless::Call(std::function<void()> Fn) {
  FQueue.push_back({[Fn = std::move(Fn)](TBackendEvent& E) {
    Fn();
    E.Type = TBackendEventType::etWake;
    return true;
  }});
}

void THeadless::PostAdvance(uint32_t Ms) {
  FQueue.push_back({[this, Ms](TBackendEvent& E) {
    FClock += Ms;
    E.Type = TBackendEventType::etWake;
    return true;
  }});
}

void THeadless::DuringPause(uint32_t Ms) {
  TStep S;
  S.PauseMark = true;
  S.Make = [this, Ms](TBackendEvent& E) {
    if (!FPause.Waiting) throw EHeadlessStarved("a step scripted to come during a pause came when none was waiting");
    FPause.Open = true;
    // Ms counts from the pause's start and the clock never goes back: in a pause begun at 1000000,
    // steps of 40 and then 60 give 1000040 and 1000060, not 1000100.
    FClock = std::max(FClock, FPause.Start + Ms);
    E.Type = TBackendEventType::etWake;
    return true;
  };
  FQueue.push_back(std::move(S));
}

void THeadless::PostClose(std::function<TWindowId()> Window) {
  FQueue.push_back({[Window = std::move(Window)](TBackendEvent& E) {
    E.Type = TBackendEventType::etClose;
    E.Window = Window();
    return E.Window != 0;
  }});
}

void THeadless::PostRaw(const TBackendEvent& Raw) {
  FQueue.push_back({[Raw](TBackendEvent& E) {
    E = Raw;
    return true;
  }});
}

void THeadless::RunUntilIdle() {
  IBackendClient* C = BackendClient();
  if (!C) return;
  // The body runs once even with an empty queue, so the client still gets a turn, and again while
  // its handlers leave or add steps.
  do C->ProcessMessages();
  while (!FQueue.empty());
}

// ---------------------------------------------------------------------------------------------
// Events.
bool THeadless::PollEvent(TBackendEvent& E) {
  // The program takes events as usual again: any pause is over.
  FPause = TPause{};
  // With the pause cleared, a DuringPause step reached from here throws.
  return NextStep(E);
}

bool THeadless::NextStep(TBackendEvent& E) {
  while (!FQueue.empty()) {
    // The step leaves the queue before it runs, because Make can come back here: a Call that opens
    // a modal loop consumes the steps after it, and may append more.
    TStep S = std::move(FQueue.front());
    FQueue.pop_front();
    // A fresh event for each try, so that fields set by a dropped step do not leak into the next
    // one.
    E = TBackendEvent{};
    if (S.Make(E)) {
      // Stamped after Make, so an advance step carries the time it moved to; the Time of a raw
      // event is replaced too.
      E.Time = FClock;
      return true;
    }
  }
  return false;
}

// The timeout is ignored and the clock stays put, so a loop that waits only for a timer gets the
// exception unless the script advances the time.
bool THeadless::WaitEvent(TBackendEvent& E, int32_t) {
  if (PollEvent(E)) return true;
  throw EHeadlessStarved("the headless script ran out while a loop waits for input");
}

void THeadless::BeginPause(uint32_t Ms) {
  // Recorded as a sleep (a subclass sees it as one); the pause itself then lasts until its end or
  // until input ends it.
  const uint64_t Start = FClock;
  Sleep(Ms);
  // Sleep moved the clock to the end of the pause, which has only just begun; the waits move it
  // from here.
  FClock = Start;
  FPause = TPause{true, false, Start, Start + Ms};
}

// During a pause the script's next steps come only after a DuringPause step; otherwise the pause
// takes its time (up to the loop's timeout) with nothing arriving.
bool THeadless::WaitEventInPause(TBackendEvent& E, int32_t TimeoutMs) {
  // A marked step at the front is the one thing that opens a closed pause. Once it is open, steps
  // flow until the queue is empty, after which the clock moves by the timeout; a negative timeout
  // moves it by nothing.
  if (!FPause.Open && !FQueue.empty() && FQueue.front().PauseMark) return NextStep(E);
  if (FPause.Open && NextStep(E)) return true;
  FClock += uint64_t(std::max(TimeoutMs, 0));
  return false;
}

void THeadless::Sleep(uint32_t Ms) {
  // Stays null when pictures are switched off, so a reader of Sleeps must check Screen before
  // using it.
  std::shared_ptr<TBitmap> Shot;
  if (RecordSleepScreens) {
    Shot = std::make_shared<TBitmap>();
    ComposeScreen(*Shot);
  }
  FSleeps.push_back({Ms, Shot});
  FClock += Ms;
}

// ---------------------------------------------------------------------------------------------
// Windows.
TWindowId THeadless::CreateWindow(const TWindowParams& P) {
  // Ids count up from 1, which leaves 0 to mean no window in events and focus.
  TWindowId Id = FNextId++;
  TWindow& W = FWindows[Id];
  W.Params = P;
  W.Pixels.SetSize(P.ClientWidth, P.ClientHeight);
  // Placed on top of the stack at once, but hidden until ShowWindow.
  FZOrder.push_back(Id);
  return Id;
}

void THeadless::DestroyWindow(TWindowId Id) {
  FWindows.erase(Id);
  // FZOrder and FWindows must hold the same ids: ToWindow and ComposeScreen use at(), which throws
  // on one that is missing.
  FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), Id), FZOrder.end());
  if (FFocus == Id) FFocus = 0;
}

void THeadless::ShowWindow(TWindowId Id, bool Visible) {
  auto It = FWindows.find(Id);
  if (It == FWindows.end()) return;
  It->second.Visible = Visible;
  // Showing raises a window even when it is already visible; hiding keeps its place in the stack.
  if (Visible) {
    FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), Id), FZOrder.end());
    FZOrder.push_back(Id);
  }
}

void THeadless::SetWindowBounds(TWindowId Id, int32_t Left, int32_t Top, int32_t CW, int32_t CH) {
  auto It = FWindows.find(Id);
  if (It == FWindows.end()) return;
  TWindow& W = It->second;
  W.Params.Left = Left;
  W.Params.Top = Top;
  // Only a change of size touches the bitmap, so a plain move leaves the presented pixels alone.
  if (CW != W.Params.ClientWidth || CH != W.Params.ClientHeight) {
    W.Params.ClientWidth = CW;
    W.Params.ClientHeight = CH;
    W.Pixels.SetSize(CW, CH);
  }
}

void THeadless::SetWindowTitle(TWindowId Id, const std::string& Title) {
  if (auto It = FWindows.find(Id); It != FWindows.end()) It->second.Params.Title = Title;
}

void THeadless::SetTransientFor(TWindowId Id, TWindowId Owner) {
  if (auto It = FWindows.find(Id); It != FWindows.end()) It->second.Params.Owner = Owner;
}

TPoint THeadless::OriginOf(const TWindow& W) const {
  if (W.Params.Borderless) return {W.Params.Left, W.Params.Top};
  // Left and Top are the outer corner. The client area starts inside the frame and below the
  // caption, both scaled; without a border the two corners coincide.
  return {W.Params.Left + kFrameWidth * FScale, W.Params.Top + (kFrameWidth + kCaptionHeight) * FScale};
}

TPoint THeadless::ClientOrigin(TWindowId Id) {
  auto It = FWindows.find(Id);
  return It == FWindows.end() ? TPoint{} : OriginOf(It->second);
}

void THeadless::Present(TWindowId Id, const TSurface& B, const TRect& R) {
  auto It = FWindows.find(Id);
  if (It == FWindows.end()) return;
  TBitmap& P = It->second.Pixels;
  TSurface D = P.Surface();
  TRect C;
  // Clipped to the smaller of both surfaces, so a back buffer whose size differs from the window's
  // is neither read nor written past its edge.
  if (!IntersectRect(C, R, Rect(0, 0, std::min(D.Width, B.Width), std::min(D.Height, B.Height)))) return;
  for (int32_t Y = C.Top; Y < C.Bottom; ++Y)
    std::copy(B.Pixels + Y * B.Stride + C.Left, B.Pixels + Y * B.Stride + C.Right, D.Pixels + Y * D.Stride + C.Left);
}

void THeadless::SetCursor(TWindowId Id, TCursor Cursor) {
  if (auto It = FWindows.find(Id); It != FWindows.end()) It->second.Cursor = Cursor;
}

bool THeadless::ToWindow(TPoint S, TBackendEvent& E) const {
  // Searched from the top window down. Only client areas count, so a point on a frame or caption
  // falls through to a client area beneath it, if there is one.
  for (auto It = FZOrder.rbegin(); It != FZOrder.rend(); ++It) {
    const TWindow& W = FWindows.at(*It);
    if (!W.Visible) continue;
    TPoint O = OriginOf(W);
    if (Bounds(O.X, O.Y, W.Params.ClientWidth, W.Params.ClientHeight).Contains(S)) {
      E.Window = *It;
      E.X = S.X - O.X;
      E.Y = S.Y - O.Y;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Reading.
TColor THeadless::WindowPixel(TWindowId W, int32_t X, int32_t Y) const {
  auto It = FWindows.find(W);
  if (It == FWindows.end() || !It->second.Visible) return -1;
  const TBitmap& P = It->second.Pixels;
  if (X < 0 || Y < 0 || X >= P.Width() || Y >= P.Height()) return -1;
  TConstSurface S = P.Surface();
  return PixelToColor(S.Pixels[Y * S.Stride + X]);
}

void THeadless::ComposeScreen(TBitmap& Out) const {
  Out.SetSize(FScreenW, FScreenH);
  TSurface D = Out.Surface();
  uint32_t Desk = ColorToPixel(DesktopColor);
  std::fill(D.Pixels, D.Pixels + size_t(D.Stride) * size_t(D.Height), Desk);
  auto Fill = [&](const TRect& R, uint32_t P) {
    TRect C;
    if (!IntersectRect(C, R, Rect(0, 0, D.Width, D.Height))) return;
    for (int32_t Y = C.Top; Y < C.Bottom; ++Y) std::fill(D.Pixels + Y * D.Stride + C.Left, D.Pixels + Y * D.Stride + C.Right, P);
  };
  // Bottom first, so that higher windows paint over lower ones.
  for (TWindowId Id : FZOrder) {
    const TWindow& W = FWindows.at(Id);
    if (!W.Visible) continue;
    TPoint O = OriginOf(W);
    if (!W.Params.Borderless) {
      // A plain frame and caption bar standing in for the window manager's decoration.
      const int32_t F = kFrameWidth * FScale;
      // The whole outer rectangle is filled; the caption and client pixels then cover its middle
      // and leave the frame showing at the edges.
      Fill(Rect(W.Params.Left, W.Params.Top, O.X + W.Params.ClientWidth + F, O.Y + W.Params.ClientHeight + F),
           ColorToPixel(clBtnFace));
      // Ends FScale pixels above the client area, which keeps a line of the frame's colour between
      // them.
      Fill(Rect(O.X, W.Params.Top + F, O.X + W.Params.ClientWidth, O.Y - FScale), ColorToPixel(clActiveCaption));
    }
    TConstSurface S = W.Pixels.Surface();
    TRect C;  // screen rectangle of the client area that is on the screen
    if (!IntersectRect(C, Bounds(O.X, O.Y, S.Width, S.Height), Rect(0, 0, D.Width, D.Height))) continue;
    for (int32_t Y = C.Top; Y < C.Bottom; ++Y) {
      // Turns the clipped corner back into client coordinates: with O.X at -10, C.Left is 0 and
      // copying starts at the window's column 10.
      const uint32_t* From = S.Pixels + (Y - O.Y) * S.Stride + (C.Left - O.X);
      std::copy(From, From + C.Width(), D.Pixels + Y * D.Stride + C.Left);
    }
  }
}

TColor THeadless::ScreenPixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FScreenW || Y >= FScreenH) return -1;
  TBitmap B;
  // Each call composes the whole screen for one pixel; to read many, call ComposeScreen once and
  // use its bitmap.
  ComposeScreen(B);
  return PixelToColor(B.Surface().Pixels[Y * B.Surface().Stride + X]);
}

bool THeadless::SaveScreenPNG(const std::string& FileName) const {
  TBitmap B;
  ComposeScreen(B);
  return B.SaveToPNG(FileName);
}

TCursor THeadless::WindowCursor(TWindowId W) const {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? crDefault : It->second.Cursor;
}

const TWindowParams* THeadless::WindowParams(TWindowId Id) const {
  auto It = FWindows.find(Id);
  // The pointer leads into the map's entry: it survives changes to other windows but dangles once
  // this one is destroyed.
  return It == FWindows.end() ? nullptr : &It->second.Params;
}

bool THeadless::WindowVisible(TWindowId Id) const {
  auto It = FWindows.find(Id);
  return It != FWindows.end() && It->second.Visible;
}

}  // namespace zc
