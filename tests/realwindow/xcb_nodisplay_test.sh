#!/usr/bin/env bash
# xcb_nodisplay_test.sh PROBE OUTDIR: TXcbBackend (backend_probe, ZC_BACKEND=x11) without a display
# to open: no DISPLAY at all, one that names no server, and a server that hangs up right after the
# connection's setup. Each ends at once with one line saying which.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"
hint='start the program on a desktop, or under a virtual X server (xvfb-run)'

env -u DISPLAY "$probe" >"$out/unset.out" 2>"$out/unset.err"
check_eq "no DISPLAY: refused" 2 "$?"
check_eq "no DISPLAY: says so" "cannot open an X display: DISPLAY is not set; $hint" "$(cat "$out/unset.err")"

# A display number no server listens on: the first from a random start in :900-:1899 with no lock,
# no socket file and no abstract socket (a parallel run's stand-in server below has only that).
n=$(( 900 + RANDOM % 1000 ))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] ||
      grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null; do n=$((n + 1)); done
DISPLAY=":$n" timeout 10 "$probe" >"$out/none.out" 2>"$out/none.err"
check_eq "no server: refused" 2 "$?"
check_eq "no server: names the display" "cannot open the X display \":$n\"; $hint" "$(cat "$out/none.err")"

# A server that answers the setup and hangs up (as one does that dies or resets just then): the
# next write fails, which must be reported as the lost connection and never end the probe by
# SIGPIPE. Each run is a new connection, so a few runs cover every moment of the hang-up.
rm -f "$out/hangup.ready"   # a previous run's would end the wait below at once
python3 "$(dirname "$0")/hangup_server.py" "$n" "$out/hangup.ready" &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 100); do [ -e "$out/hangup.ready" ] && break; sleep 0.05; done
n=$(cat "$out/hangup.ready" 2>/dev/null)
[ -n "$n" ] || { fail "the stand-in server did not start"; exit 1; }
for run in 1 2 3 4 5; do
  DISPLAY=":$n" timeout 10 "$probe" >"$out/hangup.out" 2>"$out/hangup.err"
  check_eq "hang-up $run: refused" 2 "$?"
  check_eq "hang-up $run: says so" "lost the connection to the X display \":$n\"; $hint" "$(cat "$out/hangup.err")"
done
exit $((failures > 0))
