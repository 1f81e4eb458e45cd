#!/usr/bin/env bash
# memo_button_test.sh DEMO OUTDIR: the memo-and-button form (memo_button_demo) in a real window,
# typed into and clicked with xdotool as a person would. Run under tests/support/xvfb-run.sh.
set -u
demo=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"

"$demo" >"$out/demo.out" 2>"$out/demo.err" &
pid=$!
trap 'kill -KILL $pid 2>/dev/null' EXIT
main=$(find_window "ZC Memo and Button")
[ -n "$main" ] || { fail "window did not appear"; cat "$out/demo.err" >&2; exit 1; }
# Client area: outer 320 x 200 at 100,80 less the 4-pixel frame and 19-pixel caption.
check_eq "form geometry" "104 103 312 173" "$(geometry "$main")"
cx=104 cy=103

# Keys reach the focused form even with the pointer over no window at all (without a window
# manager X11 would otherwise send them to the window under the pointer).
xdotool mousemove 1000 10
xdotool type --delay 15 'Hello'
xdotool key Return
xdotool type --delay 15 'Worlx'
xdotool key BackSpace

# F2 opens the modal dialog: borderless, exactly where placed, transient for the form, and it
# takes the keyboard (Enter presses its default button).
xdotool key F2
dialog=$(find_window "ZC Dialog")
if [ -n "$dialog" ]; then
  check_eq "dialog geometry" "400 300 120 60" "$(geometry "$dialog")"
  check_eq "dialog transient for the form" "$(printf 'window id # 0x%x' "$main")" \
    "$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed 's/.*: //')"
  xdotool key Return
  for _ in $(seq 60); do
    [ -z "$(xdotool search --onlyvisible --name '^ZC Dialog$' 2>/dev/null)" ] && break
    sleep 0.05
  done
  [ -z "$(xdotool search --onlyvisible --name '^ZC Dialog$' 2>/dev/null)" ] || fail "dialog still shown"
else
  fail "dialog did not appear"
fi
# Back on the form, the memo has the keyboard again.
xdotool type '!'

# Three clicks on Count, each at another spot so that none is a double click.
for x in 230 260 290; do xdotool mousemove $((cx + x)) $((cy + 20)) click 1; done

# Idle: the program sleeps in the X connection, woken only by the caret's blink (a click below
# the memo's text gives it the focus back), no busy wait. Its CPU time is taken over two blinks,
# each seen on the screen: the program is alive all along, however loaded the machine.
xdotool mousemove $((cx + 100)) $((cy + 100)) click 1 mousemove 1000 10
app_sync "$main" || fail "the program did not answer a ping"
memo_area=(200 120 $((cx + 8)) $((cy + 8)))
blink() {
  screenshot "$out/memo.png" "${memo_area[@]}"
  wait_region_differs "$out/memo.png" "${memo_area[@]}" 5
}
cpu_ticks() { cut -d' ' -f14,15 "/proc/$pid/stat" | awk '{ print $1 + $2 }'; }
if blink; then
  t0=$(cpu_ticks) start=$(date +%s%N)
  blink && blink || fail "the caret stopped blinking"
  idle_ticks=$(( $(cpu_ticks) - t0 )) idle_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  echo "idle CPU over two caret blinks ($idle_ms ms): $idle_ticks ticks"
  [ "$idle_ticks" -le 5 ] || fail "busy while idle: $idle_ticks clock ticks in $idle_ms ms"
else
  fail "the memo's caret does not blink"
fi

screenshot "$out/form.png" 312 173 $cx $cy
# Button face away from its caption; memo background; ink of "Hello" in the memo's first line.
check_eq "Count button face" C0C0C0 "$(pixel "$out/form.png" 222 14)"
check_eq "Quit button face" C0C0C0 "$(pixel "$out/form.png" 222 46)"
check_eq "memo background" FFFFFF "$(pixel "$out/form.png" 190 110)"
ink=$(convert "$out/form.png" -crop 40x14+10+10 +repage -colorspace Gray -format '%[fx:minima.r < 0.3 ? 1 : 0]' info:)
check_eq "memo text ink in the first line" 1 "$ink"
blank=$(convert "$out/form.png" -crop 40x14+10+60 +repage -colorspace Gray -format '%[fx:minima.r > 0.99 ? 1 : 0]' info:)
check_eq "memo blank below the text" 1 "$blank"

xdotool mousemove $((cx + 260)) $((cy + 52)) click 1   # Quit
wait_exit $pid 5
check_eq "exit status" 0 "$exit_status"
check_eq "memo text" 'memo=Hello\r\nWorl!' "$(grep '^memo=' "$out/demo.out")"
check_eq "clicks" clicks=3 "$(grep '^clicks=' "$out/demo.out")"
check_eq "dialog result (mrOk)" dialog=1 "$(grep '^dialog=' "$out/demo.out")"
check_eq "threads" threads=1 "$(grep '^threads=' "$out/demo.out")"
check_no_sanitizer_report "$out/demo.err"
exit $((failures > 0))
