#!/usr/bin/env bash
# showcase_test.sh SCENARIO PROGRAM OUTDIR: drives ZelCalcShowcase under a private Xvfb with xdotool
# and checks what the X server shows, one opt-in behaviour of its edits per scenario: value
# (the calculator starts from the edit's value; Backspace in it), clipboard (Ctrl+A/C/V/X/Z and
# Ctrl+Z after an accepted result), outside (a press outside cancels, also during a key's
# rebound), flip (the calculator above an edit near the bottom) and preview (the edit shows the
# calculator's number in grey until Escape). Every wait is for a state the screen shows. Each
# scenario ends by closing the main window; the program must exit 0 without a sanitizer report.
# Exits 77 (skip) when the X tools are missing.
set -u
scenario=$1 program=$2 out=$3
mkdir -p "$out"
. "$(dirname "$0")/../support/x11.sh"
for tool in Xvfb xdotool xwininfo xclip import convert compare python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; skipping"; exit 77; }
done
trap stop_all EXIT
trap 'exit 130' INT TERM
start_xvfb "$out" || exit 1
start_app "$program" "$out/showcase"

# The demo's layout: edits 1-4 (outer left, top, all 100 x 21; border width; the button in the
# edit's client area). The main window's client area is centred on the 1024 x 768 screen.
EX=(0 24 136 24 136) EY=(0 53 52 91 92) EB=(0 2 2 2 1)
BX=(0 3 83 79 83) BY=(0 3 3 0 4) BW=(0 11 11 18 11)
MX=376 MY=319

n=0
# A fresh picture of the main window's client area; prints its file name.
shot() {
  n=$((n + 1))
  screenshot "$out/shot$n.png" 272 149 "$MX" "$MY"
  echo "$out/shot$n.png"
}
# Edit $2's client area (94 x 17) from picture $1, saved as $3.
edit_region() { crop "$3" "$1" 94 17 $(( EX[$2] + EB[$2] )) $(( EY[$2] + EB[$2] )); }
# Edit $1's client area now, saved as $2.
edit_now() { edit_region "$(shot)" "$1" "$2"; }
# Whether edit $1 shows a selection (the Highlight colour) now.
selected_now() {
  edit_now "$1" "$out/sel.png"
  [ "$(count_pixels "$out/sel.png" 'r == 0 && g == 0 && b == 128')" -gt 5 ]
}
# Waits up to 5 s until command "$@" holds.
wait_for() {
  for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
  return 1
}
same_as() { edit_now "$1" "$out/now.png"; [ "$(pixel_diff "$out/now.png" "$2")" = 0 ]; }
differs_from() { edit_now "$1" "$out/now.png"; [ "$(pixel_diff "$out/now.png" "$2")" != 0 ]; }
# Leaves for edit $1 with key $2 (Tab or shift+Tab) and waits until it shows its selected text:
# every key before it has been handled by then.
go_to() {
  xdotool key "$2"
  wait_for selected_now "$1" || fail "edit $1 did not take the focus"
}
# Checks that edit $1, not focused, looks as picture $2 ($3 says what).
check_edit() {
  if wait_for same_as "$1" "$2"; then echo "ok: $3"; else fail "$3"; cp "$out/now.png" "$out/failed$n.png"; fi
}
# Pixels of an edit region $1 (a right-hand button's edit) left of its button, dark enough to be
# black ink, and those of ink drawn in clGrayText.
text_part() { crop "$out/text.png" "$1" 76 15 2 1; }
black_ink() { text_part "$1"; count_pixels "$out/text.png" 'r < 96 && g < 96 && b < 96'; }
grey_ink() { text_part "$1"; count_pixels "$out/text.png" 'r == g && g == b && r >= 96 && r < 208'; }
button_centre() { echo "$(( MX + EX[$1] + EB[$1] + BX[$1] + BW[$1] / 2 )) $(( MY + EY[$1] + EB[$1] + BY[$1] + BW[$1] / 2 ))"; }
# Opens the calculator of the focused edit with F4 and prints its window id.
open_calc() { xdotool key F4; find_window ZelCalcFrm 5; }
# Types the keys $@ into the open calculator; each key rebounds for 300 ms before it acts.
calc_keys() { xdotool key --delay 50 "$@"; }
# Keys $@ in the calculator $calc, then waits until it has closed.
close_with() {
  calc_keys "$@"
  wait_unmapped "$calc" 8 || fail "the calculator did not close after $*"
}

main=$(find_window ZelCalcShowcase) || { fail "the main window did not appear"; cat "$out/showcase.err" >&2; exit 1; }
check_eq "main window: centred, 272 x 149 client area" "$MX $MY 272 149" "$(geometry "$main")"
xdotool mousemove $((MX + 136)) $((MY + 140))   # over the form, clear of every control
# Edit 1 (42 with "0.00;(0.00)") as it looks unfocused.
go_to 2 Tab
edit_now 1 "$out/e1-42.png"
go_to 1 shift+Tab

case "$scenario" in
value)
  # Opened and accepted at once, the calculator gives back the value it started from.
  calc=$(open_calc) || { fail "F4 did not open the calculator"; exit 1; }
  close_with Return Return
  go_to 2 Tab
  check_edit 1 "$out/e1-42.png" "Enter Enter keeps 42"
  # The value is the left operand: 42 + 8 = 50, shown as 50 typed and left shows.
  go_to 1 shift+Tab
  calc=$(open_calc) || exit 1
  close_with KP_Add 8 Return Return
  go_to 2 Tab
  edit_now 1 "$out/e1-50.png"
  go_to 1 shift+Tab
  xdotool type 50
  go_to 2 Tab
  check_edit 1 "$out/e1-50.png" "42 + 8 gives 50.00"
  # Backspace takes back the entry's last digit: 1 2 3 Backspace gives 12, as 12 typed.
  go_to 1 shift+Tab
  xdotool type 12
  go_to 2 Tab
  edit_now 1 "$out/e1-12.png"
  go_to 1 shift+Tab
  calc=$(open_calc) || exit 1
  close_with 1 2 3 BackSpace Return Return
  go_to 2 Tab
  check_edit 1 "$out/e1-12.png" "1 2 3 Backspace gives 12.00"
  # A digit starts a new entry rather than appending to the value.
  go_to 1 shift+Tab
  calc=$(open_calc) || exit 1
  close_with 1 2 Return Return
  go_to 2 Tab
  check_edit 1 "$out/e1-12.png" "digits after opening at 12 start a new entry"
  ;;

clipboard)
  # Ctrl+C copies the selection to the X clipboard.
  xdotool key ctrl+c
  wait_for sh -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = 42.00 ]' || fail "Ctrl+C did not copy 42.00"
  check_eq "clipboard after Ctrl+C" 42.00 "$(xclip -o -selection clipboard 2>/dev/null)"
  xdotool type 7
  go_to 2 Tab
  edit_now 1 "$out/e1-7.png"
  # Ctrl+V pastes it back.
  go_to 1 shift+Tab
  xdotool key ctrl+v
  go_to 2 Tab
  check_edit 1 "$out/e1-42.png" "Ctrl+V pastes 42.00"
  # Ctrl+A selects all of 42.00 from a caret at its end: a 7 typed then replaces everything
  # (typed at the caret it would leave 42.007, which reads as 42).
  go_to 1 shift+Tab
  xdotool key End ctrl+a
  xdotool type 7
  go_to 2 Tab
  check_edit 1 "$out/e1-7.png" "Ctrl+A then 7 gives 7.00"
  # Ctrl+X cuts (the text is gone, the clipboard has it), Ctrl+Z takes the cut back.
  go_to 1 shift+Tab
  xdotool key ctrl+x
  wait_for sh -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = 7.00 ]' || fail "Ctrl+X did not put 7.00 on the clipboard"
  xdotool key ctrl+z
  go_to 2 Tab
  check_edit 1 "$out/e1-7.png" "Ctrl+Z after Ctrl+X gives 7.00 back"
  # Ctrl+Z right after an accepted result brings back the value from before the opening.
  go_to 1 shift+Tab
  calc=$(open_calc) || exit 1
  close_with 5 Return Return
  go_to 2 Tab
  check_true "the result 5.00 was taken" differs_from 1 "$out/e1-7.png"
  go_to 1 shift+Tab
  xdotool key ctrl+z
  go_to 2 Tab
  check_edit 1 "$out/e1-7.png" "Ctrl+Z after Ok gives 7.00 back"
  ;;

outside)
  # A press on the main window cancels the calculator and does nothing else: the hint line does
  # not take the focus, so F4 still opens the edit's calculator.
  calc=$(open_calc) || { fail "F4 did not open the calculator"; exit 1; }
  calc_keys 9
  xdotool mousemove $((MX + 136)) $((MY + 20)) click 1
  wait_unmapped "$calc" 5 || fail "a press on the hint line did not close the calculator"
  calc=$(open_calc) || fail "F4 after the press outside opened nothing: the focus moved"
  # The same during the 300 ms rebound of a key: the key counts, then the press cancels.
  xdotool key 5 mousemove $((MX + 136)) $((MY + 140)) click 1
  wait_unmapped "$calc" 5 || fail "a press during a key's rebound did not close the calculator"
  go_to 2 Tab
  check_edit 1 "$out/e1-42.png" "the value stays 42 after both presses"
  # A press on the edit's own button closes the calculator without opening another one.
  go_to 1 shift+Tab
  calc=$(open_calc) || exit 1
  read -r x y < <(button_centre 1)
  xdotool mousemove "$x" "$y" click 1
  wait_unmapped "$calc" 5 || fail "a press on the edit's button did not close the calculator"
  go_to 2 Tab   # after the release has been handled
  check_eq "no calculator after the press on the button" "" "$(windows_named ZelCalcFrm)"
  ;;

flip)
  # Near the bottom of the screen the calculator opens above the edit, 1 pixel above its top.
  moved_to() { [ "$(geometry "$main" | cut -d' ' -f1-2)" = "$1 $2" ]; }
  xdotool windowmove "$main" 300 650
  wait_for moved_to 300 650 || fail "the main window did not move"
  xdotool mousemove 450 20
  calc=$(open_calc) || { fail "F4 did not open the calculator"; exit 1; }
  check_eq "calculator above the first edit" "$(( 300 + EX[1] + 100 - 131 )) $(( 650 + EY[1] - 1 - 169 )) 134 169" \
    "$(geometry "$calc")"
  close_with Escape
  # At the top of the screen there is room below: it opens below as always.
  xdotool windowmove "$main" 300 0
  wait_for moved_to 300 0 || fail "the main window did not move"
  calc=$(open_calc) || exit 1
  check_eq "calculator below the first edit" "$(( 300 + EX[1] + 100 - 131 )) $(( EY[1] + 21 + 1 )) 134 169" \
    "$(geometry "$calc")"
  close_with Escape
  ;;

preview)
  # While the calculator is open the edit shows its number in grey; Escape gives the edit back.
  edit_now 2 "$out/e2-before.png"
  check_true "edit 2 shows its number in black ink" [ "$(black_ink "$out/e2-before.png")" -gt 5 ]
  go_to 2 Tab
  calc=$(open_calc) || { fail "F4 did not open the calculator"; exit 1; }
  calc_keys 7
  grey_now() { edit_now 2 "$out/grey.png"; [ "$(black_ink "$out/grey.png")" -eq 0 ] && [ "$(grey_ink "$out/grey.png")" -gt 5 ]; }
  check_true "edit 2 shows the calculator's 7 in grey" wait_for grey_now
  cp "$out/grey.png" "$out/e2-grey7.png"
  calc_keys 8
  check_true "and 78 after the next key" wait_for differs_from 2 "$out/e2-grey7.png"
  close_with Escape
  go_to 1 shift+Tab
  check_edit 2 "$out/e2-before.png" "edit 2 as before the cancelled preview"
  ;;

*)
  echo "unknown scenario $scenario" >&2
  exit 2
  ;;
esac

close_window "$main"
wait_app_exit 10
check_eq "exit status after closing the main window" 0 "$exit_status"
check_no_sanitizer_report "$out/showcase.err"
exit $((failures > 0))
