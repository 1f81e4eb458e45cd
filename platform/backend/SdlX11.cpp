/*
 * Makes direct Xlib calls on the display and window handles that SDL reports for its windows. Both
 * public functions first check through X11Info that the window really runs on X11, and return
 * false otherwise or when SDL is built without that driver.
 */
#include "platform/backend/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Info(SDL_Window* W, SDL_SysWMinfo& Info) {
  if (!W) return false;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in beforehand.
  SDL_VERSION(&Info.version);
  return SDL_GetWindowWMInfo(W, &Info) == SDL_TRUE && Info.subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

bool SdlX11SetTransientFor(SDL_Window* Window, SDL_Window* Owner) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info, OwnerInfo;
  if (!X11Info(Window, Info) || !X11Info(Owner, OwnerInfo)) return false;
  XSetTransientForHint(Info.info.x11.display, Info.info.x11.window, OwnerInfo.info.x11.window);
  // Xlib buffers requests; the flush sends this one now.
  XFlush(Info.info.x11.display);
  return true;
#else
  (void)Window;
  (void)Owner;
  return false;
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
