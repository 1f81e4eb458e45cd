#!/usr/bin/env bash
# pace_test.sh PROGRAM OUTDIR: the calculator of ZelCalcDemo at a person's pace, under a private
# Xvfb with xdotool, on the backend ZC_BACKEND names. Four clicks on "1" 250 ms apart (each pair a
# double click) show 1111, as four typed 1s do; a key pressed alone shows sunken during its pause,
# and the program answers the window manager's ping meanwhile; 1234567890 typed 20 ms apart and
# Enter Enter close the calculator soon after the last key, with every digit in the edit. Ends by
# closing the main window: exit 0 without a sanitizer report. Exits 77 (skip) when the X tools are
# missing.
set -u
program=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/../support/x11.sh"
for tool in Xvfb xdotool xwininfo import convert compare python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; skipping"; exit 77; }
done
trap stop_all EXIT
trap 'exit 130' INT TERM
start_xvfb "$out" || exit 1
start_app "$program" "$out/demo"

# The main window's client area is centred on the screen; edits 2 and 3 are 100 x 21 with a
# 2-pixel border at these client positions.
MX=376 MY=319
EX=(0 24 136 24 136) EY=(0 53 52 91 92)
# The calculator's keys used here, in its client coordinates (all 30 x 20).
L1=(6 100) L5=(37 78)

main=$(find_window ZelCalcDemo) || { fail "the main window did not appear"; cat "$out/demo.err" >&2; exit 1; }
xdotool mousemove $((MX + 136)) $((MY + 20))   # over the hint line
app_sync "$main" || fail "the program did not answer a ping"
xdotool key Tab   # to the second edit
xdotool key F4
calc=$(find_window ZelCalcFrm) || { fail "F4 did not open the calculator"; exit 1; }
read -r cx cy _ _ < <(geometry "$calc")
display=(121 11 $((cx + 7)) $((cy + 21)))   # W H X Y of the main display on the screen

# The main display now, saved as $1 once it no longer changes.
display_shot() { stable_shot "$1" "${display[@]}" || fail "the calculator's display kept changing"; }
# Whether the main display looks as picture $1.
display_is() {
  screenshot "$out/display-now.png" "${display[@]}"
  [ "$(pixel_diff "$1" "$out/display-now.png")" = 0 ]
}
# Presses key $1 and waits until the display differs from what it showed.
key_shown() {
  display_shot "$out/display-before.png"
  xdotool key "$1"
  wait_region_differs "$out/display-before.png" "${display[@]}" || fail "key $1 did not change the display"
}
# Whether the key at client position $1 $2 of the calculator shows sunken (shadow at its top-left,
# highlight at its bottom-right) or raised ($3).
key_looks() {
  screenshot "$out/key.png" 30 20 $((cx + $1)) $((cy + $2))
  local tl br
  tl=$(pixel "$out/key.png" 1 1) br=$(pixel "$out/key.png" 28 18)
  case "$3" in
  sunken) [ "$tl" = 808080 ] && [ "$br" = FFFFFF ] ;;
  raised) [ "$tl" = FFFFFF ] && [ "$br" = 808080 ] ;;
  esac
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# ---- Four 1s typed one at a time: the picture the clicks must give.
app_sync "$calc" || fail "the calculator did not answer a ping"
for _ in 1 2 3 4; do key_shown 1; done
display_shot "$out/typed-1111.png"
key_shown Home   # C: back to 0

# ---- Four clicks on "1", 250 ms apart: two double clicks, and every press counts.
xdotool mousemove $((cx + L1[0] + 15)) $((cy + L1[1] + 10)) click --repeat 4 --delay 250 1
if wait_until 5 display_is "$out/typed-1111.png"; then
  echo "ok: four clicks 250 ms apart show 1111"
else
  fail "four clicks 250 ms apart do not show 1111 (see display-now.png)"
fi
xdotool mousemove $((MX + 136)) $((MY + 20))   # off the keys again
key_shown Home

# ---- A key alone: sunken during its pause, the window manager's ping answered meanwhile, raised
# afterwards. Pictures are taken as fast as they can be, a few in the 300 ms; up to three presses,
# so that a slow machine that misses the moment once does not fail: one picture of the key sunken,
# and one ping answered while it still is, show it.
sunken=0 answered=0
for try in 1 2 3; do
  xdotool key 5
  if wait_until 1 key_looks "${L5[@]}" sunken; then
    sunken=1
    cp "$out/key.png" "$out/key5-sunken.png"
    python3 -S "$x11_support_dir/wm_ping.py" "$calc" 1 5 && key_looks "${L5[@]}" sunken && answered=1
  fi
  wait_until 2 key_looks "${L5[@]}" raised || fail "key 5 did not rise again (press $try)"
  [ "$answered" = 1 ] && break
done
check_eq "a picture during the pause shows the key sunken" 1 "$sunken"
check_eq "the ping answered while the key is sunken" 1 "$answered"
key_shown Home

# ---- Typed fast: 20 ms apart, then Enter Enter. The calculator closes about 300 ms (the last
# key's own pause) after the last key; 1.5 s is the failure limit, far above that on a slow
# machine and far below the 3.3 s the keys took when each held the next back.
xdotool key --delay 20 1 2 3 4 5 6 7 8 9 0 Return Return
sent=$(now_ms)
unmapped() { ! mapped "$1"; }
wait_until 5 unmapped "$calc" || fail "the calculator did not close"
took=$(( $(now_ms) - sent ))
echo "the calculator closed ${took} ms after the last key"
check_true "closed within 1.5 s of the last key (${took} ms)" [ "$took" -le 1500 ]

# Every digit arrived: the second edit looks as the same number typed into the third and left.
xdotool key Tab
app_sync "$main" || fail "the program did not answer a ping"
xdotool type --delay 30 1234567890
xdotool key Tab   # to the memo: both edits are left
app_sync "$main" || fail "the program did not answer a ping"
stable_shot "$out/result.png" 272 149 "$MX" "$MY" || fail "the main window kept changing"
crop "$out/edit2.png" "$out/result.png" 70 15 $((EX[2] + 4)) $((EY[2] + 2))
crop "$out/edit3.png" "$out/result.png" 70 15 $((EX[3] + 4)) $((EY[3] + 2))
check_true "the second edit shows a number ($(ink "$out/edit2.png") ink pixels)" [ "$(ink "$out/edit2.png")" -gt 40 ]
check_eq "and looks as 1234567890 typed and left" 0 "$(pixel_diff "$out/edit2.png" "$out/edit3.png")"

close_window "$main"
wait_app_exit 10
check_eq "exit status after closing the main window" 0 "$exit_status"
check_no_sanitizer_report "$out/demo.err"
exit $((failures > 0))
