#include "platform/backend/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#endif

namespace zc {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Info(SDL_Window* W, SDL_SysWMinfo& Info) {
  if (!W) return false;
  SDL_VERSION(&Info.version);
  return SDL_GetWindowWMInfo(W, &Info) == SDL_TRUE && Info.subsystem == SDL_SYSWM_X11;
}

// Makes the request Send(display, window) on Window's X connection and sends it off; false when
// Window is no X11 window.
template <class TSend>
bool Request(SDL_Window* Window, TSend Send) {
  SDL_SysWMinfo Info;
  if (!X11Info(Window, Info)) return false;
  Send(Info.info.x11.display, Info.info.x11.window);
  XFlush(Info.info.x11.display);
  return true;
}

// Every X window this program created. Only this connection allocates ids from its range, so an
// id stays ours after the window is gone.
std::vector<XID> OurWindows;

int OnXError(Display* D, XErrorEvent* E) {
  const bool Ours = std::find(OurWindows.begin(), OurWindows.end(), E->resourceid) != OurWindows.end();
  // SDL wakes its event wait with an event sent over a second connection; when that window was
  // destroyed just before, the server answers BadWindow. Nothing is lost either way.
  if (Ours || (E->error_code == BadWindow && E->request_code == X_SendEvent)) return 0;
  char Text[128];
  XGetErrorText(D, E->error_code, Text, sizeof Text);
  std::fprintf(stderr, "%s: X error ignored: %s (request %d.%d, resource 0x%lx)\n", program_invocation_short_name,
               Text, E->request_code, E->minor_code, E->resourceid);
  return 0;
}

// Events other clients may send our windows that SDL would trust, filtered as Xlib turns them
// from the wire into events (before SDL sees them; these hooks may make no request):
// - a key of a keycode outside the keyboard's range (Xlib's input method fails on keycode 0);
// - a ConfigureNotify another client sent tells the position only (ICCCM 4.1.5): its size is
//   replaced by the window's real one, which the server's own reports give;
// - the drag-and-drop messages: the program takes no drops, and SDL would name the atoms an
//   XdndEnter offers without checking that they exist.
using TWireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
extern "C" TWireToEvent XESetWireToEvent(Display*, int, TWireToEvent);  // Xlib's extension interface
Display* GFiltered = nullptr;
TWireToEvent GKeyPress = nullptr, GKeyRelease = nullptr, GConfigure = nullptr, GClient = nullptr;
Atom GXdnd[4] = {};  // XdndEnter, XdndPosition, XdndDrop, XdndLeave
struct TRealSize {
  Window W;
  int Width, Height;
};
std::vector<TRealSize> GRealSizes;  // of our windows

Bool KeyInRange(Display* D, const XEvent* E) {
  int Min = 0, Max = 0;
  XDisplayKeycodes(D, &Min, &Max);  // from the connection's setup: no request
  return E->xkey.keycode >= unsigned(Min) && E->xkey.keycode <= unsigned(Max);
}
Bool FilterKeyPress(Display* D, XEvent* E, xEvent* W) { return GKeyPress(D, E, W) && KeyInRange(D, E); }
Bool FilterKeyRelease(Display* D, XEvent* E, xEvent* W) { return GKeyRelease(D, E, W) && KeyInRange(D, E); }

Bool FilterConfigure(Display* D, XEvent* E, xEvent* W) {
  if (!GConfigure(D, E, W)) return False;
  XConfigureEvent& C = E->xconfigure;
  if (C.event != C.window) return True;
  for (TRealSize& S : GRealSizes)
    if (S.W == C.window) {
      if (C.send_event) {
        C.width = S.Width;
        C.height = S.Height;
      } else {
        S.Width = C.width;
        S.Height = C.height;
      }
    }
  return True;
}

Bool FilterClient(Display* D, XEvent* E, xEvent* W) {
  if (!GClient(D, E, W)) return False;
  return std::find(std::begin(GXdnd), std::end(GXdnd), E->xclient.message_type) == std::end(GXdnd);
}

void InstallEventFilters(Display* D) {
  if (GFiltered == D) return;
  GFiltered = D;
  const char* Names[4] = {"XdndEnter", "XdndPosition", "XdndDrop", "XdndLeave"};
  for (int I = 0; I < 4; ++I) GXdnd[I] = XInternAtom(D, Names[I], False);
  GKeyPress = XESetWireToEvent(D, KeyPress, FilterKeyPress);
  GKeyRelease = XESetWireToEvent(D, KeyRelease, FilterKeyRelease);
  GConfigure = XESetWireToEvent(D, ConfigureNotify, FilterConfigure);
  GClient = XESetWireToEvent(D, ClientMessage, FilterClient);
}

[[noreturn]] int ExitOnLostDisplay(Display*) {
  std::fprintf(stderr, "%s: lost the connection to the X server\n", program_invocation_short_name);
  _exit(1);
}
#endif

}  // namespace

void SdlX11InstallErrorHandlers() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(ExitOnLostDisplay);
#endif
}

bool SdlX11SetTransientFor(SDL_Window* Window, SDL_Window* Owner) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info, OwnerInfo;
  if (!X11Info(Window, Info) || !X11Info(Owner, OwnerInfo)) return false;
  XSetTransientForHint(Info.info.x11.display, Info.info.x11.window, OwnerInfo.info.x11.window);
  XFlush(Info.info.x11.display);
  return true;
#else
  (void)Window;
  (void)Owner;
  return false;
#endif
}

bool SdlX11SetDesktopRole(SDL_Window* Wnd, SDL_Window* Lead, bool Modal, bool Dialog) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info, LeaderInfo;
  if (!X11Info(Wnd, Info) || !X11Info(Lead, LeaderInfo)) return false;
  Display* D = Info.info.x11.display;
  const Window W = Info.info.x11.window;
  if (XWMHints* H = XGetWMHints(D, W)) {
    H->flags |= WindowGroupHint;
    H->window_group = LeaderInfo.info.x11.window;
    XSetWMHints(D, W, H);
    XFree(H);
  }
  if (Modal) {
    Atom State = XInternAtom(D, "_NET_WM_STATE", False), ModalState = XInternAtom(D, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(D, W, State, XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&ModalState), 1);
  }
  if (Dialog) {
    Atom WindowType = XInternAtom(D, "_NET_WM_WINDOW_TYPE", False);
    Atom Kind = XInternAtom(D, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(D, W, WindowType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&Kind), 1);
  }
  XFlush(D);
  return true;
#else
  (void)Wnd;
  (void)Lead;
  (void)Modal;
  (void)Dialog;
  return false;
#endif
}

bool SdlX11SetPlacementHints(SDL_Window* Wnd, int X, int Y) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  if (!X11Info(Wnd, Info)) return false;
  Display* D = Info.info.x11.display;
  XSizeHints* H = XAllocSizeHints();
  if (!H) return false;
  long Supplied = 0;
  if (!XGetWMNormalHints(D, Info.info.x11.window, H, &Supplied)) H->flags = 0;
  H->flags |= USPosition | PPosition | PWinGravity;
  H->x = X;
  H->y = Y;
  H->win_gravity = StaticGravity;
  XSetWMNormalHints(D, Info.info.x11.window, H);
  XFree(H);
  XFlush(D);
  return true;
#else
  (void)Wnd;
  (void)X;
  (void)Y;
  return false;
#endif
}

bool SdlX11WindowManagerRuns(SDL_Window* Wnd) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  if (!X11Info(Wnd, Info)) return false;
  Display* D = Info.info.x11.display;
  Atom Type;
  int Format;
  unsigned long Count = 0, After;
  unsigned char* Check = nullptr;
  const bool Runs = XGetWindowProperty(D, DefaultRootWindow(D), XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                       False, XA_WINDOW, &Type, &Format, &Count, &After, &Check) == Success &&
                    Check && Count == 1;
  if (Check) XFree(Check);
  return Runs;
#else
  (void)Wnd;
  return false;
#endif
}

std::string SdlX11Settings(SDL_Window* Wnd) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  if (!X11Info(Wnd, Info)) return {};
  Display* D = Info.info.x11.display;
  std::string Result;
  const std::string Name = "_XSETTINGS_S" + std::to_string(DefaultScreen(D));
  const Window Owner = XGetSelectionOwner(D, XInternAtom(D, Name.c_str(), False));
  const Atom Settings = XInternAtom(D, "_XSETTINGS_SETTINGS", False);
  Atom Type;
  int Format;
  unsigned long Count, After;
  unsigned char* Data = nullptr;
  if (Owner != 0 && XGetWindowProperty(D, Owner, Settings, 0, 1 << 16, False, Settings, &Type, &Format, &Count, &After,
                                       &Data) == Success) {
    if (Data && Format == 8) Result.assign(reinterpret_cast<const char*>(Data), Count);
    if (Data) XFree(Data);
  }
  return Result;
#else
  (void)Wnd;
  return {};
#endif
}

std::string SdlX11Resources() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL keeps its display connection to itself until a window exists; a short one of our own
  // reads the resources, which Xlib fetches while connecting.
  Display* D = XOpenDisplay(nullptr);
  if (!D) return {};
  const char* R = XResourceManagerString(D);
  std::string Result = R ? R : "";
  XCloseDisplay(D);
  return Result;
#else
  return {};
#endif
}

bool SdlX11Map(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  return Request(Window, [](Display* D, ::Window W) { XMapRaised(D, W); });
#else
  (void)Window;
  return false;
#endif
}

bool SdlX11Bell(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  return Request(Window, [](Display* D, ::Window) { XBell(D, 0); });
#else
  (void)Window;
  return false;
#endif
}

bool SdlX11SelectionOwner(SDL_Window* Window, bool Primary, unsigned long& Owner) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  if (!X11Info(Window, Info)) return false;
  Display* D = Info.info.x11.display;
  Owner = XGetSelectionOwner(D, Primary ? XA_PRIMARY : XInternAtom(D, "CLIPBOARD", False));
  return true;
#else
  (void)Window;
  (void)Primary;
  (void)Owner;
  return false;
#endif
}

uint64_t SdlX11Track(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  if (!X11Info(Window, Info)) return 0;
  InstallEventFilters(Info.info.x11.display);
  OurWindows.push_back(Info.info.x11.window);
  int W = 0, H = 0;
  SDL_GetWindowSize(Window, &W, &H);  // as created: X11 windows are in device pixels
  GRealSizes.push_back({Info.info.x11.window, W, H});
  return Info.info.x11.window;
#else
  (void)Window;
  return 0;
#endif
}

void SdlX11Forget(uint64_t XWindow) {
#if defined(SDL_VIDEO_DRIVER_X11)
  std::erase_if(GRealSizes, [&](const TRealSize& S) { return S.W == XWindow; });
#else
  (void)XWindow;
#endif
}

uint64_t SdlX11DestroyedWindow(const SDL_SysWMmsg* Msg) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // Only the server reports a destruction; one another client sent destroyed nothing.
  if (!Msg || Msg->subsystem != SDL_SYSWM_X11 || Msg->msg.x11.event.type != DestroyNotify ||
      Msg->msg.x11.event.xdestroywindow.send_event)
    return 0;
  return Msg->msg.x11.event.xdestroywindow.window;
#else
  (void)Msg;
  return 0;
#endif
}

uint64_t SdlX11NextRequest(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  if (!X11Info(Window, Info)) return 0;
  return NextRequest(Info.info.x11.display);
#else
  (void)Window;
  return 0;
#endif
}

bool SdlX11Exposed(const SDL_SysWMmsg* Msg, uint64_t& Window, uint64_t& Serial) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!Msg || Msg->subsystem != SDL_SYSWM_X11 || Msg->msg.x11.event.type != Expose) return false;
  Window = Msg->msg.x11.event.xexpose.window;
  Serial = Msg->msg.x11.event.xexpose.serial;
  return true;
#else
  (void)Msg;
  (void)Window;
  (void)Serial;
  return false;
#endif
}

int SdlX11ScreenDepth() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL keeps its connection to itself; a short one of our own reads the same screen.
  Display* D = XOpenDisplay(nullptr);
  if (!D) return 0;
  const int Depth = DefaultDepth(D, DefaultScreen(D));
  XCloseDisplay(D);
  return Depth;
#else
  return 0;
#endif
}

}  // namespace zc
