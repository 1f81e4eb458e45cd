#!/usr/bin/env python3
# hangup_server.py FIRST_NUMBER READY_FILE: a stand-in X server on the abstract socket of the
# first display number from FIRST_NUMBER that no other server holds. It answers each connection's
# setup with a valid one-screen reply and then hangs up, as a server does that dies or resets
# just after a client connected. Once it listens it writes the number it took into READY_FILE.
import os
import socket
import struct
import sys

def setup_reply():
    vendor = b"hangup"
    vendor += b"\0" * (-len(vendor) % 4)
    formats = struct.pack("<BBB5x", 24, 32, 32)
    visual = struct.pack("<IBBHIII4x", 0x21, 4, 8, 256, 0xFF0000, 0x00FF00, 0x0000FF)  # TrueColor
    depth = struct.pack("<BxH4x", 24, 1) + visual
    screen = struct.pack("<IIIIIHHHHHHIBBBB", 0x100, 0x20, 0xFFFFFF, 0, 0, 1024, 768, 270, 203,
                         1, 1, 0x21, 0, 0, 24, 1) + depth
    fixed = struct.pack("<IIIIHHBBBBBBBB4x", 0, 0x200000, 0x1FFFFF, 256, len(b"hangup"), 65535,
                        1, 1, 0, 0, 32, 32, 8, 255)
    body = fixed + vendor + formats + screen
    return struct.pack("<BxHHH", 1, 11, 0, len(body) // 4) + body

listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
number = int(sys.argv[1])
while True:
    try:
        listener.bind("\0/tmp/.X11-unix/X%d" % number)
        break
    except OSError:  # held by a server, or by this test running in another tree
        number += 1
listener.listen(8)
with open(sys.argv[2] + ".part", "w") as ready:
    ready.write("%d\n" % number)
os.rename(sys.argv[2] + ".part", sys.argv[2])
reply = setup_reply()
while True:
    conn, _ = listener.accept()
    head = conn.recv(12)
    if len(head) == 12:
        name_len, data_len = struct.unpack("<HH", head[6:10])
        want = (name_len + 3) // 4 * 4 + (data_len + 3) // 4 * 4
        while want > 0:
            got = conn.recv(want)
            if not got:
                break
            want -= len(got)
        # Reading shut first: on a local socket the client's next write then fails at once (EPIPE),
        # however quickly it follows the reply.
        conn.shutdown(socket.SHUT_RD)
        conn.sendall(reply)
    conn.close()
