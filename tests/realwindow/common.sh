# Helpers for the real-window scripts (sourced). They run under tests/support/xvfb-run.sh, so
# DISPLAY names a private server. Every wait is bounded; failures are collected, not fatal.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_eq() {  # what expected actual
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: expected '$2', got '$3'"; fi
}
# Window id of the window titled exactly $1, waiting up to 5 s for it to be mapped.
find_window() { timeout 5 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# "X Y W H" of a window (its client area: there is no window manager).
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}
# Hex colour (RRGGBB) of pixel X,Y of PNG $1.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
# Saves the screen region W H X Y to PNG $1.
screenshot() { import -window root -crop "$2x$3+$4+$5" +repage "png:$1"; }
# Waits up to $2 seconds for child process $1 to end and sets exit_status (124: it was still
# running and has been killed). Not for a subshell: only this shell can wait for its child.
wait_exit() {
  local pid=$1 limit=$(( $2 * 20 ))
  for _ in $(seq "$limit"); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit_status=$?; return; fi
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit_status=124
}
# Waits up to 3 s until file $1 has a line matching $2.
wait_line() {
  for _ in $(seq 60); do grep -qE "$2" "$1" && return 0; sleep 0.05; done
  return 1
}
# Fails when the sanitizers reported anything in file $1.
check_no_sanitizer_report() {
  if grep -qE "(Address|Leak|UndefinedBehavior)Sanitizer|runtime error:" "$1"; then
    fail "sanitizer report:"
    cat "$1" >&2
  else
    echo "ok: no sanitizer report"
  fi
}
