#!/usr/bin/env python3
"""wm_delete.py WINDOW: asks an X11 window to close, as a window manager's close button does.

Sends the client message WM_PROTOCOLS / WM_DELETE_WINDOW to WINDOW (decimal or 0x hex id) on
$DISPLAY. Without a window manager there is no other way to make a program close its window
the polite way (xdotool's windowclose destroys the window, windowkill kills the client).
"""
import ctypes
import ctypes.util
import sys


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def main():
    if len(sys.argv) != 2:
        print("usage: wm_delete.py WINDOW", file=sys.stderr)
        return 2
    window = int(sys.argv[1], 0)
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(None)
    if not display:
        print("wm_delete.py: cannot open the display", file=sys.stderr)
        return 1
    event = XEvent()
    msg = event.xclient
    msg.type = 33  # ClientMessage
    msg.display = display
    msg.window = window
    msg.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    msg.format = 32
    msg.l[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    msg.l[1] = 0  # CurrentTime
    ok = xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
