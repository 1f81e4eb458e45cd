#!/usr/bin/env bash
# wayland_fractional_test.sh PROGRAM OUTDIR: ZelCalcDemo on its native Wayland backend on a
# private headless KWin at scale 1.5, a compositor that offers fractional scales
# (wp_fractional_scale_v1 with wp_viewporter). The program's own protocol log (WAYLAND_DEBUG) is
# the witness of how it draws: it binds both, draws its windows at scale 2 (buffers of twice the
# logical size, no buffer scale), and gives each a viewport of its logical size, which the
# compositor scales to 1.5 (its pictures of the window are 1.5 times the logical size). Then the
# road (F4, 12*3 Enter Enter gives 36.00) through KWin's fake input, and the close as the
# compositor does it: the program must exit 0 without any sanitizer report.
set -u
program=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/wayland.sh"
. "$(dirname "$0")/../support/kwin.sh"
for tool in kwin_wayland dbus-daemon readelf setpriv convert compare /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; run scripts/install-deps"; exit 1; }
done
trap stop_kwin EXIT
trap 'exit 130' INT TERM

start_kwin 1.5 "$out" || exit 1
kwin_shot "$out/empty.png" 1024 768 0 0 >/dev/null || { fail "no picture of the screen"; exit 1; }
ZC_BACKEND=wayland WAYLAND_DEBUG=1 start_app "$program" "$out/demo"
log=$out/demo.err

# ---- How it draws, from its protocol log.
# The main window's surface: the first that gets a viewport.
wait_line_for() { wait_until "${2:-10}" grep -qE "$1" "$log"; }
wait_line_for 'get_viewport\(new id wp_viewport@[0-9]+, wl_surface@[0-9]+\)' || {
  fail "no viewport for the main window"
  grep -E "wp_|set_buffer_scale|Sanitizer" "$log" | head -20 >&2
  exit 1
}
read -r VP SURF < <(grep -oE 'get_viewport\(new id wp_viewport@[0-9]+, wl_surface@[0-9]+\)' "$log" | head -n1 |
                    sed -E 's/.*wp_viewport@([0-9]+), wl_surface@([0-9]+).*/\1 \2/')
check_true "binds wp_fractional_scale_manager_v1" grep -qE 'bind\([0-9]+, "wp_fractional_scale_manager_v1"' "$log"
check_true "binds wp_viewporter" grep -qE 'bind\([0-9]+, "wp_viewporter"' "$log"
check_true "asks for the main window's fractional scale" \
  grep -qE "get_fractional_scale\(new id wp_fractional_scale_v1@[0-9]+, wl_surface@$SURF\)" "$log"
wait_line_for "wl_surface@$SURF\.attach\(wl_buffer" || fail "the main window got no buffer"
check_true "the compositor prefers 1.5 (180/120)" grep -qE 'wp_fractional_scale_v1@[0-9]+\.preferred_scale\(180\)' "$log"
check_true "main window drawn at 2: a 544 x 298 buffer" grep -qE 'create_buffer\(new id wl_buffer@[0-9]+, 0, 544, 298, 2176, 1\)' "$log"
check_true "its viewport: the logical 272 x 149" grep -qE "wp_viewport@$VP\.set_destination\(272, 149\)" "$log"
check_eq "no buffer scale on the window (the viewport scales)" "" "$(grep -E "wl_surface@$SURF\.set_buffer_scale" "$log")"

# ---- What the compositor shows: the window at 1.5, drawn.
wait_line_for 'wl_keyboard@[0-9]+\.enter\(' || fail "the main window never got the keyboard"
# Once KWin shows its first frame: the hint line's blue text, scaled down from the 2x buffer.
blue() { count_pixels "$1" 'b > 150 && r < 100 && g < 100'; }
main_drawn() { main_size=$(kwin_shot "$out/main.png") && [ "$(blue "$out/main.png")" -gt 100 ]; }
wait_until 10 main_drawn || fail "the window is not drawn (no blue hint in its picture)"
check_eq "the window on the output: 272 x 149 logical pixels at 1.5" "408 224" "$main_size"
# Where it is: what differs from the empty screen (in output pixels).
kwin_shot "$out/screen.png" 1024 768 0 0 >/dev/null
read -r _ _ MX MY < <(diff_box "$out/empty.png" "$out/screen.png")

# ---- The road: F4 on the second edit, 12*3 Enter Enter; the result is 36.00.
kwin_keys Tab F4
wait_line_for 'get_popup\(new id xdg_popup@' || { fail "F4 opened no calculator"; exit 1; }
# The calculator's surface: the one under the popup's xdg_surface.
XS=$(grep -oE 'xdg_surface@[0-9]+\.get_popup' "$log" | head -n1 | sed -E 's/xdg_surface@([0-9]+).*/\1/')
CALC=$(grep -oE "get_xdg_surface\(new id xdg_surface@$XS, wl_surface@[0-9]+\)" "$log" | head -n1 |
       sed -E 's/.*wl_surface@([0-9]+).*/\1/')
calc_presents() { grep -cE "wl_surface@$CALC\.attach\(wl_buffer" "$log"; }
presented_since() { [ "$(calc_presents)" -gt "$1" ]; }
wait_until 10 presented_since 0 || fail "the calculator was not drawn"
check_true "calculator drawn at 2: a 268 x 338 buffer" \
  grep -qE 'create_buffer\(new id wl_buffer@[0-9]+, 0, 268, 338, 1072, 1\)' "$log"
check_true "its viewport: the logical 134 x 169" grep -qE 'set_destination\(134, 169\)' "$log"
kwin_shot "$out/calc-screen.png" 1024 768 0 0 >/dev/null
# On the output, below the second edit (output pixels; the window sits at half a logical pixel
# where KWin centres it): 134 x 169 logical pixels at 1.5, its left edge 10 logical pixels into
# the region (the right edge 3 right of the edit's), its top at the region's.
RX=$(( MX + 142 )) RY=$(( MY + 111 ))   # logical 95, 74 in the window
crop "$out/calc-before.png" "$out/screen.png" 231 269 $RX $RY
crop "$out/calc-region.png" "$out/calc-screen.png" 231 269 $RX $RY
check_eq "calculator's pixels: 201 x 253 under the second edit, 16 output pixels into the region" \
  "201 253 16 0" "$(diff_box "$out/calc-before.png" "$out/calc-region.png")"
# Each key once the calculator has presented what the one before did.
for key in 1 2 '*' 3 Return; do
  n=$(calc_presents)
  kwin_keys "$key"
  wait_until 10 presented_since "$n" || fail "the calculator did not present after key $key"
done
popups_gone() { grep -qE 'xdg_popup@[0-9]+\.destroy\(' "$log"; }
kwin_keys Return   # Ok
wait_until 10 popups_gone || fail "the calculator did not close after Ok"
# The result against 36 typed into the same edit: first something else (7), so that the pictures
# compared come from the keys; the second edit's text at a place exact at 1.5 (even logical
# coordinates), in the window's client area.
e2() { crop "$2" "$1" 105 22 210 81; }   # 70 x 15 logical at 140,54
shot_e2() { kwin_shot "$out/win.png" >/dev/null && e2 "$out/win.png" "$1"; }
kwin_keys Tab
wait_until 10 shot_e2 "$out/result.png"
check_true "the second edit shows a result" [ "$(ink "$out/result.png")" -gt 100 ]
differs_from() { shot_e2 "$out/now.png" && [ "$(pixel_diff "$1" "$out/now.png")" != 0 ]; }
same_as() { shot_e2 "$out/now.png" && [ "$(pixel_diff "$1" "$out/now.png")" = 0 ]; }
kwin_keys shift+Tab 7 Tab
wait_until 10 differs_from "$out/result.png" || fail "typing 7 into the second edit changed nothing"
kwin_keys shift+Tab 3 6 Tab
wait_until 10 same_as "$out/result.png" || fail "the result does not look like 36 typed and left (36.00)"
[ "$failures" -eq 0 ] && echo "ok: result looks like 36 typed and left (36.00)"

# ---- The compositor's close.
kwin_close
wait_app_exit 10
check_eq "exit status after the close" 0 "$exit_status"
check_no_sanitizer_report "$log"
check_eq "nothing on stderr but the protocol log" "" "$(grep -vE '^\[ *[0-9]+\.[0-9]+\] |Sanitizer|^==' "$log")"
exit $((failures > 0))
