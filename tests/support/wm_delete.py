#!/usr/bin/env python3
"""wm_delete.py WINDOW: asks an X11 window to close, as a window manager's close button does.

Sends the client message WM_PROTOCOLS / WM_DELETE_WINDOW to WINDOW (decimal or 0x hex id) on
$DISPLAY. Without a window manager there is no other way to make a program close its window
the polite way (xdotool's windowclose destroys the window, windowkill kills the client).
"""
import ctypes
import sys

from xlib import CLIENT_MESSAGE, XEvent, x


def main():
    if len(sys.argv) != 2:
        print("usage: wm_delete.py WINDOW", file=sys.stderr)
        return 2
    window = int(sys.argv[1], 0)
    display = x.XOpenDisplay(None)
    if not display:
        print("wm_delete.py: cannot open the display", file=sys.stderr)
        return 1
    event = XEvent()
    msg = event.xclient
    msg.type = CLIENT_MESSAGE
    msg.display = display
    msg.window = window
    msg.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    msg.format = 32
    msg.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    msg.l[1] = 0  # CurrentTime
    ok = x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
