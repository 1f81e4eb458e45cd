#!/usr/bin/env bash
# xvfb-run.sh COMMAND [ARGS...]: runs COMMAND with DISPLAY set to a private Xvfb (1024x768x24,
# no TCP) on a display number the server picks itself, so parallel runs never collide. The
# server is stopped afterwards however COMMAND ends. Exits 77 (skip) when Xvfb is missing.
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "xvfb-run.sh: Xvfb is not installed; skipping" >&2; exit 77; }

. "$(dirname "$0")/x11.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/zc-xvfb.XXXXXX")
trap 'stop_all; rm -rf "$dir"' EXIT
trap 'exit 130' INT TERM
start_xvfb "$dir" || exit 1
"$@"
