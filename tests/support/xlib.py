"""xlib.py: libX11 through ctypes for the test helpers beside it, loaded once with the prototypes
they use, and the event structures they read and send. Event and reply buffers are passed as
pointers (ctypes.byref, arrays or string buffers)."""
import ctypes
import ctypes.util

c_int, c_uint, c_long, c_ulong, c_void_p, c_char_p = (
    ctypes.c_int, ctypes.c_uint, ctypes.c_long, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_char_p)
P = ctypes.POINTER

try:  # by its usual name first: find_library runs ldconfig, which costs as much as a round trip
    x = ctypes.CDLL("libX11.so.6")
except OSError:
    x = ctypes.CDLL(ctypes.util.find_library("X11"))

_PROTOTYPES = {
    "XOpenDisplay": (c_void_p, [c_char_p]),
    "XCloseDisplay": (c_int, [c_void_p]),
    "XDefaultRootWindow": (c_ulong, [c_void_p]),
    "XConnectionNumber": (c_int, [c_void_p]),
    "XCreateSimpleWindow": (c_ulong, [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_uint, c_ulong, c_ulong]),
    "XInternAtom": (c_ulong, [c_void_p, c_char_p, c_int]),
    "XGetAtomName": (c_char_p, [c_void_p, c_ulong]),
    "XSelectInput": (c_int, [c_void_p, c_ulong, c_long]),
    "XSendEvent": (c_int, [c_void_p, c_ulong, c_int, c_long, c_void_p]),
    "XNextEvent": (c_int, [c_void_p, c_void_p]),
    "XPending": (c_int, [c_void_p]),
    "XFlush": (c_int, [c_void_p]),
    "XSync": (c_int, [c_void_p, c_int]),
    "XSetSelectionOwner": (c_int, [c_void_p, c_ulong, c_ulong, c_ulong]),
    "XGetSelectionOwner": (c_ulong, [c_void_p, c_ulong]),
    "XConvertSelection": (c_int, [c_void_p, c_ulong, c_ulong, c_ulong, c_ulong, c_ulong]),
    "XChangeProperty": (c_int, [c_void_p, c_ulong, c_ulong, c_ulong, c_int, c_int, c_void_p, c_int]),
    "XGetWindowProperty": (c_int, [c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong, P(c_ulong),
                                   P(c_int), P(c_ulong), P(c_ulong), P(P(ctypes.c_ubyte))]),
    "XkbQueryExtension": (c_int, [c_void_p] + [P(c_int)] * 5),
    "XkbSelectEvents": (c_int, [c_void_p, c_uint, c_ulong, c_ulong]),
}
for _name, (_result, _args) in _PROTOTYPES.items():
    _function = getattr(x, _name)
    _function.restype, _function.argtypes = _result, _args

CLIENT_MESSAGE, DESTROY_NOTIFY = 33, 17


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", c_int),
        ("serial", c_ulong),
        ("send_event", c_int),
        ("display", c_void_p),
        ("window", c_ulong),
        ("message_type", c_ulong),
        ("format", c_int),
        ("l", c_long * 5),
    ]


class XDestroyWindowEvent(ctypes.Structure):
    _fields_ = [
        ("type", c_int),
        ("serial", c_ulong),
        ("send_event", c_int),
        ("display", c_void_p),
        ("event", c_ulong),
        ("window", c_ulong),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", c_int), ("xclient", XClientMessageEvent), ("xdestroywindow", XDestroyWindowEvent),
                ("pad", c_long * 24)]
