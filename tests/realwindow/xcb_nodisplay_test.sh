#!/usr/bin/env bash
# xcb_nodisplay_test.sh PROBE OUTDIR: TXcbBackend (backend_probe, ZC_BACKEND=x11) without a display
# to open: no DISPLAY at all, and one that names no server. Each ends at once with one line saying
# which and how to get one.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"
make_run='`make run` starts the demo under a private Xvfb'

env -u DISPLAY "$probe" >"$out/unset.out" 2>"$out/unset.err"
check_eq "no DISPLAY: refused" 2 "$?"
check_eq "no DISPLAY: says so" "cannot open an X display: DISPLAY is not set; $make_run" "$(cat "$out/unset.err")"

# A display number no server listens on (the first free one from :900).
n=900
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
DISPLAY=":$n" timeout 10 "$probe" >"$out/none.out" 2>"$out/none.err"
check_eq "no server: refused" 2 "$?"
check_eq "no server: names the display" "cannot open the X display \":$n\"; $make_run" "$(cat "$out/none.err")"
exit $((failures > 0))
