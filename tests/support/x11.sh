# Helpers for driving programs in an X session with xdotool and reading back what the X server
# shows (sourced by the real-window tests, the e2e scenarios and scripts/run-demo). Failures are
# collected, not fatal; every wait is bounded.
x11_support_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
xvfb_pid=
app_pid=

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_eq() {  # WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: expected '$2', got '$3'"; fi
}
check_true() {  # WHAT COMMAND...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else fail "$what"; fi
}

# Starts a private Xvfb (1024 x 768 x 24 unless $xvfb_size gives another WxH, no TCP) on a display
# number it picks itself, so that parallel runs never collide, and exports DISPLAY. $1: directory
# for its log; $2: another depth (bits per pixel) for the screen; further arguments go to Xvfb.
# The server never resets: by default it resets whenever its last client leaves and closes every
# connection that arrives meanwhile, so a program started just after a probing client (xdotool,
# xdpyinfo) would find its display refusing it; and resources set with xrdb before a program
# starts are still there when it connects.
start_xvfb() {
  local dir=$1 depth=${2:-24} size=${xvfb_size:-1024x768}
  shift $(( $# < 2 ? $# : 2 ))
  mkdir -p "$dir"
  rm -f "$dir/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp -noreset "$@" 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/xvfb.display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$dir/xvfb.display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$dir/xvfb.display")"
}

# Kills what start_xvfb and start_app started (for an EXIT trap).
stop_all() {
  if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=; fi
}

# A display name no X server answers on this machine (no socket, no lock file).
absent_display() {
  local n
  for n in $(seq 150 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; return 0; }
  done
  return 1
}

# Starts program $1 with its output in $2.out and $2.err; sets app_pid.
start_app() {
  "$1" >"$2.out" 2>"$2.err" &
  app_pid=$!
}

# Mapped windows titled exactly $1, one id a line.
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# Waits for a mapped window titled $1 other than the ids in $3 (space separated) and prints its
# id. It waits for that state as long as the program start_app started is running, however slow a
# loaded machine makes it; it gives up at once when the program has ended, and after $2 seconds
# (default 30) only so that a program that never maps fails inside the test's own time limit.
find_window() {
  local name=$1 limit=$(( ${2:-30} * 20 )) except=" ${3:-} " w
  for _ in $(seq "$limit"); do
    for w in $(windows_named "$name"); do
      case "$except" in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
    done
    if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then
      echo "find_window: the program ended before a window '$name' was mapped" >&2
      return 1
    fi
    sleep 0.05
  done
  echo "find_window: no window '$name' mapped after ${2:-30} s; the program is still running" >&2
  return 1
}
# The id of a mapped window titled $1 once one shows, or nothing once the program start_app
# started has ended first (up to 10 s).
window_or_end() {
  local w
  for _ in $(seq 200); do
    w=$(windows_named "$1" | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || return 0
    sleep 0.05
  done
}
# What the X server shows, for a failure report: every window with its name and geometry.
window_report() { xwininfo -root -tree 2>&1 | grep -E '^ +0x' | head -40 >&2; }
# Whether window $1 is mapped.
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# Waits up to $2 seconds (default 5) until window $1 is no longer mapped.
wait_unmapped() {
  local limit=$(( ${2:-5} * 20 ))
  for _ in $(seq "$limit"); do
    mapped "$1" || return 0
    sleep 0.05
  done
  return 1
}
# Waits up to $2 seconds (default 5) until window $1 has the input focus.
wait_focused() {
  local limit=$(( ${2:-5} * 20 ))
  for _ in $(seq "$limit"); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
# Waits up to $2 seconds until command "$3"... holds.
wait_until() {
  local end=$(( SECONDS + $1 ))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
# Waits up to $3 seconds (default 5) until window $1 has the geometry "X Y W H" $2.
wait_geometry() { wait_until "${3:-5}" has_geometry "$1" "$2"; }
has_geometry() { [ "$(geometry "$1")" = "$2" ]; }
# "X Y W H" of window $1 (its client area: there is no window manager).
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Saves the screen region W H X Y to PNG $1.
screenshot() { import -window root -crop "$2x$3+$4+$5" +repage "png:$1"; }
# Makes sure the program owning window $1 has handled all the input sent to it so far and has
# put on screen what that input changed: round trips of the window manager's ping through its
# event loop (wm_ping.py), each answer waited for up to 30 s so that a hung program fails.
# Timers the input started (a calculator key's rebound) are not covered: during a key's pause the
# program answers pings while the input that came meanwhile waits for the key; wait for what they
# show.
app_sync() { python3 -S "$x11_support_dir/wm_ping.py" "$1"; }
# Saves the screen region W H X Y to PNG $1 once two shots in a row are alike, so that a picture
# still being drawn is never taken (up to $6 seconds, default 10; fails after that, with the last
# shot saved).
stable_shot() {
  local file=$1 w=$2 h=$3 x=$4 y=$5 end=$(( SECONDS + ${6:-10} )) prev="$1.prev.png"
  screenshot "$prev" "$w" "$h" "$x" "$y"
  while :; do
    screenshot "$file" "$w" "$h" "$x" "$y"
    [ "$(pixel_diff "$prev" "$file")" = 0 ] && { rm -f "$prev"; return 0; }
    [ "$SECONDS" -lt "$end" ] || break
    mv "$file" "$prev"
  done
  rm -f "$prev"
  return 1
}
# Waits up to $6 seconds (default 10) until the screen region W H X Y differs from PNG $1.
wait_region_differs() {
  local end=$(( SECONDS + ${6:-10} )) now="$1.now.png" differs=1
  while :; do
    screenshot "$now" "$2" "$3" "$4" "$5"
    [ "$(pixel_diff "$1" "$now")" != 0 ] && { differs=0; break; }
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.05
  done
  rm -f "$now"
  return "$differs"
}
# Saves region W H X Y of PNG $2 to PNG $1.
crop() { convert "$2" -crop "$3x$4+$5+$6" +repage "png:$1"; }
# Hex colour (RRGGBB) of pixel X,Y of PNG $1.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
# Number of pixels of PNG $1 for which the awk condition $2 over r, g, b (0-255) holds.
count_pixels() {
  convert "$1" -depth 8 txt:- | awk -v FS='[(),]+' '
    NR > 1 { r = $3; g = $4; b = $5; if ('"$2"') n++ } END { print n + 0 }'
}
# Number of pixels in which PNGs $1 and $2 (of equal size) differ.
pixel_diff() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# Pixels dark enough to be text ink.
ink() { count_pixels "$1" 'r + g + b < 300'; }

# Asks window $1 to close (WM_DELETE_WINDOW), as a window manager's close button does.
close_window() { python3 "$x11_support_dir/wm_delete.py" "$1"; }
# Starts tests/support/bell_watch.py, which logs every bell rung on the display to file $1, and
# waits until it listens; sets bell_pid.
start_bell_watch() {
  python3 "$x11_support_dir/bell_watch.py" >"$1" 2>&1 &
  bell_pid=$!
  wait_line "$1" '^watching'
}
# Waits up to 3 s until file $1 (of start_bell_watch) has logged $2 bells.
wait_bells() {
  for _ in $(seq 60); do [ "$(grep -c '^bell' "$1")" -ge "$2" ] && return 0; sleep 0.05; done
  return 1
}
# The window that owns the CLIPBOARD selection, or the selection $1 names (0: none).
clipboard_owner() {
  python3 -c 'import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
print(x.XGetSelectionOwner(d, x.XInternAtom(d, sys.argv[1].encode(), 0)) if d else 0)' "${1:-CLIPBOARD}"
}
# Waits up to $2 seconds (default 10) until the CLIPBOARD's owner is a window other than $1.
wait_clipboard_owner_not() {
  local limit=$(( ${2:-10} * 20 )) owner
  for _ in $(seq "$limit"); do
    owner=$(clipboard_owner)
    [ "$owner" != 0 ] && [ "$owner" != "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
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
# The same for the program start_app started.
wait_app_exit() { wait_exit "$app_pid" "$1"; app_pid=; }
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
