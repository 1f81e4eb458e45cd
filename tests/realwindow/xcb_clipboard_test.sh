#!/usr/bin/env bash
# xcb_clipboard_test.sh PROBE OUTDIR: the clipboard of TXcbBackend (backend_probe, ZC_BACKEND=x11)
# against another X client, xclip: as owner and as requestor, with the ICCCM targets, with
# characters each side's character set lacks, with texts large enough to go in pieces (INCR), and
# against owners that never deliver (the text is then unread, not empty). Run under
# tests/support/xvfb-run.sh.
set -u
probe=$1 out=$2
mkdir -p "$out"
. "$(dirname "$0")/common.sh"
command -v xclip >/dev/null 2>&1 || { echo "xclip is not installed; skipping"; exit 77; }

clip=$out/clip
ZC_PROBE_CLIP=$clip "$probe" >"$out/probe.out" 2>"$out/probe.err" &
pid=$!
xclip_pid=
trap 'kill -KILL $pid $xclip_pid 2>/dev/null' EXIT
main=$(find_window "ZC Probe") || { fail "the probe did not appear"; cat "$out/probe.err" >&2; exit 1; }
wait_line "$out/probe.out" '^ready' || fail "no ready line"

hex() { od -An -v -tx1 | tr -d ' \n'; }
# Waits for the probe's N-th line matching $1.
wait_nth() {
  for _ in $(seq 100); do [ "$(grep -cE "$1" "$out/probe.out")" -ge "$2" ] && return 0; sleep 0.05; done
  return 1
}
# Starts xclip owning the clipboard with file $1 (further arguments: xclip's), and waits until it
# does: its list of targets has none of the probe's.
xclip_owns() {
  local file=$1; shift
  xclip -quiet -i -selection clipboard "$@" "$file" 2>/dev/null &
  xclip_pid=$!
  for _ in $(seq 100); do
    t=$(timeout 10 xclip -o -selection clipboard -t TARGETS 2>/dev/null)
    [ -n "$t" ] && ! grep -q MULTIPLE <<<"$t" && return 0
    sleep 0.05
  done
  fail "xclip did not take the clipboard"
}
# Python one-liner: text $1 (a file) converted from Windows-1252 to UTF-8.
to_utf8() { python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1],"rb").read().decode("cp1252").encode())' "$1"; }

# ---- Owner. The probe's text is Windows-1252: e-acute (also in Latin-1) and the euro sign (not).
printf 'caf\xe9 \x80 12.5' >"$clip"
xdotool key S
wait_nth '^clipboard set size=11$' 1 || fail "S not seen"
check_eq "owner: targets" "TARGETS MULTIPLE TIMESTAMP UTF8_STRING STRING TEXT" \
  "$(timeout 10 xclip -o -selection clipboard -t TARGETS | tr '\n' ' ' | sed 's/ $//')"
check_eq "owner: UTF8_STRING" "$(printf 'caf\xc3\xa9 \xe2\x82\xac 12.5' | hex)" \
  "$(timeout 10 xclip -o -selection clipboard -t UTF8_STRING | hex)"
check_eq "owner: STRING, the euro sign has no Latin-1 code" "$(printf 'caf\xe9 ? 12.5' | hex)" \
  "$(timeout 10 xclip -o -selection clipboard -t STRING | hex)"
check_eq "owner: TEXT comes as UTF-8 when Latin-1 cannot carry it" "$(printf 'caf\xc3\xa9 \xe2\x82\xac 12.5' | hex)" \
  "$(timeout 10 xclip -o -selection clipboard -t TEXT | hex)"
check_eq "owner: several targets at once (MULTIPLE), one of them unknown" \
  "UTF8_STRING UTF8_STRING 636166c3a920e282ac2031322e35 image/png refused STRING STRING 636166e9203f2031322e35" \
  "$(timeout 10 python3 "$x11_support_dir/clip_multiple.py" UTF8_STRING image/png STRING | tr '\n' ' ' | sed 's/ $//')"
check_eq "owner: MULTIPLE with its pairs typed ATOM" "UTF8_STRING UTF8_STRING 636166c3a920e282ac2031322e35" \
  "$(timeout 10 python3 "$x11_support_dir/clip_multiple.py" --type ATOM UTF8_STRING)"
check_eq "owner: an unknown target is refused" "" "$(timeout 10 xclip -o -selection clipboard -t image/png 2>/dev/null | hex)"

# 3 MB: more than one request's worth, so it goes in pieces.
python3 -c 'import sys; sys.stdout.buffer.write((b"0123456789 caf\xe9\r\n" * 200000)[:3000000])' >"$clip"
xdotool key S
wait_nth '^clipboard set size=3000000$' 1 || fail "S (large) not seen"
timeout 10 xclip -o -selection clipboard -t UTF8_STRING >"$out/large-out.txt"
to_utf8 "$clip" >"$out/large-expected.txt"
check_true "owner: 3 MB text arrives whole" cmp -s "$out/large-expected.txt" "$out/large-out.txt"

# ---- Requestor. xclip owns the clipboard (the probe loses it); G reads it back.
got() { cat "$clip.got" | hex; }
printf 'caf\xc3\xa9 \xe2\x82\xac \xe2\x88\x9a2' >"$out/small.txt"   # the square root sign has no 1252 code
xclip_owns "$out/small.txt"
xdotool key G
wait_nth '^clipboard got' 1 || fail "G not seen"
check_eq "requestor: UTF-8 text in Windows-1252" "$(printf 'caf\xe9 \x80 ?2' | hex)" "$(got)"
kill "$xclip_pid" 2>/dev/null; wait "$xclip_pid" 2>/dev/null

# An owner that offers only STRING (Latin-1).
printf 'na\xefve' >"$out/latin1.txt"
xclip_owns "$out/latin1.txt" -t STRING
xdotool key G
wait_nth '^clipboard got' 2 || fail "G (STRING) not seen"
check_eq "requestor: STRING-only owner" "$(printf 'na\xefve' | hex)" "$(got)"
kill "$xclip_pid" 2>/dev/null; wait "$xclip_pid" 2>/dev/null

# 20 MB from xclip, which sends it in pieces.
python3 -c 'import sys; sys.stdout.buffer.write((b"abcdefghij 0123456789\n" * 1000000)[:20000000])' >"$out/huge.txt"
xclip_owns "$out/huge.txt"
xdotool key G
wait_nth '^clipboard got' 3 || fail "G (large) not seen"
check_true "requestor: 20 MB text arrives whole" cmp -s "$out/huge.txt" "$clip.got"
kill "$xclip_pid" 2>/dev/null; wait "$xclip_pid" 2>/dev/null
xclip_pid=

# Owners that never deliver: no answer, or a transfer in pieces that stops after the first. The
# text could not be read, which is not an empty text.
n=0
for mode in silent halfway; do
  python3 "$x11_support_dir/clip_stall.py" "$mode" >"$out/stall-$mode.out" 2>&1 &
  stall_pid=$!
  wait_line "$out/stall-$mode.out" '^owner' || fail "$mode: clip_stall.py did not take the clipboard"
  xdotool key G
  n=$((n + 1))
  wait_nth '^clipboard unread$' "$n" || fail "$mode: no unread clipboard from an owner that does not deliver"
  kill "$stall_pid" 2>/dev/null; wait "$stall_pid" 2>/dev/null
done

# No owner at all (xclip gone): an empty text, at once.
xdotool key G
wait_nth '^clipboard got size=0$' 1 || fail "no empty text without an owner"

kill -TERM $pid
wait_exit $pid 5
check_eq "exit status" 0 "$exit_status"
check_no_sanitizer_report "$out/probe.err"
exit $((failures > 0))
