#!/usr/bin/env python3
"""wm_ping.py WINDOW [ROUNDS] [SECONDS]: proves that the program owning WINDOW has handled what
was sent to it before, by round trips through the program itself.

Each round sends the client message WM_PROTOCOLS / _NET_WM_PING to WINDOW (decimal or 0x hex id)
on $DISPLAY, as a window manager does, and waits until the program sends it back to the root
window. An answer means the program has read every event queued for it before the ping; the
next ping is read only once those have been handled and the program looked for more, and the
one after that once it has painted and presented what they changed (a program answers pings from
its event loop, and its pictures and the answer travel over one connection in order). ROUNDS
defaults to 3. Exits 1 when an answer takes more than SECONDS (default 30) or the window is gone
(a program that ended or crashed fails at once).
"""
import ctypes
import os
import select
import sys
import time

from xlib import CLIENT_MESSAGE, DESTROY_NOTIFY, XEvent, c_int, c_ulong, c_void_p, x


class XErrorEvent(ctypes.Structure):
    _fields_ = [
        ("type", c_int),
        ("display", c_void_p),
        ("resourceid", c_ulong),
        ("serial", c_ulong),
        ("error_code", ctypes.c_ubyte),
        ("request_code", ctypes.c_ubyte),
        ("minor_code", ctypes.c_ubyte),
    ]


SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, ctypes.POINTER(XErrorEvent))
errors = []


@ERROR_HANDLER
def on_error(_display, event):
    # Xlib's own handler would end the process; a window that has gone is reported instead.
    errors.append(event.contents.error_code)
    return 0


def main():
    if not 2 <= len(sys.argv) <= 4:
        print("usage: wm_ping.py WINDOW [ROUNDS] [SECONDS]", file=sys.stderr)
        return 2
    window = int(sys.argv[1], 0)
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    limit = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0

    x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    x.XSetErrorHandler.restype = c_void_p

    display = x.XOpenDisplay(None)
    if not display:
        print("wm_ping.py: cannot open the display", file=sys.stderr)
        return 1
    x.XSetErrorHandler(on_error)
    root = x.XDefaultRootWindow(display)
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = x.XInternAtom(display, b"_NET_WM_PING", 0)
    # The answers are sent to the root window for its substructure's listeners, who also hear of
    # a top-level window destroyed.
    x.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    fd = x.XConnectionNumber(display)
    # A stamp of our own in the timestamp field tells our answers from anyone else's.
    stamp = (os.getpid() << 8) & 0x7FFFFF00
    event = XEvent()
    for n in range(1, rounds + 1):
        msg = XEvent()
        msg.xclient.type = CLIENT_MESSAGE
        msg.xclient.window = window
        msg.xclient.message_type = protocols
        msg.xclient.format = 32
        msg.xclient.l[0] = ping
        msg.xclient.l[1] = stamp + n
        msg.xclient.l[2] = window
        x.XSendEvent(display, window, 0, 0, ctypes.byref(msg))
        x.XSync(display, 0)
        if errors:
            print(f"wm_ping.py: window {window:#x} is gone", file=sys.stderr)
            return 1
        deadline = time.monotonic() + limit
        answered = False
        while not answered:
            while not answered and x.XPending(display):
                x.XNextEvent(display, ctypes.byref(event))
                if event.type == DESTROY_NOTIFY and event.xdestroywindow.window == window:
                    print(f"wm_ping.py: window {window:#x} was destroyed", file=sys.stderr)
                    return 1
                m = event.xclient
                answered = (event.type == CLIENT_MESSAGE and m.window == root and m.message_type == protocols
                            and m.l[0] == ping and m.l[1] == stamp + n)
            if answered:
                break
            left = deadline - time.monotonic()
            if left <= 0:
                print(f"wm_ping.py: no answer from window {window:#x} in {limit:g} s (round {n})",
                      file=sys.stderr)
                return 1
            select.select([fd], [], [], left)
    return 0


if __name__ == "__main__":
    sys.exit(main())
