#!/usr/bin/env bash
# a11y_test.sh SCENARIO PROGRAM OUTDIR: the demo with a screen reader's eyes, under a private
# Xvfb and a private session bus (dbus-run-session) with the accessibility bus launcher.
#   tree:  the accessibility status on; a11y_check.py reads the tree with pyatspi, types, opens
#          the context menu from the keyboard and runs the calculator through accessible actions.
#   nobus: without a session bus or AT_SPI_BUS, with a session bus and no accessibility bus (which
#          the program must not start), and with one whose accessibility status is off, the program maps neither the bridge module nor libdbus (on SDL, whose
#          own D-Bus services may load libdbus, the bridge module).
# On Wayland (ZC_BACKEND=wayland, the tree only) the demo runs on a private headless sway with
# no X display instead, and the keys come from wtype.
# Xvfb missing is a skip (77), as in the other real-window tests; a missing accessibility tool
# fails.
set -u
scenario=$1 program=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
# What must not be mapped when nobody asked.
unwanted=(-e zc_a11y)
[ "${ZC_BACKEND:-}" = x11 ] && unwanted+=(-e libdbus)
mkdir -p "$out"
. "$here/../support/x11.sh"
. "$here/../support/wayland.sh"
wayland=0
[ "${ZC_BACKEND:-}" = wayland ] && wayland=1
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; skipping"; exit 77; }
done
for tool in dbus-run-session dbus-send "$launcher"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is missing (scripts/install-deps)" >&2; exit 1; }

# Inside the private session bus from here on (the first part of nobus runs before it).
if [ -z "${A11Y_TEST_BUS:-}" ]; then
  trap stop_all EXIT
  trap 'exit 130' INT TERM
  [ $wayland = 1 ] || start_xvfb "$out" || exit 1
  if [ "$scenario" = nobus ]; then
    # No session bus at all: nothing to ask, nothing loaded.
    env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$out/no-runtime-dir" "$program" >"$out/nobus.out" 2>"$out/nobus.err" &
    app_pid=$!
    main=$(find_window ZelCalcDemo) || { fail "the main window did not appear"; cat "$out/nobus.err" >&2; exit 1; }
    app_sync "$main" || fail "the program did not answer"
    check_eq "no session bus: nothing of the bridge mapped" 0 "$(grep -c "${unwanted[@]}" "/proc/$app_pid/maps")"
    kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=
  fi
  trap - EXIT
  A11Y_TEST_BUS=1 XDG_RUNTIME_DIR="$out/no-runtime-dir" dbus-run-session -- "$0" "$@" 2>"$out/session.err"
  status=$?
  stop_all
  [ "$status" -eq 0 ] && [ "$failures" -eq 0 ] && exit 0
  exit 1
fi

bus_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q true
}
if [ "$scenario" = nobus ]; then
  # A session bus without the accessibility bus: the question must not start its launcher
  # (D-Bus would activate it on demand).
  start_app "$program" "$out/plain"
  main=$(find_window ZelCalcDemo) || { fail "the main window did not appear"; cat "$out/plain.err" >&2; exit 1; }
  app_sync "$main" || fail "the program did not answer"
  check_eq "session bus, no accessibility bus: nothing of the bridge mapped" 0 \
    "$(grep -c "${unwanted[@]}" "/proc/$app_pid/maps")"
  check_true "the question did not start the accessibility bus" eval '! bus_up'
  kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=
fi

launcher_pid=
stop_bus() {
  [ $wayland = 1 ] && stop_sway
  stop_all
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null
}
trap stop_bus EXIT
# The status the launcher reports: on for the tree, off for the second part of nobus.
on=1
[ "$scenario" = nobus ] && on=0
"$launcher" --launch-immediately --a11y=$on --screen-reader=$on >"$out/launcher.log" 2>&1 &
launcher_pid=$!
for _ in $(seq 100); do bus_up && break; sleep 0.05; done
bus_up || { fail "the accessibility bus launcher did not start"; cat "$out/launcher.log" >&2; exit 1; }

if [ $wayland = 1 ]; then
  start_sway 1 "$out" || exit 1
  export A11Y_KEYS=wtype
  start_app "$program" "$out/demo"
  wait_surfaces ZelCalcDemo >/dev/null || { fail "the main window did not appear"; cat "$out/demo.err" >&2; exit 1; }
else
  start_app "$program" "$out/demo"
  main=$(find_window ZelCalcDemo) || { fail "the main window did not appear"; cat "$out/demo.err" >&2; exit 1; }
fi
case "$scenario" in
  nobus)
    app_sync "$main" || fail "the program did not answer"
    check_eq "accessibility off: nothing of the bridge mapped" 0 \
      "$(grep -c "${unwanted[@]}" "/proc/$app_pid/maps")"
    ;;
  tree)
    /usr/bin/python3 "$here/a11y_check.py" ZelCalcDemo || fail "the accessible tree and actions (above)"
    check_true "the bridge module is mapped" grep -q zc_a11y "/proc/$app_pid/maps"
    ;;
esac
if [ $wayland = 1 ]; then swaymsg -q '[app_id="ZelCalcDemo"] kill'; else xdotool windowclose "$main" 2>/dev/null; fi
if [ -n "$app_pid" ]; then
  wait "$app_pid"
  check_eq "exit status after closing the window" 0 "$?"
  app_pid=
fi
if [ -s "$out/demo.err" ]; then fail "the program wrote to stderr:"; cat "$out/demo.err" >&2; fi
[ "$failures" -eq 0 ]
