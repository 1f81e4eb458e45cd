#!/usr/bin/env bash
# random_x11.sh PROGRAM [WORKDIR]: seeded random clicks and keys against the real demo under a
# private Xvfb, sent with xdotool in batches. Passes when the program survived every event, still
# answered (it closes on WM_DELETE_WINDOW once it has worked off its input) and the sanitizers
# reported nothing. ZC_X11_EVENTS (default 2000) and ZC_RANDOM_SEED (printed) replay a run.
# A watchdog ends the run after ZC_X11_LIMIT seconds (default 150): it never hangs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/x11.sh"
prog=$1
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/zc-random-x11.XXXXXX")}
events=${ZC_X11_EVENTS:-2000}
seed=${ZC_RANDOM_SEED:-$(( $(od -An -N2 -tu2 /dev/urandom) ))}
limit=${ZC_X11_LIMIT:-150}
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "random_x11: $tool is missing; skipping"; exit 77; }
done
mkdir -p "$work"
watchdog=
cleanup() {
  stop_all
  [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM
( sleep "$limit" >/dev/null 2>&1 </dev/null; echo "random_x11: timed out after ${limit}s" >&2; kill -TERM $$ ) 2>/dev/null &
watchdog=$!

start_xvfb "$work" || exit 1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=0
export LSAN_OPTIONS=suppressions=$here/../lsan.supp:print_suppressions=0
start_app "$prog" "$work/app"
main=$(find_window ZelCalcDemo) || { fail "the main window did not appear"; window_report; cat "$work/app.err" >&2; exit 1; }
read -r X Y W H <<<"$(geometry "$main")"
echo "random_x11: $events events, ZC_RANDOM_SEED=$seed, main window at $X,$Y ${W}x$H"

RANDOM=$seed
# Characters and keys; calculator keys block for their 300 ms rebound, so the hot key that opens
# the calculator is rare and Escape, which closes it, common.
keys=(0 1 2 3 4 5 6 7 8 9 period comma minus plus asterisk slash equal s i a
      Return Escape Escape Escape Tab shift+Tab BackSpace Delete Home End Left Right space)
sent=0
popups=0  # batches after which a second window (calculator, box or menu) was mapped
batch=()
flush() {
  [ ${#batch[@]} -eq 0 ] && return 0
  xdotool "${batch[@]}" 2>>"$work/xdotool.err"
  batch=()
  kill -0 "$app_pid" 2>/dev/null
}
while [ "$sent" -lt "$events" ]; do
  r=$(( RANDOM % 100 ))
  if [ $r -lt 30 ]; then
    # A click over the main window and the area below it, where calculators open.
    px=$(( X - 40 + RANDOM % (W + 200) )); py=$(( Y + RANDOM % (H + 220) ))
    button=1; [ $(( RANDOM % 20 )) -eq 0 ] && button=3
    batch+=(mousemove "$px" "$py" click "$button")
  elif [ $r -lt 33 ]; then
    batch+=(key F4)
  else
    batch+=(key "${keys[RANDOM % ${#keys[@]}]}")
  fi
  sent=$(( sent + 1 ))
  if [ $(( sent % 40 )) -eq 0 ]; then
    flush || { fail "the program ended after about $sent events"; break; }
    sleep 0.02
    [ "$(xdotool search --onlyvisible --name '.+' 2>/dev/null | wc -l)" -gt 1 ] && popups=$(( popups + 1 ))
  fi
done
flush || fail "the program ended after about $sent events"

if kill -0 "$app_pid" 2>/dev/null; then
  # Close what may be open, then the main window; the program must end once its input is done.
  xdotool key Escape key Escape key Escape 2>/dev/null
  close_window "$main" 2>/dev/null
  for _ in 1 2 3 4 5 6; do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 5
    # A calculator or box still open keeps the main window from closing: close it again.
    kill -0 "$app_pid" 2>/dev/null && { xdotool key Escape key Escape 2>/dev/null; close_window "$main" 2>/dev/null; }
  done
  wait_app_exit 10
  check_eq "the program ends normally after $sent events" 0 "$exit_status"
fi
check_no_sanitizer_report "$work/app.err"
echo "random_x11: $sent events sent, $popups of $(( sent / 40 )) batches ended with a calculator, box or menu open, $failures failures"
[ "$failures" -eq 0 ]
