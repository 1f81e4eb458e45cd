#!/usr/bin/env python3
"""bell_watch.py: prints "watching" once it listens, then "bell" for every bell any client rings
on $DISPLAY (the keyboard extension's bell notification); runs until killed."""
import ctypes
import sys
import time

from xlib import c_int, x

XKB_USE_CORE_KBD, XKB_BELL_NOTIFY, XKB_BELL_NOTIFY_MASK = 0x100, 8, 1 << 8
d = x.XOpenDisplay(None)
if not d:
    sys.exit("bell_watch.py: cannot open the display")
opcode, event_base, error_base = c_int(), c_int(), c_int()
major, minor = c_int(1), c_int(0)
if not x.XkbQueryExtension(d, ctypes.byref(opcode), ctypes.byref(event_base), ctypes.byref(error_base),
                           ctypes.byref(major), ctypes.byref(minor)):
    sys.exit("bell_watch.py: the X server has no keyboard extension")
x.XkbSelectEvents(d, XKB_USE_CORE_KBD, XKB_BELL_NOTIFY_MASK, XKB_BELL_NOTIFY_MASK)
x.XSync(d, 0)
print("watching", flush=True)
event = (ctypes.c_long * 24)()
while True:
    if not x.XPending(d):
        time.sleep(0.01)
        continue
    x.XNextEvent(d, event)
    # An XKB event: type, serial, send_event, display, time, then the kind (xkb_type).
    base = ctypes.cast(event, ctypes.POINTER(c_int))
    if base[0] == event_base.value and ctypes.cast(ctypes.byref(event, 40), ctypes.POINTER(c_int))[0] == XKB_BELL_NOTIFY:
        print("bell", flush=True)
