# Helpers for driving programs on a private headless sway (a Wayland compositor) with wtype and
# sway's seat commands, and reading back what it shows with grim. Sourced after x11.sh, whose
# checks and picture helpers (crop, count_pixels, pixel_diff, stable_shot...) it reuses, with the
# screenshots taken by grim instead.
wayland_support_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sway_pid=
holder_pid=
pointer_pid=

# Starts sway headless on one output of 1024 x 768 logical pixels at scale ${1:-1}, with no input devices and a
# private runtime directory in $2, and exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR and SWAYSOCK;
# DISPLAY is unset (no Xwayland). sway refuses to run as root: as root it runs as nobody, whose
# socket root can still use. A virtual keyboard is held for the whole run (a wtype that sleeps):
# without one the seat has no keyboard between two wtype calls, and a client would get each
# call's keys only if it bound the keyboard fast enough. A pointer is held the same way by the
# helper $ZC_WL_POINTER names (wl_virtual_pointer), so that sway's seat commands can click.
start_sway() {
  local scale=${1:-1} dir=$2 run=() i
  rm -rf "$dir/runtime"   # a socket left by an earlier run would be taken for this one's
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  cat >"$dir/sway.config" <<CONFIG
output HEADLESS-1 mode $(( 1024 * scale ))x$(( 768 * scale )) position 0 0 scale $scale
xwayland disable
focus_follows_mouse no
CONFIG
  if [ "$(id -u)" -eq 0 ]; then
    chmod a+x "$dir"
    chown -R nobody "$dir/runtime" "$dir/sway.config"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
  export XDG_RUNTIME_DIR="$dir/runtime"
  env -i PATH="$PATH" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" HOME="$dir" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${run[@]}" sway -c "$dir/sway.config" >"$dir/sway.log" 2>&1 &
  sway_pid=$!
  # sway execs in place of env and setpriv: its IPC socket carries this pid. A loaded machine can
  # take seconds to get it there.
  for i in $(seq 600); do
    local sock
    sock=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*."$sway_pid".sock 2>/dev/null | head -n1)
    if [ -n "$sock" ] && [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && SWAYSOCK=$sock swaymsg -t get_version >/dev/null 2>&1; then
      export SWAYSOCK=$sock WAYLAND_DISPLAY=wayland-1
      wtype -s 3600000 &
      holder_pid=$!
      wait_until 5 seat_has keyboard || { fail "the virtual keyboard did not appear"; return 1; }
      "${ZC_WL_POINTER:?names the wl_virtual_pointer helper}" &
      pointer_pid=$!
      wait_until 5 seat_has pointer || { fail "the virtual pointer did not appear"; return 1; }
      return 0
    fi
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "sway did not start"
  cat "$dir/sway.log" >&2
  return 1
}
seat_has() { swaymsg -t get_inputs | grep -q "\"type\": \"$1\""; }

# Kills what start_sway or start_weston and start_app started (for an EXIT trap).
stop_sway() {
  stop_all
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; weston_pid=; fi
  if [ -n "$holder_pid" ]; then kill "$holder_pid" 2>/dev/null; wait "$holder_pid" 2>/dev/null; holder_pid=; fi
  if [ -n "$pointer_pid" ]; then kill "$pointer_pid" 2>/dev/null; wait "$pointer_pid" 2>/dev/null; pointer_pid=; fi
  if [ -n "$sway_pid" ]; then kill "$sway_pid" 2>/dev/null; wait "$sway_pid" 2>/dev/null; sway_pid=; fi
}

# "X Y W H" of the surfaces of the windows of app id $1 (one a line, in logical pixels), from
# sway's tree: each container's rectangle plus where the surface sits in it.
surfaces_of() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == sys.argv[1] and n.get("pid"):
        r, w = n["rect"], n["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$1"
}
# Waits up to $2 seconds (default 10) for $3 (default 1) windows of app id $1; prints the first's
# surface "X Y W H".
wait_surfaces() {
  local n=${3:-1} end=$(( SECONDS + ${2:-10} ))
  while :; do
    [ "$(surfaces_of "$1" | wc -l)" -eq "$n" ] && { surfaces_of "$1" | head -n1; return 0; }
    [ "$SECONDS" -lt "$end" ] || return 1
    [ -z "$app_pid" ] || kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.05
  done
}

# Saves the screen region W H X Y (logical pixels) to PNG $1, at the output's scale.
screenshot() { grim -g "$4,$5 $2x$3" "$1"; }

# Mouse input through the seat's cursor, in logical pixels of the output.
mouse_to() { swaymsg -q seat - cursor set "$1" "$2"; }
click_at() { mouse_to "$1" "$2"; swaymsg -q seat - cursor press "${3:-button1}"; swaymsg -q seat - cursor release "${3:-button1}"; }

# Bounding box "W H X Y" of the pixels in which PNGs $1 and $2 differ ("0 0 0 0" when none).
diff_box() {
  compare "$1" "$2" -compose src -highlight-color white -lowlight-color black "$1.diff.png" 2>/dev/null
  convert "$1.diff.png" -format '%@' info: 2>/dev/null | sed -E 's/^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2 \3 \4/'
  rm -f "$1.diff.png"
}

# weston, nested in a private Xvfb, stands for the compositors that draw no window frames
# (no xdg-decoration): the program must draw its own. weston's x11 backend shows its output in
# an X window at the root's origin, so X input (xdotool) reaches it as a seat's, and the X
# screen's pictures are the output's. The program gets no DISPLAY; the X server's name stays in
# weston_x. Where windows are comes from weston's scene graph (weston-debug).
weston_pid=
weston_x=
weston_scale=1
# Starts weston on one output of 1024 x 768 logical pixels at scale ${1:-1}, with its private
# runtime directory in $2; exports WAYLAND_DISPLAY and XDG_RUNTIME_DIR, unsets DISPLAY.
start_weston() {
  local dir=$2 i
  weston_scale=${1:-1}
  rm -rf "$dir/runtime"
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  # The X screen is wider than weston's window, so that the pointer can enter it: weston takes
  # no pointer input until it has seen the pointer come in.
  xvfb_size=$(( 1088 * weston_scale ))x$(( 768 * weston_scale )) start_xvfb "$dir" || return 1
  weston_x=$DISPLAY
  export XDG_RUNTIME_DIR="$dir/runtime"
  env -i PATH="$PATH" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" HOME="$dir" DISPLAY="$weston_x" \
    weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --scale="$weston_scale" \
    --socket=wayland-1 --idle-time=0 --debug \
    >"$dir/weston.log" 2>&1 &
  weston_pid=$!
  unset DISPLAY
  export WAYLAND_DISPLAY=wayland-1
  for i in $(seq 600); do
    if weston-debug -l >/dev/null 2>&1; then
      DISPLAY=$weston_x xdotool mousemove $(( 1060 * weston_scale )) 700 mousemove $(( 1000 * weston_scale )) 700
      # and the keys once its window has the X focus (no X window manager gives it).
      DISPLAY=$weston_x xdotool search --name '^Weston Compositor' windowfocus
      use_weston_helpers
      return 0
    fi
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "weston did not start"
  cat "$dir/weston.log" >&2
  return 1
}

# Puts the helpers that speak to sway (surfaces_of, screenshot, the mouse, wtype) in place of
# ones that do the same through weston's scene graph and its X window (start_weston calls it).
use_weston_helpers() {
  # "X Y W H" of the toplevel surfaces of app id $1 (one a line, in output pixels), from weston's
  # scene graph.
  surfaces_of() {
    timeout 5 weston-debug scene-graph 2>/dev/null | python3 -c '
import re, sys
app, view = sys.argv[1], None
for line in sys.stdin:
    m = re.match(r"\s*View \d+ \(role ([^,]*), PID \d+, surface ID \d+, (.*), 0x[0-9a-f]+\):$", line)
    if m:
        view = m.group(1) == "xdg_toplevel" and m.group(2).endswith(" of " + app)
        continue
    m = re.match(r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
    if m and view:
        x0, y0, x1, y1 = map(int, m.groups())
        print(x0, y0, x1 - x0, y1 - y0)
        view = None' "$1"
  }
  # Regions and places in logical pixels, as on sway; the X screen has the output's device pixels.
  screenshot() {
    local s=$weston_scale
    DISPLAY=$weston_x import -window root -crop "$(( $2 * s ))x$(( $3 * s ))+$(( $4 * s ))+$(( $5 * s ))" +repage "png:$1"
  }
  mouse_to() { DISPLAY=$weston_x xdotool mousemove $(( $1 * weston_scale )) $(( $2 * weston_scale )); }
  click_at() { mouse_to "$1" "$2"; DISPLAY=$weston_x xdotool click "$([ "${3:-button1}" = button3 ] && echo 3 || echo 1)"; }
  # wtype's arguments as this script uses them (-k KEY, -M MOD, -m MOD, text), typed with xdotool.
  wtype() {
    while [ $# -gt 0 ]; do
      case "$1" in
        -k) DISPLAY=$weston_x xdotool key "$2"; shift ;;
        -M) DISPLAY=$weston_x xdotool keydown "$([ "$2" = ctrl ] && echo Control_L || echo Shift_L)"; shift ;;
        -m) DISPLAY=$weston_x xdotool keyup "$([ "$2" = ctrl ] && echo Control_L || echo Shift_L)"; shift ;;
        *) DISPLAY=$weston_x xdotool type -- "$1" ;;
      esac
      shift
    done
  }
}

# Drags window $1 (an app id) by its frame at X Y ($2 $3) by DX DY ($4 $5), as a hand does: the
# button goes down, the pointer moves a pixel at a time until the window follows (the compositor
# starts the move once the program has asked for it), then the rest of the way.
drag_window() {
  local x=$2 y=$3 start now
  start=$(surfaces_of "$1" | head -n1)
  mouse_to "$x" "$y"
  DISPLAY=$weston_x xdotool mousedown 1
  follows() {
    x=$(( x + 1 ))
    mouse_to "$x" "$y"
    now=$(surfaces_of "$1" | head -n1)
    [ "$now" != "$start" ]
  }
  wait_until 5 follows "$1" || { DISPLAY=$weston_x xdotool mouseup 1; return 1; }
  mouse_to $(( $2 + $4 )) $(( $3 + $5 ))
  DISPLAY=$weston_x xdotool mouseup 1
}
