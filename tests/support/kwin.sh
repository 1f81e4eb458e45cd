# Helpers for driving programs on a private headless KWin (a Wayland compositor that offers
# fractional scales), with its fake input for keys and its screenshot interface for pictures.
# Sourced after x11.sh, whose checks and picture helpers it reuses.
kwin_support_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
kwin_pid=
kwin_bus_pid=
kwin_run=()

# Starts KWin on a virtual output of 1024 x 768 logical pixels at scale $1, with a private runtime
# directory and session bus in $2, and exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
# DBUS_SESSION_BUS_ADDRESS; DISPLAY is unset (no Xwayland). As root it runs as nobody. It is
# started through its ELF interpreter: the binary carries a file capability (CAP_SYS_RESOURCE, to
# raise its own priority) that a container may not grant, which makes a plain exec fail; KWin
# then needs KWIN_FORCE_OWN_QPA, as it recognises its own platform plugin by the program's name.
# The fake input and screenshot interfaces are opened to the tests' clients, which run as the
# compositor's user (kwin_as_user): KWin gives them only to clients whose process it can read.
start_kwin() {
  local scale=$1 dir=$2 loader
  rm -rf "$dir/runtime"
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  kwin_run=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod a+x "$dir"
    chown -R nobody "$dir/runtime"
    kwin_run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  unset DISPLAY WAYLAND_DISPLAY
  export XDG_RUNTIME_DIR="$dir/runtime" WAYLAND_DISPLAY=zc-kwin
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/runtime/bus"
  env -i PATH="$PATH" "${kwin_run[@]}" dbus-daemon --session --nofork --nopidfile \
    --address="$DBUS_SESSION_BUS_ADDRESS" >"$dir/dbus.log" 2>&1 &
  kwin_bus_pid=$!
  wait_until 10 [ -S "$dir/runtime/bus" ] || { fail "the session bus did not start"; return 1; }
  loader=$(readelf -l /usr/bin/kwin_wayland | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
  env -i PATH="$PATH" HOME="$dir" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    KWIN_FORCE_OWN_QPA=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "${kwin_run[@]}" "$loader" /usr/bin/kwin_wayland --virtual --width 1024 --height 768 --scale "$scale" \
    --socket "$WAYLAND_DISPLAY" --no-lockscreen --no-global-shortcuts --no-kactivities >"$dir/kwin.log" 2>&1 &
  kwin_pid=$!
  kwin_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && kwin_as_user "$kwin_support_dir/kwin.py" ready; }
  if ! wait_until 30 kwin_up; then
    fail "KWin did not start"
    cat "$dir/kwin.log" >&2
    return 1
  fi
}

# Runs $@ as the compositor's user, with its display and bus.
kwin_as_user() {
  env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "${kwin_run[@]}" "$@"
}
# Types keys (names as kwin_fake_input takes them) through the helper $ZC_KWIN_KEYS names.
kwin_keys() { kwin_as_user "${ZC_KWIN_KEYS:?names the kwin_fake_input helper}" "$@"; }
# Saves the active window's client area (no arguments after $1) or an area W H X Y of logical
# pixels to PNG $1, at the output's resolution; prints "W H" of the picture.
kwin_shot() {
  local file=$1
  shift
  if [ $# -eq 0 ]; then kwin_as_user "$kwin_support_dir/kwin.py" shot >"$file"
  else kwin_as_user "$kwin_support_dir/kwin.py" shot "$3" "$4" "$1" "$2" >"$file"; fi || return 1
  convert "$file" -format '%w %h\n' info:
}
# Closes the active window as the compositor's close does.
kwin_close() { kwin_as_user "$kwin_support_dir/kwin.py" close; }

# Kills what start_kwin and start_app started (for an EXIT trap).
stop_kwin() {
  stop_all
  if [ -n "$kwin_pid" ]; then kill "$kwin_pid" 2>/dev/null; wait "$kwin_pid" 2>/dev/null; kwin_pid=; fi
  if [ -n "$kwin_bus_pid" ]; then kill "$kwin_bus_pid" 2>/dev/null; wait "$kwin_bus_pid" 2>/dev/null; kwin_bus_pid=; fi
}
