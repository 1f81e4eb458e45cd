#include "app/X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler Previous = nullptr;

int Handler(Display* D, XErrorEvent* E) {
  // The wake-up event was meant for a window that is gone: nothing is lost.
  if (E->error_code == BadWindow && E->request_code == X_SendEvent) return 0;
  return Previous ? Previous(D, E) : 0;
}

}  // namespace

void IgnoreWakeupToDestroyedWindow() {
  XErrorHandler Old = XSetErrorHandler(Handler);
  if (Old != Handler) Previous = Old;
}
