#!/usr/bin/env bash
# xcb_keys_test.sh PROBE OUTDIR: keys beyond plain typing through TXcbBackend (backend_probe,
# ZC_BACKEND=x11): a dead key composes with the next one (through the locale's compose table, loaded
# at the first dead key), and Alt+letter types nothing. Run under tests/support/xvfb-run.sh.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"
command -v xmodmap >/dev/null 2>&1 || { echo "xmodmap is not installed; skipping"; exit 77; }
# The apostrophe key becomes a dead acute, as on international layouts. (xdotool would otherwise
# map a spare key for it only while it presses it, and a client reading the key map after that
# sees nothing.)
xmodmap -e 'keycode 48 = dead_acute quotedbl' || { fail "xmodmap failed"; exit 1; }

LC_ALL=en_US.UTF-8 "$probe" >"$out/probe.out" 2>"$out/probe.err" &
pid=$!
trap 'kill -KILL $pid 2>/dev/null' EXIT
find_window "ZC Probe" >/dev/null || { fail "the probe did not appear"; cat "$out/probe.err" >&2; exit 1; }
wait_line "$out/probe.out" '^ready' || fail "no ready line"

# dead_acute e: e-acute; dead_acute space: the apostrophe (what the compose table makes of it);
# dead_acute x: nothing (no such sequence); Alt+b: a key, no character; then a plain a.
xdotool key dead_acute e dead_acute space dead_acute x alt+b a
wait_line "$out/probe.out" '^KeyUp main .* key=65 ' || fail "the last key did not arrive"
kill -TERM $pid
wait_exit $pid 5
check_eq "exit status" 0 "$exit_status"
check_eq "characters (e-acute, apostrophe, a)" "233 39 97" \
  "$(sed -n 's/^Char main .* char=\([0-9]*\)$/\1/p' "$out/probe.out" | tr '\n' ' ' | sed 's/ $//')"
check_eq "key-downs of the letters (E, X, B with Alt, A)" "69 88 66 65" \
  "$(sed -n 's/^KeyDown main .* key=\(6[5-9]\|[78][0-9]\|90\) .*/\1/p' "$out/probe.out" | tr '\n' ' ' | sed 's/ $//')"
check_no_sanitizer_report "$out/probe.err"
exit $((failures > 0))
