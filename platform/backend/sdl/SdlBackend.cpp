// The SDL backend: start-up, windows, presents, cursors, the screen and the clipboard; its
// events and waits are in SdlEvents.
#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/backend/AppIcon.h"
#include "platform/backend/CharSets.h"
#include "platform/backend/DeviceScale.h"
#include "platform/backend/XSettings.h"
#include "platform/backend/sdl/SdlX11.h"

namespace zc {

namespace {

// The handlers SDL_Init installed for SIGINT and SIGTERM (SIG_DFL when it installed none). They
// turn the signal into SDL_QUIT, which is also what breaks SDL's event wait; the program's own
// handler (which owns the signals) calls them.
void (*GSdlSigInt)(int) = SIG_DFL;
void (*GSdlSigTerm)(int) = SIG_DFL;

// Runs SDL_Init so that SDL installs its signal handlers where the program's hold the signals,
// and puts the program's back: SDL installs its own only over the default action. The signals
// are blocked meanwhile, so one that comes is handled by the program's handler afterwards.
int InitSdlKeepingSignals(uint32_t Flags) {
  constexpr int kSignals[2] = {SIGINT, SIGTERM};
  sigset_t Block, Old;
  sigemptyset(&Block);
  for (int Sig : kSignals) sigaddset(&Block, Sig);
  sigprocmask(SIG_BLOCK, &Block, &Old);
  struct sigaction Ours[2];
  bool Reset[2] = {false, false};
  for (int I = 0; I < 2; ++I) {
    if (sigaction(kSignals[I], nullptr, &Ours[I]) != 0) continue;
    const bool Ignored = !(Ours[I].sa_flags & SA_SIGINFO) && Ours[I].sa_handler == SIG_IGN;
    if (Ignored || (!(Ours[I].sa_flags & SA_SIGINFO) && Ours[I].sa_handler == SIG_DFL)) continue;
    struct sigaction Dfl {};
    Dfl.sa_handler = SIG_DFL;
    Reset[I] = sigaction(kSignals[I], &Dfl, nullptr) == 0;
  }
  const int R = SDL_Init(Flags);
  void (*Sdl[2])(int) = {SIG_DFL, SIG_DFL};
  for (int I = 0; I < 2; ++I) {
    struct sigaction Now;
    if (sigaction(kSignals[I], nullptr, &Now) == 0 && !(Now.sa_flags & SA_SIGINFO) && Now.sa_handler != SIG_IGN)
      Sdl[I] = Now.sa_handler;
    if (Reset[I]) sigaction(kSignals[I], &Ours[I], nullptr);
  }
  GSdlSigInt = Sdl[0];
  GSdlSigTerm = Sdl[1];
  sigprocmask(SIG_SETMASK, &Old, nullptr);
  return R;
}

bool IsSet(const char* Name) {
  const char* V = std::getenv(Name);
  return V && *V;
}

bool Exists(const std::string& Path) {
  struct stat St;
  return !Path.empty() && stat(Path.c_str(), &St) == 0;
}

// Where SDL found no display: the one it was asked for.
std::string NoDisplayMessage() {
  std::string What;
  if (IsSet("DISPLAY"))
    What = std::string("cannot open the X display \"") + std::getenv("DISPLAY") + "\"";
  else if (IsSet("WAYLAND_DISPLAY"))
    What = std::string("cannot open the Wayland display \"") + std::getenv("WAYLAND_DISPLAY") + "\"";
  else
    What = "no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return What;
}

// Trims of SDL's start-up that cost time and give this program nothing; each applies only where
// the user chose nothing else.
void TrimStartup() {
  // Xlib's input method parses the locale's whole Compose table (about 10 ms) for Compose-key and
  // dead-key sequences, which no key of this program needs. A table the user chose is kept. Only
  // where SDL talks to X (it tries X11 first when DISPLAY is set): xkbcommon, which reads the same
  // variable on Wayland, says on stderr that it cannot read /dev/null. Xlib reads it as an empty
  // table; the one key that then broke its lookup, a made-up keycode 0, is filtered (SdlX11.cpp).
  const char* Home = std::getenv("HOME");
  const char* Driver = std::getenv("SDL_VIDEODRIVER");
  const bool X11 = IsSet("DISPLAY") && (!Driver || !*Driver || std::string_view(Driver).substr(0, 3) == "x11");
  if (X11 && !IsSet("XCOMPOSEFILE") && !(Home && Exists(std::string(Home) + "/.XCompose")))
    setenv("XCOMPOSEFILE", "/dev/null", 1);
  // Without a session bus, libdbus forks dbus-launch to look for one (a few ms); a bus that is
  // there (the address given, or the user bus socket) is used as before.
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!IsSet("DBUS_SESSION_BUS_ADDRESS") && !(Runtime && *Runtime && Exists(std::string(Runtime) + "/bus")))
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Whether a Wayland connection could succeed: libwayland finds its socket in XDG_RUNTIME_DIR
// unless it is given a path or a socket outright (and says so on stderr when it cannot).
bool WaylandPossible() {
  const char* W = std::getenv("WAYLAND_DISPLAY");
  return IsSet("XDG_RUNTIME_DIR") || IsSet("WAYLAND_SOCKET") || (W && W[0] == '/');
}

// SDL's video drivers to try where the user named none: every real one. SDL would otherwise end
// on its offscreen driver, a program nobody can see that runs forever.
std::string RealVideoDrivers() {
  std::string List;
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) {
    const std::string_view D = SDL_GetVideoDriver(I);
    if (D == "offscreen" || D == "dummy" || D == "evdev" || (D == "wayland" && !WaylandPossible())) continue;
    if (!List.empty()) List += ',';
    List += D;
  }
  return List;
}

}  // namespace

TSdlBackend::TSdlBackend() {
  TrimStartup();
  if (!IsSet("SDL_VIDEODRIVER")) {
    const std::string Drivers = RealVideoDrivers();
    if (Drivers.empty()) throw std::runtime_error(NoDisplayMessage());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, Drivers.c_str());
  }
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The first click on an inactive window is a click, as on Windows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Closing windows is the framework's business; SDL_QUIT only comes from signals.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A press's release goes to the pressed window by the window system's own grab, as on the X11
  // backend. SDL's capture would grab the pointer for the window with the keyboard focus instead
  // (a modal calculator, for a press on its owner), and a release it read after that window was
  // freed would be lost, leaving SDL's button held and the next press ignored.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SdlX11InstallErrorHandlers();
  if (InitSdlKeepingSignals(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(NoDisplayMessage());
  // The back buffer is converted to the window's pixel format. A colour-mapped visual (or any
  // format SDL cannot name) has none to convert to, and its windows would stay black.
  SDL_DisplayMode Mode;
  if (SDL_GetDesktopDisplayMode(0, &Mode) == 0 &&
      (Mode.format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(Mode.format) ||
       SDL_BITSPERPIXEL(Mode.format) < 15)) {
    std::string Where = "the display";
    if (IsSet("DISPLAY")) Where = std::string("the X display \"") + std::getenv("DISPLAY") + "\"";
    const int Depth = std::string_view(SDL_GetCurrentVideoDriver()) == "x11" ? SdlX11ScreenDepth() : 0;
    const std::string What = Depth ? "a depth of " + std::to_string(Depth) + " bits"
                                   : std::string("pixel format ") + SDL_GetPixelFormatName(Mode.format);
    SDL_Quit();
    throw std::runtime_error(Where + " has " + What + ", which this program cannot draw to (it needs "
                             "true colour of 15 bits or more)");
  }
  // Raw X events, for the one SDL does not turn into an event of its own: our window destroyed
  // by another client.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // The program takes no drops: its windows do not say they would (XdndAware on X11).
  for (uint32_t Drop : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) SDL_EventState(Drop, SDL_DISABLE);
  FWakeEvent = SDL_RegisterEvents(1);
  SDL_StartTextInput();
  int32_t Desktop = 1;
  const char* Driver = SDL_GetCurrentVideoDriver();
  const bool Wayland = Driver && std::strcmp(Driver, "wayland") == 0;
  // Software presenting through the window surface: with acceleration SDL would load an OpenGL
  // stack (and its threads) only to copy a bitmap. Read when a window's surface is made.
  if (!Wayland) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (Driver && std::strcmp(Driver, "x11") == 0) {
    if (auto Dpi = XftDpiFromResources(SdlX11Resources())) Desktop = ScaleFromDpi(*Dpi);
  } else if (Wayland) {
    // SDL's Wayland driver has no software window surface: its surface goes through a renderer
    // (OpenGL), so the hint stays unset there. Whether a surface can be had is found out now,
    // on a probe, rather than by a window that would stay blank. The output's scale shows as the
    // pixel size of a high-dpi window against its size.
    SDL_Window* Probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    const bool Surface = Probe && SDL_GetWindowSurface(Probe);
    const std::string Why = SDL_GetError();
    if (Probe) {
      int W = 0, H = 0, PW = 0, PH = 0;
      SDL_GetWindowSize(Probe, &W, &H);
      SDL_GetWindowSizeInPixels(Probe, &PW, &PH);
      SDL_DestroyWindow(Probe);
      if (W > 0 && PW >= W) FRatio = std::clamp(PW / W, 1, kMaxDeviceScale);
    }
    if (!Surface) {
      SDL_Quit();
      throw std::runtime_error("SDL2 cannot draw in a window on the Wayland display \"" +
                               std::string(IsSet("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0") +
                               "\" (" + Why + "); the native Wayland backend (ZC_BACKEND=wayland) can");
    }
    Desktop = FRatio;
  }
  FScale = ChooseDeviceScale(Desktop);
}

TSdlBackend::~TSdlBackend() {
  for (auto& [Id, W] : FWindows) SDL_DestroyWindow(W.Handle);
  FWindows.clear();
  for (auto& [Kind, C] : FCursors) SDL_FreeCursor(C);
  FCursors.clear();
  SDL_Quit();
}

TSdlBackend::TWindow* TSdlBackend::Find(TWindowId W) {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? nullptr : &It->second;
}

TPoint TSdlBackend::ClientPosFor(const TWindow& W, int32_t Left, int32_t Top) const {
  // SDL places the client area.
  return ClientPosOf(W.Borderless, Left, Top, FScale);
}

TWindowId TSdlBackend::CreateWindow(const TWindowParams& Params) {
  TWindow W;
  W.Borderless = Params.Borderless;
  W.Menu = Params.Role == TWindowRole::PopupMenu;
  const TPoint Pos = ClientPosFor(W, Params.Left, Params.Top);
  uint32_t Flags = SDL_WINDOW_HIDDEN;
  if (Params.Borderless) Flags |= SDL_WINDOW_BORDERLESS;
  // The calculator a utility window of its main window, a menu a popup menu (which SDL leaves
  // unmanaged); neither shows in a task bar. A sizeable form may be made larger. The window
  // states are set only where a window manager reads them: SDL2 loses track of a window with
  // states that another client destroys (it waits for an unmap that never comes).
  const TWindow* First = Find(FFirstWindow);
  const bool Managed = Params.Role != TWindowRole::Main && Params.Role != TWindowRole::PopupMenu && First &&
                       SdlX11WindowManagerRuns(First->Handle);
  if (Params.Role == TWindowRole::Owned && Managed) Flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
  if (Params.Role == TWindowRole::Dialog && Managed) Flags |= SDL_WINDOW_SKIP_TASKBAR;
  if (Params.Role == TWindowRole::PopupMenu) Flags |= SDL_WINDOW_POPUP_MENU;
  if (Params.MinClientWidth > 0 && Params.MinClientHeight > 0) Flags |= SDL_WINDOW_RESIZABLE;
  if (FRatio > 1) Flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  W.Handle = SDL_CreateWindow(Cp1252ToUtf8(Params.Title).c_str(), Pos.X / FRatio, Pos.Y / FRatio,
                              std::max(1, Params.ClientWidth / FRatio), std::max(1, Params.ClientHeight / FRatio), Flags);
  if (!W.Handle) {
    FLastError = std::string("SDL could not create a window: ") + SDL_GetError();
    return 0;
  }
  W.XWindow = SdlX11Track(W.Handle);
  if (Flags & SDL_WINDOW_RESIZABLE)
    SDL_SetWindowMinimumSize(W.Handle, std::max(1, Params.MinClientWidth / FRatio), std::max(1, Params.MinClientHeight / FRatio));
  const TWindowId Id = SDL_GetWindowID(W.Handle);
  FWindows[Id] = W;
  if (!FFirstWindow) FFirstWindow = Id;
  const TWindow* Leader = Find(FFirstWindow);
  SdlX11SetDesktopRole(W.Handle, Leader->Handle, Managed,
                       Params.Role == TWindowRole::Dialog);
  SdlX11SetPlacementHints(W.Handle, Pos.X / FRatio, Pos.Y / FRatio);
  if (Params.Owner) SetTransientFor(Id, Params.Owner);
  // The program's icon for the window manager (SDL copies the pixels).
  if (SDL_Surface* Icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(AppIconPixels(48)), 48, 48, 32, 48 * 4,
                                                             SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(W.Handle, Icon);
    SDL_FreeSurface(Icon);
  }
  return Id;
}

void TSdlBackend::DestroyWindow(TWindowId W) {
  auto It = FWindows.find(W);
  if (It == FWindows.end()) return;
  // Also for a window another client destroyed: SDL frees its side, and the X errors about the
  // window are expected ones. Keys already typed into it (a calculator closing after its Cancel,
  // during the key's rebound) are taken first: SDL drops the events of a window it no longer
  // knows, and the core gives every key to the active form whatever window it came to.
  SDL_PumpEvents();
  SDL_DestroyWindow(It->second.Handle);
  SdlX11Forget(It->second.XWindow);
  FWindows.erase(It);
  if (FFirstWindow == W) FFirstWindow = FWindows.empty() ? 0 : FWindows.begin()->first;
  // Events already queued for it are dropped by the core, which no longer knows the window.
}

void TSdlBackend::ShowWindow(TWindowId W, bool Visible) {
  TWindow* Win = Find(W);
  if (!Win || Win->Gone || Win->Visible == Visible) return;
  Win->Visible = Visible;
  // On X11 both calls wait until the server has mapped or unmapped the window.
  if (Visible) {
    SDL_ShowWindow(Win->Handle);
  } else {
    if (std::exchange(Win->Grabbed, false)) SDL_SetWindowKeyboardGrab(Win->Handle, SDL_FALSE);
    SDL_HideWindow(Win->Handle);
  }
}

void TSdlBackend::SetWindowBounds(TWindowId W, int32_t Left, int32_t Top, int32_t ClientWidth, int32_t ClientHeight) {
  TWindow* Win = Find(W);
  if (!Win || Win->Gone) return;
  TPoint Pos = ClientPosFor(*Win, Left, Top);
  Pos = {Pos.X / FRatio, Pos.Y / FRatio};
  int X, Y, CW, CH;
  SDL_GetWindowPosition(Win->Handle, &X, &Y);
  SDL_GetWindowSize(Win->Handle, &CW, &CH);
  if (X != Pos.X || Y != Pos.Y) {
    SdlX11SetPlacementHints(Win->Handle, Pos.X, Pos.Y);
    SDL_SetWindowPosition(Win->Handle, Pos.X, Pos.Y);
  }
  ClientWidth = std::max(1, ClientWidth / FRatio);
  ClientHeight = std::max(1, ClientHeight / FRatio);
  if (CW != ClientWidth || CH != ClientHeight) {
    // SDL holds a sizeable window to its least size; a form made smaller by the program lowers it.
    int MinW = 0, MinH = 0;
    SDL_GetWindowMinimumSize(Win->Handle, &MinW, &MinH);
    if (MinW > ClientWidth || MinH > ClientHeight)
      SDL_SetWindowMinimumSize(Win->Handle, std::min(MinW, ClientWidth), std::min(MinH, ClientHeight));
    SDL_SetWindowSize(Win->Handle, ClientWidth, ClientHeight);
    Win->Stale = true;
  }
}

void TSdlBackend::SetWindowTitle(TWindowId W, const std::string& Title) {
  if (TWindow* Win = Find(W); Win && !Win->Gone) SDL_SetWindowTitle(Win->Handle, Cp1252ToUtf8(Title).c_str());
}

void TSdlBackend::SetTransientFor(TWindowId W, TWindowId Owner) {
  TWindow* Win = Find(W);
  TWindow* Own = Find(Owner);
  if (!Win || !Own || Win->Gone || Own->Gone) return;
  if (!SdlX11SetTransientFor(Win->Handle, Own->Handle)) SDL_SetWindowModalFor(Win->Handle, Own->Handle);
}

TPoint TSdlBackend::ClientOrigin(TWindowId W) {
  TWindow* Win = Find(W);
  if (!Win) return {};
  int X = 0, Y = 0;
  SDL_GetWindowPosition(Win->Handle, &X, &Y);
  return {X * FRatio, Y * FRatio};
}

void TSdlBackend::Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) {
  TWindow* Win = Find(W);
  if (!Win || Win->Gone || !BackBuffer.Pixels) return;
  SDL_Surface* S = SDL_GetWindowSurface(Win->Handle);
  if (!S) return;
  // A new window surface (first present, resize) holds nothing yet: copy the whole buffer.
  const bool Full = Win->Stale || S != Win->LastSurface;
  TRect A = Full ? Rect(0, 0, BackBuffer.Width, BackBuffer.Height) : R;
  A.Left = std::max(A.Left, 0);
  A.Top = std::max(A.Top, 0);
  A.Right = std::min({A.Right, BackBuffer.Width, S->w});
  A.Bottom = std::min({A.Bottom, BackBuffer.Height, S->h});
  if (A.IsEmpty()) return;
  if (SDL_MUSTLOCK(S) && SDL_LockSurface(S) != 0) return;
  // Back-buffer pixels are 0x00RRGGBB, SDL's RGB888; the conversion is a row copy when the
  // window surface has the same format.
  const uint32_t* Src = BackBuffer.Pixels + size_t(A.Top) * BackBuffer.Stride + A.Left;
  auto* Dst = static_cast<uint8_t*>(S->pixels) + size_t(A.Top) * S->pitch + size_t(A.Left) * S->format->BytesPerPixel;
  const int Converted = SDL_ConvertPixels(A.Width(), A.Height(), SDL_PIXELFORMAT_RGB888, Src, BackBuffer.Stride * 4,
                                          S->format->format, Dst, S->pitch);
  if (SDL_MUSTLOCK(S)) SDL_UnlockSurface(S);
  if (Converted != 0) {
    static bool Said = false;
    if (!Said)
      std::fprintf(stderr, "%s: cannot draw to a window in pixel format %s: %s\n", program_invocation_short_name,
                   SDL_GetPixelFormatName(S->format->format), SDL_GetError());
    Said = true;
    return;
  }
  const SDL_Rect Update{A.Left, A.Top, A.Width(), A.Height()};
  UpdateSurface(*Win, &Update, 1, A.Left == 0 && A.Top == 0 && A.Right >= S->w && A.Bottom >= S->h);
  Win->LastSurface = S;
  Win->Stale = false;
}

void TSdlBackend::UpdateSurface(TWindow& W, const SDL_Rect* Rects, int Count, bool Whole) {
  const uint64_t Serial = Whole ? SdlX11NextRequest(W.Handle) : 0;
  if (Rects)
    SDL_UpdateWindowSurfaceRects(W.Handle, Rects, Count);
  else
    SDL_UpdateWindowSurface(W.Handle);
  if (Whole) W.WholePresentSerial = Serial;
}

void TSdlBackend::SetInputFocus(TWindowId W) {
  // Without a window manager X11 sends keys to the window under the pointer unless a window
  // is given the focus explicitly.
  TWindow* Win = Find(W);
  if (!Win || !Win->Visible || Win->Gone) return;
  // A menu, which no window manager manages, takes the keyboard by a grab under one, so that the
  // activation stays with the window it belongs to (as on the XCB backend).
  const TWindow* First = Find(FFirstWindow);
  if (Win->Menu && First && SdlX11WindowManagerRuns(First->Handle)) {
    SDL_SetWindowKeyboardGrab(Win->Handle, SDL_TRUE);
    Win->Grabbed = true;
    return;
  }
  FFocus = W;
  SDL_SetWindowInputFocus(Win->Handle);
}

void TSdlBackend::SetCursor(TWindowId W, TCursor Cursor) {
  TWindow* Win = Find(W);
  if (!Win || Win->Gone) return;
  Win->Cursor = Cursor;
  if (SDL_GetMouseFocus() == Win->Handle) ApplyCursor(Cursor);
}

void TSdlBackend::ApplyCursor(TCursor Cursor) {
  if (Cursor == crNone) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_SystemCursor Kind;
  switch (Cursor) {
    case crIBeam: Kind = SDL_SYSTEM_CURSOR_IBEAM; break;
    case crCross: Kind = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case crHourGlass: case crSQLWait: Kind = SDL_SYSTEM_CURSOR_WAIT; break;
    case crAppStart: Kind = SDL_SYSTEM_CURSOR_WAITARROW; break;
    case crHandPoint: Kind = SDL_SYSTEM_CURSOR_HAND; break;
    case crSizeAll: Kind = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case crSizeNESW: Kind = SDL_SYSTEM_CURSOR_SIZENESW; break;
    case crSizeNWSE: Kind = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case crSizeNS: case crVSplit: Kind = SDL_SYSTEM_CURSOR_SIZENS; break;
    case crSizeWE: case crHSplit: Kind = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case crNo: case crNoDrop: Kind = SDL_SYSTEM_CURSOR_NO; break;
    default: Kind = SDL_SYSTEM_CURSOR_ARROW; break;
  }
  SDL_Cursor*& C = FCursors[Kind];
  if (!C) C = SDL_CreateSystemCursor(Kind);
  if (C) SDL_SetCursor(C);
  SDL_ShowCursor(SDL_ENABLE);
}

void TSdlBackend::Wake() {
  if (FWakeEvent == uint32_t(-1)) return;  // SDL had no user event left to give
  SDL_Event Ev{};
  Ev.type = FWakeEvent;
  SDL_PushEvent(&Ev);
}

void TSdlBackend::WakeFromSignal(int Signal) noexcept {
  // SDL's wait can only be broken by its own signal handler (a flag it turns into SDL_QUIT when it
  // pumps, which its wait does after the signal interrupted it). The program's handler owns the
  // signal, so SDL's is called from here; it puts itself back as the handler, so the program's is
  // restored after it. sigaction is async-signal-safe.
  void (*Sdl)(int) = Signal == SIGINT ? GSdlSigInt : Signal == SIGTERM ? GSdlSigTerm : SIG_DFL;
  if (Sdl == SIG_DFL || Sdl == SIG_IGN) return;
  struct sigaction Ours;
  if (sigaction(Signal, nullptr, &Ours) != 0) return;
  Sdl(Signal);
  sigaction(Signal, &Ours, nullptr);
}

uint64_t TSdlBackend::TickCount() { return SDL_GetTicks64(); }

void TSdlBackend::Sleep(uint32_t Ms) { SDL_Delay(Ms); }

void TSdlBackend::Beep(uint32_t) {
  for (auto& [Id, W] : FWindows)
    if (!W.Gone && SdlX11Bell(W.Handle)) return;
  std::fputs("\a", stderr);
  std::fflush(stderr);
}

void TSdlBackend::FitDeviceScale(int32_t Width, int32_t Height) {
  // On Wayland the scale is the output's, which windows are measured in: only a desktop scale
  // of X11's own (Xft.dpi) is lowered.
  if (ScaleOverridden() || FRatio != 1 ||
      std::any_of(FWindows.begin(), FWindows.end(), [](const auto& W) { return W.second.Visible; }))
    return;
  const TRect S = ScreenBounds();
  FScale = FittingScale(FScale, Width, Height, S.Width(), S.Height());
}

std::vector<TMonitorInfo> TSdlBackend::Monitors() {
  // SDL lists the primary display first.
  std::vector<TMonitorInfo> L;
  const int N = SDL_GetNumVideoDisplays();
  for (int I = 0; I < N; ++I) {
    SDL_Rect R;
    if (SDL_GetDisplayBounds(I, &R) != 0 || R.w <= 0 || R.h <= 0) continue;
    L.push_back({Rect(R.x * FRatio, R.y * FRatio, (R.x + R.w) * FRatio, (R.y + R.h) * FRatio), L.empty()});
  }
  if (L.empty()) L.push_back({ScreenBounds(), true});
  return L;
}

std::string TSdlBackend::Settings() {
  // Through SDL's own connection (any window of ours has it): no connection of our own per read.
  for (auto& [Id, W] : FWindows)
    if (!W.Gone) return SdlX11Settings(W.Handle);
  return {};
}

uint32_t TSdlBackend::DoubleClickTime() {
  FTimes.Refresh(SDL_GetTicks64(), [this] { return Settings(); });
  return FTimes.DoubleClickTime();
}

uint32_t TSdlBackend::CaretBlinkTime() {
  FTimes.Refresh(SDL_GetTicks64(), [this] { return Settings(); });
  return FTimes.CaretBlinkTime();
}

TRect TSdlBackend::ScreenBounds() {
  SDL_Rect R;
  if (SDL_GetDisplayBounds(0, &R) != 0) return Rect(0, 0, 1024 * FScale, 768 * FScale);
  return Rect(R.x * FRatio, R.y * FRatio, (R.x + R.w) * FRatio, (R.y + R.h) * FRatio);
}

std::optional<std::string> TSdlBackend::SelectionText(bool Primary) {
  char* Text = Primary ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
  if (!Text) return std::nullopt;
  const bool Got = Text[0] != 0;
  std::string Result = Utf8ToCp1252(Text);
  SDL_free(Text);
  if (Got) return Result;
  // SDL gives "" for an empty selection and also for a transfer it could not finish (a timeout,
  // or a large text sent in pieces, which it does not read). On X11 the selection's owner tells
  // them apart: none, or the window of our own last copy, means empty; another program's means
  // its text did not arrive.
  unsigned long Owner = 0;
  if (SdlX11SelectionOwner(AnyWindow(), Primary, Owner) && Owner != 0 && Owner != (Primary ? FOwnPrimary : FOwnClipboard))
    return std::nullopt;
  return Result;
}

std::optional<std::string> TSdlBackend::ClipboardText() { return SelectionText(false); }

std::optional<std::string> TSdlBackend::PrimaryText() { return SelectionText(true); }

bool TSdlBackend::ClipboardHasText() {
  // SDL's own question reads the whole text; the owner alone answers without a transfer (on X11;
  // elsewhere SDL's answer comes from the compositor's offer, which is as cheap).
  unsigned long Owner = 0;
  if (SdlX11SelectionOwner(AnyWindow(), false, Owner)) return Owner != 0;
  return SDL_HasClipboardText();
}

void TSdlBackend::SetClipboardText(const std::string& Text) {
  SDL_SetClipboardText(Cp1252ToUtf8(Text).c_str());
  unsigned long Owner = 0;
  if (SdlX11SelectionOwner(AnyWindow(), false, Owner)) FOwnClipboard = Owner;
}

void TSdlBackend::SetPrimaryText(const std::string& Text) {
  SDL_SetPrimarySelectionText(Cp1252ToUtf8(Text).c_str());
  unsigned long Owner = 0;
  if (SdlX11SelectionOwner(AnyWindow(), true, Owner)) FOwnPrimary = Owner;
}

SDL_Window* TSdlBackend::AnyWindow() const { return FWindows.empty() ? nullptr : FWindows.begin()->second.Handle; }

}  // namespace zc
