#!/usr/bin/env bash
# probe_test.sh PROBE OUTDIR: real X11 input and presenting through the backend ZC_BACKEND names
# (backend_probe): every backend must pass it unchanged.
# Run under tests/support/xvfb-run.sh.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"

env -u ZC_SCALE "$probe" >"$out/probe.out" 2>"$out/probe.err" &
pid=$!
trap 'kill -KILL $pid 2>/dev/null' EXIT
main=$(find_window "ZC Probe")
popup=$(find_window "ZC Popup")
[ -n "$main" ] && [ -n "$popup" ] || { fail "windows did not appear"; cat "$out/probe.err" >&2; exit 1; }
wait_line "$out/probe.out" '^ready' || fail "no ready line"

# Placement: a framed window's client area sits inside its frame and caption; a borderless one
# exactly at its position. No helper threads.
check_eq "probe geometry" "104 73 200 100" "$(geometry "$main")"
check_eq "popup geometry" "400 300 80 40" "$(geometry "$popup")"
check_eq "ready line" "ready main=104,73 popup=400,300 screen=1024x768 scale=1 threads=1" "$(grep '^ready' "$out/probe.out")"
check_eq "popup transient for the probe" "$(printf 'window id # 0x%x' "$main")" \
  "$(xprop -id "$popup" WM_TRANSIENT_FOR | sed 's/.*: //')"

# Input: the pointer rests over the popup, yet keys go to the window given the focus.
xdotool mousemove 110 80 click 1 mousemove 420 310
xdotool key F4 Home KP_Divide ctrl+c shift+Insert Delete
# ASCII only: xdotool types other characters by remapping a spare key and restoring it at
# once, and a client that reads the key after the restore sees no character (an X race).
xdotool type 'a1'
xdotool key P
wait_line "$out/probe.out" '^presented square' || fail "P not seen"
screenshot "$out/probe1.png" 200 100 104 73
xdotool key R
wait_line "$out/probe.out" '^resized' || fail "R not seen"
app_sync "$main" || fail "the probe did not answer a ping"
stable_shot "$out/probe2.png" 240 120 104 73 || fail "the probe's picture kept changing"
screenshot "$out/popup.png" 80 40 400 300

kill -TERM $pid   # the probe ends at the signal as at a close of its window
wait_exit $pid 5
check_eq "exit status" 0 "$exit_status"

grep -vE '^(ready|presented|resized|Expose|threads)' "$out/probe.out" >"$out/events.txt"
expected='MouseDown main x=6 y=7 button=0 shift=8 key=0 char=0
MouseUp main x=6 y=7 button=0 shift=0 key=0 char=0
MouseLeave main x=0 y=0 button=0 shift=0 key=0 char=0
KeyDown main x=0 y=0 button=0 shift=0 key=115 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=115 char=0
KeyDown main x=0 y=0 button=0 shift=0 key=36 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=36 char=0
KeyDown main x=0 y=0 button=0 shift=0 key=111 char=0
Char main x=0 y=0 button=0 shift=0 key=0 char=47
KeyUp main x=0 y=0 button=0 shift=0 key=111 char=0
KeyDown main x=0 y=0 button=0 shift=4 key=17 char=0
KeyDown main x=0 y=0 button=0 shift=4 key=67 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=17 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=67 char=0
KeyDown main x=0 y=0 button=0 shift=1 key=16 char=0
KeyDown main x=0 y=0 button=0 shift=1 key=45 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=16 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=45 char=0
KeyDown main x=0 y=0 button=0 shift=0 key=46 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=46 char=0
KeyDown main x=0 y=0 button=0 shift=0 key=65 char=0
Char main x=0 y=0 button=0 shift=0 key=0 char=97
KeyUp main x=0 y=0 button=0 shift=0 key=65 char=0
KeyDown main x=0 y=0 button=0 shift=0 key=49 char=0
Char main x=0 y=0 button=0 shift=0 key=0 char=49
KeyUp main x=0 y=0 button=0 shift=0 key=49 char=0
KeyDown main x=0 y=0 button=0 shift=1 key=16 char=0
KeyDown main x=0 y=0 button=0 shift=1 key=80 char=0
Char main x=0 y=0 button=0 shift=0 key=0 char=80
KeyUp main x=0 y=0 button=0 shift=0 key=16 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=80 char=0
KeyDown main x=0 y=0 button=0 shift=1 key=16 char=0
KeyDown main x=0 y=0 button=0 shift=1 key=82 char=0
Char main x=0 y=0 button=0 shift=0 key=0 char=82
Resized main x=240 y=120 button=0 shift=0 key=0 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=16 char=0
KeyUp main x=0 y=0 button=0 shift=0 key=82 char=0'
if [ "$expected" == "$(cat "$out/events.txt")" ]; then echo "ok: events"; else
  fail "events differ (expected, got):"; diff <(echo "$expected") "$out/events.txt" >&2; fi
check_eq "threads at exit" "threads=1" "$(tail -n1 "$out/probe.out")"

# Pictures: presented while hidden and shown on mapping; a partial present; after the resize
# the whole new buffer although only 10 x 10 of it was presented.
check_eq "probe face" C0C0C0 "$(pixel "$out/probe1.png" 5 5)"
check_eq "probe square" 000000 "$(pixel "$out/probe1.png" 25 25)"
check_eq "probe outside square" C0C0C0 "$(pixel "$out/probe1.png" 31 25)"
check_eq "resized, near corner" 00FF00 "$(pixel "$out/probe2.png" 5 5)"
check_eq "resized, far corner" 00FF00 "$(pixel "$out/probe2.png" 235 115)"
check_eq "popup" FF0000 "$(pixel "$out/popup.png" 40 20)"
check_no_sanitizer_report "$out/probe.err"
exit $((failures > 0))
