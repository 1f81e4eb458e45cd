#!/usr/bin/env bash
# xcb_depth_test.sh PROBE OUTDIR: TXcbBackend (xcb_probe) on screens of other depths, each on a
# private Xvfb of its own. 16-bit true colour is drawn through conversion: the probe's pure
# colours exactly, its grey as the nearest 16-bit one. An 8-bit PseudoColor screen is refused
# with one line that names the display, instead of black windows. Exits 77 (skip) without Xvfb.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"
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
# Whether hex colour $1 (RRGGBB) is within $3 of grey level $2 in every channel.
near_grey() {
  local c=$1 level=$2 tol=$3 v
  for v in $((16#${c:0:2})) $((16#${c:2:2})) $((16#${c:4:2})); do
    [ $((v - level)) -le "$tol" ] && [ $((level - v)) -le "$tol" ] || return 1
  done
}

start_xvfb "$out/d16" 16 || exit 1
start_app "$probe" "$out/probe16"
main=$(find_window "ZC Probe") || { fail "no window at depth 16"; cat "$out/probe16.err" >&2; }
wait_line "$out/probe16.out" '^ready' || fail "no ready line at depth 16"
xdotool mousemove 600 600 key P
wait_line "$out/probe16.out" '^presented square' || fail "P not seen at depth 16"
face=$(screen_pixel 109 78)
check_true "16 bits: the face is the nearest grey to C0C0C0 ($face)" near_grey "$face" 192 4
check_eq "16 bits: black square" 000000 "$(screen_pixel 129 98)"
check_eq "16 bits: red popup" FF0000 "$(screen_pixel 440 320)"
kill -TERM "$app_pid"
wait_app_exit 5
check_eq "16 bits: exit status" 0 "$exit_status"
stop_all

start_xvfb "$out/d8" 8 || exit 1
start_app "$probe" "$out/probe8"
wait_app_exit 5
check_eq "8 bits: refused" 2 "$exit_status"
check_eq "8 bits: one line naming the display and the reason" \
  "cannot draw on the X display \"$DISPLAY\": its screen is 8-bit PseudoColor; run the X server in true colour at a depth of 15 bits or more" \
  "$(cat "$out/probe8.err")"
exit $((failures > 0))
