#!/usr/bin/env bash
# scale_probe_test.sh PROBE OUTDIR: the device scale the backend ZC_BACKEND names (backend_probe) takes
# from the root window's resources and from ZC_SCALE, and the framed window's client area placed
# inside a frame of that scale. Run under tests/support/xvfb-run.sh.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"
for tool in xrdb xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; skipping"; exit 77; }
done

# A resource text longer than one reply of a small property read, Xft.dpi on its last line.
long="$out/long.res"
for i in $(seq 4000); do echo "ZcFiller.resource$i: some value to make the text long"; done >"$long"

# run LABEL RESOURCES-FILE (empty: none) ZC_SCALE EXPECTED-SCALE: the probe's ready line shows
# the scale and a client origin 4 S right and 23 S below the outer position 100,50.
run() {
  local label=$1 res=$2 env_scale=$3 s=$4
  if [ -n "$res" ]; then xrdb -nocpp -load "$res"; else xprop -root -remove RESOURCE_MANAGER; fi
  rm -f "$out/probe.out"
  if [ -n "$env_scale" ]; then
    ZC_SCALE=$env_scale "$probe" >"$out/probe.out" 2>"$out/$label.err" &
  else
    env -u ZC_SCALE "$probe" >"$out/probe.out" 2>"$out/$label.err" &
  fi
  local pid=$!
  if wait_line "$out/probe.out" '^ready'; then
    check_eq "$label" "main=$((100 + 4 * s)),$((50 + 23 * s)) scale=$s" \
      "$(sed -n 's/^ready \(main=[^ ]*\) .* \(scale=[0-9]*\) .*/\1 \2/p' "$out/probe.out")"
  else
    fail "$label: no ready line"
    cat "$out/$label.err" >&2
  fi
  kill -TERM "$pid" 2>/dev/null
  wait_exit "$pid" 5
  check_eq "$label: exit status" 0 "$exit_status"
}

dpi() { echo "Xft.dpi: $1" >"$out/dpi$1.res"; echo "$out/dpi$1.res"; }
run "no resources" "" "" 1
run "120 dpi" "$(dpi 120)" "" 1
run "144 dpi" "$(dpi 144)" "" 2
run "288 dpi" "$(dpi 288)" "" 3
echo "Xft.dpi: 192" >>"$long"
run "192 dpi after $(wc -c <"$long") bytes of other resources" "$long" "" 2
run "ZC_SCALE=3 over 192 dpi" "$(dpi 192)" 3 3
run "ZC_SCALE=1 over 192 dpi" "$(dpi 192)" 1 1
run "unusable ZC_SCALE: the desktop's 2" "$(dpi 192)" 1.5 2
check_true "unusable ZC_SCALE reported" grep -q "ZC_SCALE must be a whole number" "$out/unusable ZC_SCALE: the desktop's 2.err"
exit $((failures > 0))
