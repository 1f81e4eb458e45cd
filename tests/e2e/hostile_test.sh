#!/usr/bin/env bash
# hostile_test.sh SCENARIO PROGRAM OUTDIR: the demo under a private Xvfb against a hostile or
# careless environment, on the backend ZC_BACKEND names. Scenarios:
#   trickle     a clipboard owner that sends its text a byte every 1.5 s: a paste gives up and
#               beeps within its time, and the context menu opens without reading the text
#   flood       an owner that sends pieces without end: a paste gives up within its size
#   pastes      multi-line and NUL texts paste one number; the primary selection both ways
#   earlysignal SIGTERM at any moment of start-up ends the program with 143
#   forged      events other clients make up: a ConfigureNotify claiming a huge size, a
#               DestroyNotify for the open calculator, a key of keycode 0, an XdndEnter naming
#               no atom
#   unmapcalc   another client unmaps the open calculator
#   cycles      F4 right after Escape, while the calculator is still closing
#   scale       a desktop at 768 dpi: the scale keeps the main window on the screen
#   limits      too little memory or stack: one line and status 1, never an abort
# Every scenario that leaves the program running ends by closing the main window: status 0,
# without any sanitizer report.
set -u
scenario=$1 program=$2 out=$3
mkdir -p "$out"
. "$(dirname "$0")/../support/x11.sh"
for tool in Xvfb xdotool xwininfo xclip import convert compare python3 xrdb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed (scripts/install-deps installs it)" >&2; exit 1; }
done
trap stop_all EXIT
trap 'exit 130' INT TERM

start_xvfb "$out" || exit 1
unset ZC_SCALE

# The main form's client area on the screen at scale 1, and the edits' centres in it.
MX=376 MY=319
EDIT1="$((MX + 74)) $((MY + 63))" EDIT2="$((MX + 186)) $((MY + 62))"
settle() { app_sync "$main" || fail "the program did not answer a ping"; }
# Starts the demo and waits for its main window (sets main); the pointer rests on the hint line.
start_demo() {
  start_app "$program" "$out/${1:-demo}"
  main=$(find_window ZelCalcDemo) || { fail "the main window did not appear"; cat "$out/${1:-demo}.err" >&2; exit 1; }
  xdotool mousemove $((MX + 136)) $((MY + 20))
  settle
}
# Another client (xclip) takes the selection $1 (clipboard or primary) with the text printf makes
# of $2, and owns it once this returns.
set_selection() {
  local before
  before=$(clipboard_owner "${1^^}")
  printf "$2" | xclip -selection "$1" -i >/dev/null 2>&1
  wait_until 5 owner_other_than "${1^^}" "$before" || fail "xclip did not take the $1 selection"
}
owner_other_than() { [ "$(clipboard_owner "$1")" != "$2" ]; }
# The text of the focused edit, copied with Home, Shift+End and Ctrl+Insert (which select it).
edit_text() {
  set_selection clipboard none
  local owner
  owner=$(clipboard_owner)
  xdotool key Home shift+End ctrl+Insert
  wait_clipboard_owner_not "$owner" 5 || { echo "(not copied)"; return; }
  timeout 5 xclip -selection clipboard -o 2>/dev/null
}
# Waits up to $2 seconds until bell_watch's log $1 has a bell.
wait_bell() { wait_until "$2" grep -q '^bell' "$1"; }
# The program's peak resident memory in KiB.
peak_kib() { awk '/^VmHWM/ { print $2 }' "/proc/$app_pid/status"; }
# The first unnamed window at the screen position $1 $2 within 3 s (a menu), or nothing.
menu_at() {
  local w wx wy
  for _ in $(seq 60); do
    for w in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
      read -r wx wy _ _ < <(geometry "$w")
      [ "$wx $wy" = "$1 $2" ] && { echo "$w"; return 0; }
    done
    sleep 0.05
  done
  return 1
}
# Starts tests/support/bell_watch.py and clip_stall.py MODE as the clipboard's owner, and pastes
# over the first edit's selected text with Shift+Insert (sets bell_pid, stall_pid).
paste_from_stall() {
  start_bell_watch "$out/bells.txt" || fail "bell_watch.py did not start"
  python3 "$x11_support_dir/clip_stall.py" "$1" >"$out/stall.out" 2>&1 &
  stall_pid=$!
  wait_line "$out/stall.out" '^owner' || fail "clip_stall.py did not take the clipboard"
  xdotool key shift+Insert
  wait_line "$out/stall.out" '^asked' || fail "the program did not ask for the clipboard's text"
}
# Ends what paste_from_stall started and checks that the first edit kept its text.
end_stall() {
  kill "$stall_pid" "$bell_pid" 2>/dev/null
  wait "$stall_pid" "$bell_pid" 2>/dev/null
  settle
  check_eq "the first edit kept its text" "0.00" "$(edit_text)"
}
# Closes the main window and checks that the program ends with status 0 and no sanitizer report.
close_and_check() {
  close_window "$main"
  wait_app_exit 10
  check_eq "exit status after closing the main window" 0 "$exit_status"
  check_no_sanitizer_report "$out/${1:-demo}.err"
}

case "$scenario" in
trickle)
  # The first edit has the focus with its text selected. Shift+Insert while the owner trickles:
  # the read ends within its 3 s bound, beeps and leaves the text; the window manager's pings are
  # answered while it waits.
  start_demo
  paste_from_stall trickle
  check_true "pings answered while the paste waits" app_sync "$main"
  check_true "the paste gave up and beeped within 6 s" wait_bell "$out/bells.txt" 6
  # A right click opens the context menu at once: the owner is asked what it holds, not for it.
  read -r px py <<<"$EDIT1"
  xdotool mousemove "$px" "$py" click 3
  menu=$(menu_at "$px" "$py") || fail "no context menu within 3 s of the right click"
  if [ -n "$menu" ]; then
    xdotool key Escape
    wait_unmapped "$menu" 5 || fail "the menu did not close on Escape"
  fi
  end_stall
  close_and_check
  ;;

flood)
  # An owner that sends 64 KiB pieces as fast as they are read, without end: the paste stops at
  # its size bound (32 MiB), beeps, and the program's memory stays within a few times that.
  start_demo
  paste_from_stall flood
  check_true "the paste gave up and beeped within 8 s" wait_bell "$out/bells.txt" 8
  peak=$(peak_kib)
  check_true "peak memory below 160 MiB ($peak KiB)" [ "$peak" -lt $((160 * 1024)) ]
  end_stall
  close_and_check
  ;;

pastes)
  # Into the first edit, its text selected: one number from a multi-line text, a text up to its
  # NUL (the same on every backend).
  start_demo
  while IFS='|' read -r what text expected; do
    set_selection clipboard "$text"
    xdotool key Home shift+End shift+Insert
    settle
    check_eq "paste of $what" "$expected" "$(edit_text)"
  done <<'EOF'
lines ending in CR LF and LF|1234.5\r\n999\n|1234.5
a NUL inside|12\0003.45|12
a leading line break (nothing)|\n77|12
EOF
  # What the user selects in an edit is the primary selection (edit_text selected the text).
  set_selection clipboard '42.5'
  xdotool key Home shift+End shift+Insert Home shift+End
  settle
  check_eq "a selection made in an edit is the primary selection" "42.5" \
    "$(timeout 5 xclip -selection primary -o 2>/dev/null)"
  # A middle click pastes the primary selection at the pointer, into the edit under it, by the
  # rules of a paste: the second edit, emptied first, takes 56.7 from "56.7\n8".
  read -r px py <<<"$EDIT2"
  xdotool mousemove "$px" "$py" click 1 key Home shift+End BackSpace
  set_selection primary '56.7\n8'
  xdotool click 2
  settle
  check_eq "a middle click pastes the primary selection's first line" "56.7" "$(edit_text)"
  close_and_check
  ;;

earlysignal)
  # The program blocked in its font check (its fontconfig file a FIFO nobody writes yet) already
  # holds SIGTERM; the signal then ends it with 143 before it shows a window.
  rm -f "$out/fonts.conf"
  mkfifo "$out/fonts.conf"
  FONTCONFIG_FILE="$out/fonts.conf" start_app "$program" "$out/demo"
  caught() {
    local mask
    mask=$(awk '/^SigCgt/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null) || return 1
    (( 0x${mask:-0} & (1 << 14) ))   # SIGTERM is signal 15
  }
  check_true "SIGTERM held during the font check" wait_until 10 caught
  kill -TERM "$app_pid"
  printf '<?xml version="1.0"?>\n<fontconfig><include ignore_missing="yes">/etc/fonts/fonts.conf</include></fontconfig>\n' \
    >"$out/fonts.conf"
  wait_app_exit 10
  check_eq "exit status after SIGTERM in the font check" 143 "$exit_status"
  check_eq "no window shown" "" "$(windows_named ZelCalcDemo)"
  # SIGTERM at moments spread over the first 30 ms: 143 every time.
  statuses=
  for ms in 0 1 2 3 4 5 6 8 10 12 14 17 20 25 30; do
    start_app "$program" "$out/early$ms"
    sleep "$(printf '0.%03d' "$ms")"
    kill -TERM "$app_pid"
    wait_app_exit 10
    statuses="$statuses $exit_status"
    [ "$exit_status" = 143 ] || echo "SIGTERM after $ms ms: status $exit_status, stderr: $(cat "$out/early$ms.err")" >&2
    check_no_sanitizer_report "$out/early$ms.err" >/dev/null
  done
  check_eq "exit statuses after SIGTERM in the first 30 ms" "$(printf ' 143%.0s' $(seq 15))" "$statuses"
  ;;

forged)
  start_demo
  # A ConfigureNotify claiming a size is no resize (ICCCM: a synthetic one tells the position),
  # and costs no memory (a back buffer of 3000 x 2000 would take 23 MiB).
  before=$(geometry "$main") peak0=$(peak_kib)
  for size in "3000 2000" "32767 32767"; do
    python3 "$x11_support_dir/forge.py" configure "$main" $size || fail "forge.py could not send"
    settle
    check_eq "main window after a forged ConfigureNotify of $size" "$before" "$(geometry "$main")"
  done
  check_eq "no window but the main one" "$main" "$(windows_named ZelCalcDemo)"
  peak=$(peak_kib)
  check_true "peak memory grew by less than 8 MiB ($peak0 -> $peak KiB)" [ $((peak - peak0)) -lt $((8 * 1024)) ]
  # A key of keycode 0 and a drag naming no atom: the program goes on.
  python3 "$x11_support_dir/forge.py" key0 "$main" || fail "forge.py could not send"
  settle
  python3 "$x11_support_dir/forge.py" xdndenter "$main" || fail "forge.py could not send"
  settle
  check_true "the program survives a key of keycode 0 and an XdndEnter" kill -0 "$app_pid"
  # A forged DestroyNotify for the open calculator destroys nothing: it stays open and works.
  xdotool key Tab
  xdotool key F4
  calc=$(find_window ZelCalcFrm) || { fail "F4 did not open the calculator"; exit 1; }
  python3 "$x11_support_dir/forge.py" destroy "$calc" || fail "forge.py could not send"
  settle
  check_true "the calculator is still shown after a forged DestroyNotify" mapped "$calc"
  xdotool key Escape
  check_true "Escape closes it" wait_unmapped "$calc" 5
  xdotool key F4
  calc=$(find_window ZelCalcFrm) || fail "F4 did not open the calculator again"
  check_eq "one calculator" 1 "$(windows_named ZelCalcFrm | wc -l)"
  xdotool key Escape
  wait_unmapped "$calc" 5 || fail "Escape did not close the second calculator"
  close_and_check
  ;;

unmapcalc)
  # Another client unmaps the open calculator (there is no window manager to map it again): the
  # program is not wedged: Escape, F4 and a close request still work.
  start_demo
  xdotool key Tab F4
  calc=$(find_window ZelCalcFrm) || { fail "F4 did not open the calculator"; exit 1; }
  xdotool windowunmap "$calc"
  settle
  xdotool key Escape
  settle
  xdotool key F4
  calc=$(find_window ZelCalcFrm 10) || fail "F4 opened no calculator after the unmap"
  if [ -n "$calc" ]; then
    xdotool key Escape
    check_true "Escape closes the new calculator" wait_unmapped "$calc" 5
  fi
  close_and_check
  ;;

cycles)
  # F4 pressed right after Escape, while the calculator's Cancel key is still in its rebound (the
  # key goes to the calculator's window, which is gone by the time it is read): every F4 opens a
  # new calculator.
  start_demo
  xdotool key Tab F4
  calc=$(find_window ZelCalcFrm) || { fail "F4 did not open the calculator"; exit 1; }
  opened=0
  for _ in $(seq 8); do
    xdotool key Escape F4
    next=$(find_window ZelCalcFrm 5 "$calc") || break
    opened=$((opened + 1))
    calc=$next
  done
  check_eq "calculators opened by F4 right after Escape" 8 "$opened"
  xdotool key Escape
  wait_unmapped "$calc" 5 || fail "Escape did not close the last calculator"
  close_and_check
  ;;

scale)
  # 768 dpi would ask for scale 8, a window of 2176 x 1192 on this 1024 x 768 screen: the scale
  # is the largest at which the main form fits, 3 (816 x 447). ZC_SCALE may ask for more.
  echo "Xft.dpi: 768" | xrdb -merge
  start_demo
  check_eq "main window at the capped scale" "816 447" "$(geometry "$main" | cut -d' ' -f3-)"
  close_and_check
  ZC_SCALE=4 start_app "$program" "$out/demo4"
  main=$(find_window ZelCalcDemo) || { fail "the main window did not appear with ZC_SCALE=4"; exit 1; }
  check_eq "main window at ZC_SCALE=4" "1088 596" "$(geometry "$main" | cut -d' ' -f3-)"
  close_and_check demo4
  ;;

limits)
  # Address-space limits from 10 MiB up in steps of 512 KiB until the program runs, through the
  # ones where the SDL path used to abort (loading SDL, making the first window), and a stack of
  # 64 KiB: the program shows its window or ends with status 1 and one line; never an abort or a
  # crash. Below some limit the system cannot load the program at all (127, before any of it
  # runs); the loader says so itself.
  # (The sanitizers need far more address space than these limits: the scenario tests the
  # normal build.)
  if ldd "$program" | grep -q libasan; then echo "a sanitizer build: the limits apply to the normal build"; exit 0; fi
  for kib in $(seq 10240 512 49152); do
    ( ulimit -v "$kib"; exec "$program" ) >"$out/lim.out" 2>"$out/lim.err" &
    app_pid=$!
    main=$(window_or_end ZelCalcDemo)
    if [ -n "$main" ]; then
      close_window "$main"
      wait_app_exit 10
      check_eq "ulimit -v $kib: ran, exit status" 0 "$exit_status"
      break
    fi
    wait_app_exit 5
    if [ "$exit_status" = 127 ] && grep -q "error while loading shared libraries" "$out/lim.err"; then continue; fi
    [ "$exit_status" = 1 ] && [ "$(wc -l <"$out/lim.err")" = 1 ] ||
      fail "ulimit -v $kib: status $exit_status, not 1 with one line: $(head -c 300 "$out/lim.err")"
  done
  check_true "the program ran under some limit" [ -n "$main" ]
  ( ulimit -s 64; exec "$program" ) >"$out/stack.out" 2>"$out/stack.err" &
  app_pid=$!
  wait_app_exit 10
  check_eq "ulimit -s 64: exit status" 1 "$exit_status"
  check_true "ulimit -s 64: one line that names the stack ($(cat "$out/stack.err"))" \
    [ "$(wc -l <"$out/stack.err")" = 1 -a -n "$(grep -i stack "$out/stack.err")" ]
  ;;

*)
  echo "unknown scenario $scenario" >&2
  exit 2
  ;;
esac
exit $((failures > 0))
