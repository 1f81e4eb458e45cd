#!/usr/bin/env python3
"""forge.py KIND WINDOW [ARGS]: sends WINDOW (decimal or 0x hex id) on $DISPLAY one event that
another client makes up, as a hostile or confused client could (XSendEvent: the server marks it
synthetic). KIND:
  configure W H   a ConfigureNotify claiming the window is W x H at 0,0
  destroy         a DestroyNotify claiming the window was destroyed
  key0            a KeyPress of keycode 0, which no keyboard has
  xdndenter       an XdndEnter (a drag entering) offering a type atom that does not exist
Exits 0 once the server has taken the event."""
import ctypes
import sys

from xlib import CLIENT_MESSAGE, DESTROY_NOTIFY, XEvent, c_int, c_long, c_uint, c_ulong, c_void_p, x

KEY_PRESS, CONFIGURE_NOTIFY = 2, 22
KEY_PRESS_MASK, STRUCTURE_NOTIFY_MASK = 1 << 0, 1 << 17


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("root", c_ulong), ("subwindow", c_ulong), ("time", c_ulong),
                ("x", c_int), ("y", c_int), ("x_root", c_int), ("y_root", c_int), ("state", c_uint),
                ("keycode", c_uint), ("same_screen", c_int)]


class XConfigureEvent(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("event", c_ulong), ("window", c_ulong), ("x", c_int), ("y", c_int), ("width", c_int),
                ("height", c_int), ("border_width", c_int), ("above", c_ulong), ("override_redirect", c_int)]


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    kind, window = sys.argv[1], int(sys.argv[2], 0)
    d = x.XOpenDisplay(None)
    if not d:
        print("forge.py: cannot open the display", file=sys.stderr)
        return 1
    buf = (c_long * 24)()
    mask = STRUCTURE_NOTIFY_MASK
    if kind == "configure":
        e = ctypes.cast(buf, ctypes.POINTER(XConfigureEvent))[0]
        e.type, e.event, e.window = CONFIGURE_NOTIFY, window, window
        e.width, e.height = int(sys.argv[3]), int(sys.argv[4])
    elif kind == "destroy":
        e = ctypes.cast(buf, ctypes.POINTER(XEvent))[0].xdestroywindow
        e.type, e.event, e.window = DESTROY_NOTIFY, window, window
    elif kind == "key0":
        e = ctypes.cast(buf, ctypes.POINTER(XKeyEvent))[0]
        e.type, e.window, e.root, e.keycode, e.same_screen = KEY_PRESS, window, x.XDefaultRootWindow(d), 0, 1
        mask = KEY_PRESS_MASK
    elif kind == "xdndenter":
        e = ctypes.cast(buf, ctypes.POINTER(XEvent))[0].xclient
        e.type, e.window, e.format = CLIENT_MESSAGE, window, 32
        e.message_type = x.XInternAtom(d, b"XdndEnter", 0)
        e.l[0] = x.XDefaultRootWindow(d)  # the drag's source window
        e.l[1] = 5 << 24                  # protocol version 5, at most three types, given here
        e.l[2] = 0x3FFFFFF0               # no atom has this number
        mask = 0
    else:
        print(__doc__, file=sys.stderr)
        return 2
    ok = x.XSendEvent(d, window, 0, mask, buf)
    x.XSync(d, 0)
    x.XCloseDisplay(d)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
