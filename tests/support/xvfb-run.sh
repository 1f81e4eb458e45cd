#!/usr/bin/env bash
# xvfb-run.sh COMMAND [ARGS...]: runs COMMAND with DISPLAY set to a private Xvfb (1024x768x24,
# no TCP) on a display number the server picks itself, so parallel runs never collide. The
# server is stopped afterwards however COMMAND ends. Exits 77 (skip) when Xvfb is missing.
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "xvfb-run.sh: Xvfb is not installed; skipping" >&2; exit 77; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/zc-xvfb.XXXXXX")
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "xvfb-run.sh: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
"$@"
