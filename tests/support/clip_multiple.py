#!/usr/bin/env python3
"""clip_multiple.py [--type ATOM] TARGET...: asks the CLIPBOARD's owner on $DISPLAY for several
targets at once (MULTIPLE) and prints, per target, the target, its property's type and hex bytes,
or "refused". The pairs go in a property of type ATOM_PAIR, as the ICCCM says, or of the type
given (some requestors use ATOM)."""
import ctypes
import sys
import time

from xlib import c_int, c_long, c_ulong, x

d = x.XOpenDisplay(None)
if not d:
    sys.exit("clip_multiple.py: cannot open the display")
atom = lambda n: x.XInternAtom(d, n.encode(), 0)
win = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
args = sys.argv[1:]
pair_type = "ATOM_PAIR"
if args[:1] == ["--type"]:
    pair_type, args = args[1], args[2:]
targets = args
pairs = []
for i, t in enumerate(targets):
    pairs += [atom(t), atom("ZC_MULTI_%d" % i)]
data = (c_long * len(pairs))(*pairs)  # Xlib passes format-32 items as longs
x.XChangeProperty(d, win, atom("ZC_MULTI"), atom(pair_type), 32, 0, data, len(pairs))
x.XConvertSelection(d, atom("CLIPBOARD"), atom("MULTIPLE"), atom("ZC_MULTI"), win, 0)
event = (c_long * 24)()
deadline = time.time() + 5
while True:
    if time.time() > deadline:
        sys.exit("clip_multiple.py: no answer")
    if not x.XPending(d):
        time.sleep(0.01)
        continue
    x.XNextEvent(d, event)
    if ctypes.cast(event, ctypes.POINTER(c_int))[0] == 31:  # SelectionNotify
        break

def read(prop):
    t, f, n, after = c_ulong(), c_int(), c_ulong(), c_ulong()
    p = ctypes.POINTER(ctypes.c_ubyte)()
    x.XGetWindowProperty(d, win, prop, 0, 1 << 20, 0, 0, ctypes.byref(t), ctypes.byref(f), ctypes.byref(n),
                         ctypes.byref(after), ctypes.byref(p))
    size = n.value * (ctypes.sizeof(c_long) if f.value == 32 else f.value // 8)
    return t.value, f.value, bytes(p[:size]) if p else b""

t, f, raw = read(atom("ZC_MULTI"))
result = [c_long.from_buffer_copy(raw, i * 8).value for i in range(len(raw) // 8)]
for i, tgt in enumerate(targets):
    prop = result[2 * i + 1] if 2 * i + 1 < len(result) else 0
    if not prop:
        print(tgt, "refused")
        continue
    pt, pf, bytes_ = read(prop)
    print(tgt, x.XGetAtomName(d, pt).decode(), bytes_.hex())
