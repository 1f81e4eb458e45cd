# Prints the width and height of the cursor image the X server shows now (XFixes).
import ctypes
import ctypes.util


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.c_void_p), ("atom", ctypes.c_ulong),
                ("name", ctypes.c_char_p)]


x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xf = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
xf.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
xf.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    raise SystemExit("cannot open the display")
image = xf.XFixesGetCursorImage(d)
if not image:
    raise SystemExit("no cursor image")
print(image.contents.width, image.contents.height)
