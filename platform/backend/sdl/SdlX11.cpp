#include "platform/backend/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Info(SDL_Window* W, SDL_SysWMinfo& Info) {
  if (!W) return false;
  SDL_VERSION(&Info.version);
  return SDL_GetWindowWMInfo(W, &Info) == SDL_TRUE && Info.subsystem == SDL_SYSWM_X11;
}

XErrorHandler PreviousErrorHandler = nullptr;

int IgnoreWakeupErrors(Display* D, XErrorEvent* E) {
  // The wake-up event was meant for a window that is gone: nothing is lost.
  if (E->error_code == BadWindow && E->request_code == X_SendEvent) return 0;
  return PreviousErrorHandler ? PreviousErrorHandler(D, E) : 0;
}

[[noreturn]] int ExitOnLostDisplay(Display*) {
  std::fprintf(stderr, "%s: lost the connection to the X server\n", program_invocation_short_name);
  _exit(1);
}
#endif

}  // namespace

void SdlX11InstallErrorHandlers() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XErrorHandler Old = XSetErrorHandler(IgnoreWakeupErrors);
  if (Old != IgnoreWakeupErrors) PreviousErrorHandler = Old;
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

bool SdlX11Bell(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  if (!X11Info(Window, Info)) return false;
  XBell(Info.info.x11.display, 0);
  XFlush(Info.info.x11.display);
  return true;
#else
  (void)Window;
  return false;
#endif
}
