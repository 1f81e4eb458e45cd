#!/usr/bin/env bash
# xcb_depth_test.sh PROBE OUTDIR: TXcbBackend (backend_probe, ZC_BACKEND=x11) on screens of other
# depths, each on a private Xvfb of its own, with a frame large enough for shared memory, and
# without that on a server that has none. 16-bit true colour is drawn through conversion: the
# probe's pure colours exactly, its grey as the nearest 16-bit one. An 8-bit PseudoColor screen is
# refused with one line that names the display, instead of black windows. Exits 77 (skip) without
# Xvfb.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"
hint='start the program on a desktop, or under a virtual X server (xvfb-run)'
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; skipping"; exit 77; }
done
trap stop_all EXIT

# Hex colour (RRGGBB) of screen pixel X Y ($1 $2), read from an xwd dump of the root through the
# visual's masks (ImageMagick misreads 16-bit screens); each channel scaled to 0-255.
screen_pixel() {
  xwd -root -silent | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
f = struct.unpack(">20I", d[:80])
size, order, bpp, bpl, masks, ncolors = f[0], f[7], f[11], f[12], f[14:17], f[19]
x, y = int(sys.argv[1]), int(sys.argv[2])
at = size + ncolors * 12 + y * bpl + x * (bpp // 8)
v = int.from_bytes(d[at:at + bpp // 8], "big" if order else "little")
def channel(m):
    bits = bin(m).count("1")
    return round(((v & m) >> ((m & -m).bit_length() - 1)) * 255 / ((1 << bits) - 1))
print("%02X%02X%02X" % tuple(channel(m) for m in masks))' "$1" "$2"
}
# Whether hex colour $1 is within $3 of hex colour $2 in every channel.
near() {
  local c=$1 want=$2 tol=$3 i v w
  for i in 0 2 4; do
    v=$((16#${c:i:2})) w=$((16#${want:i:2}))
    [ $((v - w)) -le "$tol" ] && [ $((w - v)) -le "$tol" ] || return 1
  done
}

# The probe on a true-colour server started with Xvfb arguments $3...: the face, the square
# and the popup, then a 640 x 480 gradient (through shared memory where the server has it),
# each channel within $2 of its value.
true_colour() {
  local name=$1 tol=$2 c; shift 2
  start_xvfb "$out/$name" "$@" || { fail "$name: no Xvfb"; return; }
  start_app "$probe" "$out/probe-$name"
  find_window "ZC Probe" >/dev/null || fail "$name: no window"
  wait_line "$out/probe-$name.out" '^ready' || fail "$name: no ready line"
  xdotool mousemove 900 700 key P
  wait_line "$out/probe-$name.out" '^presented square' || fail "$name: P not seen"
  c=$(screen_pixel 109 78)
  check_true "$name: the face is C0C0C0 or the nearest to it ($c)" near "$c" C0C0C0 "$tol"
  check_eq "$name: black square" 000000 "$(screen_pixel 129 98)"
  check_eq "$name: red popup" FF0000 "$(screen_pixel 440 320)"
  xdotool key L
  wait_line "$out/probe-$name.out" '^presented large' || fail "$name: L not seen"
  c=$(screen_pixel 104 73);  check_true "$name: large frame, top left ($c)" near "$c" 000040 "$tol"
  c=$(screen_pixel 743 552); check_true "$name: large frame, bottom right ($c)" near "$c" FFFF40 "$tol"
  c=$(screen_pixel 264 473); check_true "$name: large frame at 160,400 ($c)" near "$c" 3FD440 "$tol"
  c=$(screen_pixel 600 73);  check_true "$name: large frame at 496,0 ($c)" near "$c" C50040 "$tol"
  kill -TERM "$app_pid"
  wait_app_exit 5
  check_eq "$name: exit status" 0 "$exit_status"
  check_no_sanitizer_report "$out/probe-$name.err"
  stop_all
}

true_colour d24 0 24
true_colour d24-noshm 0 24 -extension MIT-SHM
true_colour d16 4 16

start_xvfb "$out/d8" 8 || exit 1
start_app "$probe" "$out/probe8"
wait_app_exit 5
check_eq "8 bits: refused" 2 "$exit_status"
check_eq "8 bits: one line naming the display and the reason" \
  "cannot draw on the X display \"$DISPLAY\": its screen is 8-bit PseudoColor; run the X server in true colour at a depth of 15 bits or more; $hint" \
  "$(cat "$out/probe8.err")"
exit $((failures > 0))
