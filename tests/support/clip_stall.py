#!/usr/bin/env python3
"""clip_stall.py MODE: owns the CLIPBOARD on $DISPLAY and never delivers its text, so a
requestor's transfer fails. MODE silent: a request gets no answer at all. MODE halfway: the
answer announces a transfer in pieces (INCR), the first piece follows, the rest never does.
MODE trickle: pieces of one byte, each 1.5 s after the requestor asked for it, without end.
MODE flood: pieces of 64 KiB, each as soon as it is asked for, without end. Every request,
TARGETS too, is answered so. Prints "owner" once it owns the clipboard, "asked TARGET" for every
request, "pieces N" every 100 pieces and "lost" when another client takes the clipboard; runs
until killed."""
import ctypes
import sys
import time

from xlib import c_int, c_long, x

mode = sys.argv[1] if len(sys.argv) > 1 else ""
if mode not in ("silent", "halfway", "trickle", "flood"):
    sys.exit("usage: clip_stall.py silent|halfway|trickle|flood")

d = x.XOpenDisplay(None)
if not d:
    sys.exit("clip_stall.py: cannot open the display")
atom = lambda n: x.XInternAtom(d, n.encode(), 0)
clipboard, incr = atom("CLIPBOARD"), atom("INCR")
win = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
x.XSetSelectionOwner(d, clipboard, win, 0)
if x.XGetSelectionOwner(d, clipboard) != win:
    sys.exit("clip_stall.py: could not take the clipboard")
print("owner", flush=True)

SELECTION_CLEAR, SELECTION_REQUEST, SELECTION_NOTIFY, PROPERTY_NOTIFY, PROPERTY_DELETE = 29, 30, 31, 28, 1
PROPERTY_CHANGE_MASK = 1 << 22
waiting = {}  # (requestor, property) -> pieces still to write after the next delete
due = []  # (time, requestor, property): trickled pieces to write
sent = 0
event = (c_long * 24)()
while True:
    for piece in [p for p in due if p[0] <= time.monotonic()]:
        due.remove(piece)
        x.XChangeProperty(d, piece[1], piece[2], atom("UTF8_STRING"), 8, 0, b"7", 1)
        x.XFlush(d)
    if not x.XPending(d):
        time.sleep(0.01)
        continue
    x.XNextEvent(d, event)
    kind = ctypes.cast(event, ctypes.POINTER(c_int))[0]
    if kind == SELECTION_CLEAR:
        print("lost", flush=True)
    elif kind == SELECTION_REQUEST:
        # owner, requestor, selection, target, property, time
        requestor, selection, target, prop, when = event[5], event[6], event[7], event[8], event[9]
        print("asked", x.XGetAtomName(d, target).decode(), flush=True)
        if mode == "silent":
            continue
        prop = prop or target
        x.XSelectInput(d, requestor, PROPERTY_CHANGE_MASK)
        size = (c_long * 1)(1 << 20)
        x.XChangeProperty(d, requestor, prop, incr, 32, 0, size, 1)
        waiting[(requestor, prop)] = 1
        notify = (c_long * 24)()
        ctypes.cast(notify, ctypes.POINTER(c_int))[0] = SELECTION_NOTIFY
        notify[4], notify[5], notify[6], notify[7], notify[8] = requestor, selection, target, prop, when
        x.XSendEvent(d, requestor, 0, 0, notify)
        x.XFlush(d)
    elif kind == PROPERTY_NOTIFY:
        # window, atom, time, state
        key = (event[4], event[5])
        if ctypes.cast(ctypes.byref(event, 7 * 8), ctypes.POINTER(c_int))[0] != PROPERTY_DELETE:
            continue
        if mode == "trickle" and key in waiting:
            due.append((time.monotonic() + 1.5, key[0], key[1]))
        elif mode == "flood" and key in waiting:
            piece = b"7" * 65536
            x.XChangeProperty(d, key[0], key[1], atom("UTF8_STRING"), 8, 0, piece, len(piece))
            x.XFlush(d)
            sent += 1
            if sent % 100 == 0:
                print("pieces", sent, flush=True)
        elif waiting.get(key):
            waiting[key] -= 1
            piece = b"7" * 4096
            x.XChangeProperty(d, key[0], key[1], atom("UTF8_STRING"), 8, 0, piece, len(piece))
            x.XFlush(d)
