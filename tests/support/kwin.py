#!/usr/bin/python3
# kwin.py COMMAND...: asks a KWin compositor, on the session bus it was given, what the Wayland
# tests need of it (Debian's python3, for its gi module):
#   ready                   exits 0 once KWin serves its screenshot interface
#   shot [X Y W H]          writes a PNG picture of the active window's client area without its
#                           frame, or of the area X Y W H of logical pixels, on its output, at the
#                           output's own resolution (272 logical pixels at scale 1.5 are 408
#                           there); through org.kde.KWin.ScreenShot2, open to any client under
#                           KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
#   close                   closes the active window as the compositor's close button does, with
#                           a KWin script
import os
import struct
import sys
import tempfile
import threading
import zlib

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(path, interface, method, args, reply, fds=None):
    result, _ = bus.call_with_unix_fd_list_sync("org.kde.KWin", path, interface, method, args,
                                                GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 10000, fds, None)
    return result.unpack()


def ready(_):
    owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", ("org.kde.KWin.ScreenShot2",)), GLib.VariantType("(b)"),
                          Gio.DBusCallFlags.NONE, 2000, None)
    sys.exit(0 if owned.unpack()[0] else 1)


def close(_):
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as f:
        f.write("workspace.activeClient.closeWindow();\n")
    try:
        os.chmod(f.name, 0o644)
        call("/Scripting", "org.kde.kwin.Scripting", "loadScript", GLib.Variant("(ss)", (f.name, "zc-close")), "(i)")
        call("/Scripting", "org.kde.kwin.Scripting", "start", None, "()")
        call("/Scripting", "org.kde.kwin.Scripting", "unloadScript", GLib.Variant("(s)", ("zc-close",)), "(b)")
    finally:
        os.unlink(f.name)


def png(width, height, rgb_rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with os.fdopen(sys.stdout.fileno(), "wb", closefd=False) as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rgb_rows), 1)) + chunk(b"IEND", b""))


def shot(args):
    r, w = os.pipe()
    fds = Gio.UnixFDList.new()
    index = fds.append(w)
    os.close(w)
    chunks = []

    def drain():
        # KWin writes the picture while the call is open: read it as it comes, or a picture larger
        # than the pipe holds would never end.
        while True:
            c = os.read(r, 1 << 20)
            if not c:
                break
            chunks.append(c)

    reader = threading.Thread(target=drain)
    reader.start()
    options = {"native-resolution": GLib.Variant("b", True)}
    try:
        if len(args) == 4:
            x, y, width, height = (int(v) for v in args)
            meta = call("/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                        GLib.Variant("(iiuua{sv}h)", (x, y, width, height, options, index)), "(a{sv})", fds)[0]
        else:
            options["include-decoration"] = GLib.Variant("b", False)
            options["include-cursor"] = GLib.Variant("b", False)
            meta = call("/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureActiveWindow",
                        GLib.Variant("(a{sv}h)", (options, index)), "(a{sv})", fds)[0]
    finally:
        fds = None  # the last copy of the pipe's write end: the reader then sees its end
        reader.join()
    data = b"".join(chunks)
    width, height, stride = meta["width"], meta["height"], meta["stride"]
    # QImage's 32-bit formats (RGB32, ARGB32, its premultiplied form): B G R A in memory; windows
    # are opaque, so premultiplying changed nothing.
    if meta.get("type") != "raw" or meta.get("format") not in (4, 5, 6) or len(data) < stride * height:
        sys.exit(f"kwin.py: unexpected picture {meta} of {len(data)} bytes")
    rows = bytearray()
    for row in range(height):
        line = data[row * stride:row * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows += b"\0" + rgb
    png(width, height, rows)


{"ready": ready, "shot": shot, "close": close}[sys.argv[1]](sys.argv[2:])
