#!/usr/bin/env python3
"""zc_wl_probe: launches one Wayland program on a running sway and measures, from outside, how fast
its first window appears and what it costs then.

    zc_wl_probe.py [--settle S] [--timeout S] -- PROGRAM [ARGS...]

It subscribes to sway's window events (IPC at $SWAYSOCK) before it starts the program; the map time
is CLOCK_MONOTONIC from just before the start to the "new" event of a window whose process is the
program (sway sends it when the window maps, at its first buffer). --settle seconds later (default
0.5) it reads VmRSS, VmHWM and Threads from /proc/PID/status, then ends the program (TERM, then
KILL). One line of key=value pairs goes to stdout; on failure error=REASON."""
import json, os, select, signal, socket, struct, subprocess, sys, time

MAGIC = b"i3-ipc"


def send(sock, kind, payload):
    data = payload.encode()
    sock.sendall(MAGIC + struct.pack("=II", len(data), kind) + data)


def recv(sock, deadline):
    buf = b""
    while len(buf) < 14:
        wait = deadline - time.monotonic()
        if wait <= 0 or not select.select([sock], [], [], wait)[0]:
            return None, None
        chunk = sock.recv(14 - len(buf))
        if not chunk:
            return None, None
        buf += chunk
    length, kind = struct.unpack("=II", buf[6:14])
    body = b""
    while len(body) < length:
        body += sock.recv(length - len(body))
    return kind, json.loads(body)


def status(pid):
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM", "Threads"):
                out[key] = int(value.split()[0])
    return out


def main():
    args = sys.argv[1:]
    settle, timeout = 0.5, 10.0
    while args and args[0] != "--":
        if args[0] == "--settle":
            settle = float(args[1])
        elif args[0] == "--timeout":
            timeout = float(args[1])
        args = args[2:]
    command = args[1:]
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(os.environ["SWAYSOCK"])
    send(sock, 2, '["window"]')
    recv(sock, time.monotonic() + 5)  # the subscription's answer
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    result = "error=timeout"
    try:
        deadline = start + timeout
        while True:
            kind, event = recv(sock, deadline)
            if event is None:
                break
            if event.get("change") == "new" and event.get("container", {}).get("pid") == child.pid:
                map_ms = (time.monotonic() - start) * 1000
                time.sleep(settle)
                s = status(child.pid)
                result = (f"map_ms={map_ms:.2f} rss_kb={s['VmRSS']} hwm_kb={s['VmHWM']} threads={s['Threads']}")
                break
            if child.poll() is not None:
                result = f"error=exited({child.returncode})"
                break
    finally:
        if child.poll() is None:
            os.killpg(child.pid, signal.SIGTERM)
            try:
                child.wait(2)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
    print(result)


main()
