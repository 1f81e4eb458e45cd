#!/usr/bin/env bash
# wayland_test.sh SCENARIO PROGRAM OUTDIR: drives ZelCalcDemo on its native Wayland backend, on a
# private headless sway with no X display, with wtype and sway's seat commands as a person would,
# and checks what the compositor shows (grim). Scenarios: road (F4, 12*3 Enter Enter gives 36.00,
# the calculator's pixels just under the edit), hidpi (the same on an output at scale 2), csd (the
# same once sway tells the program to draw its own window frame), menu
# (the context menu: Escape, and a press elsewhere, dismiss it), clipboard (both ways, with
# wl-clipboard), primary (the primary selection both ways: a selection in an edit, a middle
# click), stalledpaste (a clipboard owner that never sends) and errorbox (the error box as a dialog over the calculator). Each ends by
# closing the main window as the compositor does; the program must exit 0 without any sanitizer
# report. And repeat (a held key repeats, done by the program); lostdisplay (the compositor ends
# under the program); nodisplay (none answers: a refusal, or X11 when the choice is the
# program's); clamp and flip (the main window
# moved near the output's bottom: the demo's calculator is pushed up on screen, the showcase's
# opens above its edit), run with ZelCalcShowcase; sdl: the SDL backend on Wayland either draws
# its window or says why and exits 1.
set -u
scenario=$1 program=$2 out=$3
# weston_SCENARIO: the scenario on weston, which draws no window frames, so that the program
# draws its own: its title bar is checked, dragged and its close button used.
compositor=sway
case "$scenario" in weston_*) compositor=weston scenario=${scenario#weston_} ;; esac
APP=$(basename "$program")   # the program's app id
mkdir -p "$out"
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/wayland.sh"
for tool in sway swaymsg wtype grim wl-copy wl-paste convert compare python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; run scripts/install-deps"; exit 1; }
done
trap stop_sway EXIT
trap 'exit 130' INT TERM

if [ "$scenario" = nodisplay ]; then
  # WAYLAND_DISPLAY naming a socket no compositor serves: with ZC_BACKEND=wayland one line that
  # names it and status 1 at once; chosen by the program itself, the next in line: X11 when
  # DISPLAY is set (the window shows there), and else a refusal too.
  mkdir -p "$out/runtime"
  chmod 700 "$out/runtime"
  export XDG_RUNTIME_DIR="$out/runtime"
  unset DISPLAY
  for choice in wayland ""; do
    ZC_BACKEND=$choice WAYLAND_DISPLAY=zc-absent start_app "$program" "$out/demo"
    wait_app_exit 5
    check_eq "no compositor (${choice:-own choice}): exit status" 1 "$exit_status"
    grep -v "Sanitizer\|^==" "$out/demo.err" >"$out/demo.lines"
    check_eq "no compositor (${choice:-own choice}): one line on stderr" 1 "$(wc -l <"$out/demo.lines")"
    check_true "no compositor (${choice:-own choice}): the line names the display ($(cat "$out/demo.lines"))" \
      grep -q 'Wayland display "zc-absent"' "$out/demo.lines"
  done
  start_xvfb "$out" || exit 1
  ZC_BACKEND= WAYLAND_DISPLAY=zc-absent start_app "$program" "$out/demo"
  if main=$(find_window ZelCalcDemo 30); then
    echo "ok: fell back to X11"
    close_window "$main"
    wait_app_exit 10
    check_eq "exit status after the close on X11" 0 "$exit_status"
  else
    fail "no window on X11 after the Wayland display did not answer"
  fi
  exit $((failures > 0))
fi

S=1
[ "$scenario" = hidpi ] && S=2
if [ $compositor = weston ]; then
  for tool in weston weston-debug xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; run scripts/install-deps"; exit 1; }
  done
  start_weston "$S" "$out" || exit 1
else
  start_sway "$S" "$out" || exit 1
fi
if [ "$scenario" = csd ]; then
  # libdecor 0.1.1 never destroys the xdg-decoration object it makes for a frame where the
  # compositor has that protocol (the protocol log shows no destroy); its stack reads as ours
  # unless unwound in full, which makes each keymap's compile take seconds here. Its pieces of
  # ours are leak-checked elsewhere: the unmap in the other scenarios, the framed map on weston.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
fi
if [ $compositor = weston ]; then
  # The frame plugin's pango keeps its font caches to the end (tests/lsan.supp): stacks unwound
  # in full show them as pango's (slow: the scenarios there wait for each step's picture).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:fast_unwind_on_malloc=0" LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0"
fi
export ZC_BACKEND=wayland
unset ZC_SCALE
if [ "$scenario" = sdl ]; then
  # SDL draws there through Mesa's OpenGL, whose drivers (loaded by name) keep memory to the end:
  # leaks of those libraries, not of this program, which the other scenarios check.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ZC_BACKEND=sdl start_app "$program" "$out/demo"
  if read -r X Y _ _ < <(wait_surfaces $APP 20); then
    # Its hint line in blue, once drawn (a blank window never gets there).
    drawn() {
      screenshot "$out/sdl.png" 272 40 "$X" "$Y"
      [ "$(count_pixels "$out/sdl.png" 'b > 150 && r < 100 && g < 100')" -gt 50 ]
    }
    wait_until 20 drawn || fail "the SDL backend's window stayed blank"
    swaymsg -q "[app_id=\"$APP\"]" kill
    wait_app_exit 20
    check_eq "exit status after the close" 0 "$exit_status"
  else
    wait_app_exit 10
    check_eq "no window: exit status" 1 "$exit_status"
    check_true "says why ($(head -c 300 "$out/demo.err"))" grep -q "cannot draw.*Wayland" "$out/demo.err"
  fi
  exit $((failures > 0))
fi
start_app "$program" "$out/demo"

# ---- The main form's layout, in its client coordinates (logical pixels), as in demo_test.sh.
EX=(0 24 136 24 136) EY=(0 53 52 91 92) EB=(0 2 2 2 1)
read -r MX MY MW MH < <(wait_surfaces $APP) || {
  fail "the main window did not appear"
  cat "$out/demo.err" >&2
  exit 1
}
# The compositor may place the window again once its decoration and size are settled: its place
# counts once it holds across a whole, stable picture of the window.
settle_window() {
  local X Y W H
  for _ in $(seq 50); do
    stable_shot "$out/placed.png" "$MW" "$MH" "$MX" "$MY" || break
    read -r X Y W H < <(surfaces_of "$APP")
    [ "$X $Y $W $H" = "$MX $MY $MW $MH" ] && break
    MX=$X MY=$Y MW=$W MH=$H
  done
}
settle_window
check_eq "main window: 272 x 149 client area" "272 149" "$MW $MH"
mouse_to 1000 700   # the compositor draws the pointer into its pictures: away from every region
# Sizes of screenshots in device pixels, regions in logical ones.
shot_size() { convert "$1" -format '%w %h' info:; }

# Saves region W H X Y to PNG $1 once it no longer changes.
shot() { stable_shot "$1" "$2" "$3" "$4" "$5" || fail "the picture kept changing ($1)"; }
# Waits up to 10 s until region W H X Y looks as PNG $1 again.
wait_region_is() {
  local end=$(( SECONDS + 10 )) now="$1.now.png"
  while :; do
    screenshot "$now" "$2" "$3" "$4" "$5"
    [ "$(pixel_diff "$1" "$now")" = 0 ] && { rm -f "$now"; return 0; }
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.05
  done
  rm -f "$now"
  return 1
}
# The region of edit $1's client area (94 x 17), logical "W H X Y" on the screen, and of its text
# (left of any button).
edit_area() { echo "94 17 $(( MX + EX[$1] + EB[$1] )) $(( MY + EY[$1] + EB[$1] ))"; }
edit_text() { echo "70 15 $(( MX + EX[$1] + EB[$1] + 2 )) $(( MY + EY[$1] + EB[$1] ))"; }
# The region below the second edit where its calculator goes, with 10 pixels to spare on each side
# but the top (the edit itself changes when the calculator opens).
CALC_X=$(( MX + 136 + 100 + 3 - 134 )) CALC_Y=$(( MY + 52 + 21 + 1 ))
below_edit2() { echo "154 179 $(( CALC_X - 10 )) $CALC_Y"; }
# The calculator's main display, "W H X Y".
calc_display() { echo "121 11 $(( CALC_X + 7 )) $(( CALC_Y + 21 ))"; }
# Presses the calculator keys $@ one at a time, each once the display shows what the one before did.
calc_keys() {
  local key
  shot "$out/display.png" $(calc_display)
  for key in "$@"; do
    case "$key" in
      Return | Escape) wtype -k "$key" ;;
      *) wtype "$key" ;;
    esac
    wait_region_differs "$out/display.png" $(calc_display) || fail "key $key did not change the calculator's display"
    shot "$out/display.png" $(calc_display)
  done
}
# Opens the second edit's calculator with F4 (Tab from the first edit) and checks where it is.
open_calc() {
  wtype -k Tab
  shot "$out/before.png" $(below_edit2)
  wtype -k F4
  wait_region_differs "$out/before.png" $(below_edit2) || { fail "no calculator appeared under the second edit"; return 1; }
  shot "$out/calc.png" $(below_edit2)
  check_eq "calculator's pixels: 134 x 169 just under the second edit, right edge 3 px right of it" \
    "$(( 134 * S )) $(( 169 * S )) $(( 10 * S )) 0" "$(diff_box "$out/before.png" "$out/calc.png")"
}
# Copies the focused edit's whole text with Ctrl+Insert and prints what wl-paste reads, once it
# reads $1 (or what it read last, after 5 s).
copied_out() {
  local got=
  wtype -k End -M shift -k Home -m shift
  wtype -M ctrl -k Insert -m ctrl
  for _ in $(seq 100); do
    got=$(timeout 2 wl-paste -n 2>/dev/null)
    [ "$got" = "$1" ] && break
    sleep 0.05
  done
  echo "$got"
}
# Closes the main window as the compositor's close does and checks a clean exit.
close_and_exit() {
  if [ $compositor = weston ]; then
    click_at $(( MX + MW - 12 )) $(( MY - 12 ))   # the frame's close button
  else
    swaymsg -q "[app_id=\"$APP\"]" kill
  fi
  wait_app_exit 10
  check_eq "exit status after the close" 0 "$exit_status"
  check_no_sanitizer_report "$out/demo.err"
  check_eq "nothing on stderr" "" "$(grep -v 'Sanitizer\|^==' "$out/demo.err")"
}

if [ $compositor = weston ]; then
  # Its frame: a title bar across the top, dark, with the title in light letters, and the close
  # button at its right end. A drag on the bar moves the window (to where the calculator fits:
  # weston does not keep popups on the output).
  mouse_to 1000 700
  shot "$out/title.png" "$MW" 20 "$MX" $(( MY - 22 ))
  check_true "a dark title bar above the client area" [ "$(count_pixels "$out/title.png" 'r + g + b < 60')" -gt $(( MW * 20 / 2 )) ]
  check_true "the title in light letters on it" [ "$(count_pixels "$out/title.png" 'r + g + b > 600')" -gt 60 ]
  drag_window "$APP" $(( MX + 40 )) $(( MY - 12 )) $(( 100 - MX )) $(( 100 - MY )) || fail "the window did not follow a drag on its title bar"
  # Where it was let go, give or take the pixels the pointer moved before the compositor's move began.
  placed() { read -r MX MY MW MH < <(surfaces_of "$APP"); [ "$MY" = 100 ] && [ "$MX" -le 100 ] && [ "$MX" -ge 80 ]; }
  wait_until 10 placed || fail "the drag did not leave the window where it was let go ($MX $MY)"
  CALC_X=$(( MX + 136 + 100 + 3 - 134 )) CALC_Y=$(( MY + 52 + 21 + 1 ))
  mouse_to 1000 700
  stable_shot "$out/placed.png" "$MW" "$MH" "$MX" "$MY"
fi

case "$scenario" in
road | hidpi | csd)
  if [ "$scenario" = csd ]; then
    # Told to draw its own frame while shown, the program makes its window again with one; sway
    # then gives the new window its own frame, as to any new window. The road runs on it.
    view_id() { swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == sys.argv[1]: print(n["id"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))' "$APP"; }
    first=$(view_id)
    swaymsg -q "[app_id=\"$APP\"] border csd"
    remade() { [ -n "$(view_id)" ] && [ "$(view_id)" != "$first" ]; }
    wait_until 10 remade || fail "the window was not made again with a frame of its own"
    read -r MX MY MW MH < <(wait_surfaces $APP) || fail "no window after the frame changed"
    settle_window
    CALC_X=$(( MX + 136 + 100 + 3 - 134 )) CALC_Y=$(( MY + 52 + 21 + 1 ))
  fi
  shot "$out/main.png" "$MW" "$MH" "$MX" "$MY"
  check_eq "main window drawn at scale $S" "$(( 272 * S )) $(( 149 * S ))" "$(shot_size "$out/main.png")"
  open_calc
  calc_keys 1 2 '*' 3 Return
  wtype -k Return   # Ok
  wait_region_is "$out/before.png" $(below_edit2) || fail "the calculator did not close after Ok"
  # The result looks as 36 typed into the third edit and left.
  wtype -k Tab
  wtype 36
  wtype -k Tab
  shot "$out/e2.png" $(edit_text 2)
  shot "$out/e3.png" $(edit_text 3)
  check_true "second edit shows a result" [ "$(ink "$out/e2.png")" -gt $(( 20 * S * S )) ]
  check_eq "result looks like 36 typed and left (36.00)" 0 "$(pixel_diff "$out/e2.png" "$out/e3.png")"
  close_and_exit
  ;;
menu)
  # Escape closes the calculator.
  open_calc
  wtype -k Escape
  wait_region_is "$out/before.png" $(below_edit2) || fail "Escape did not close the calculator"
  # A right click on the first edit opens its context menu with its top-left corner at the
  # pointer. Watched below the edit, where only the menu draws (the click moves the edit's caret),
  # and inside the window (the compositor's border changes colour when it loses the focus); the
  # compositor draws the pointer into its pictures, so it is parked away from the region.
  read -r _ _ EXL EYT < <(edit_area 1)
  PX=$(( EXL + 30 )) PY=$(( EYT + 8 ))
  region="200 $(( MY + 147 - PY - 16 )) $(( PX - 10 )) $(( PY + 16 ))"
  mouse_to 1000 700
  shot "$out/before.png" $region
  click_at $PX $PY button3
  mouse_to 1000 700
  wait_region_differs "$out/before.png" $region || fail "no context menu appeared"
  shot "$out/menu.png" $region
  read -r w h x y < <(diff_box "$out/before.png" "$out/menu.png")
  check_eq "menu's left edge at the pointer, its top above the region" "$(( 10 * S )) 0" "$x $y"
  check_eq "menu's rows go on to the bottom of the window" $(( (MY + 147 - PY - 16) * S )) "$h"
  wtype -k Escape
  wait_region_is "$out/before.png" $region || fail "Escape did not close the menu"
  # Again, dismissed by a press outside every window of the program.
  click_at $PX $PY button3
  mouse_to 1000 700
  wait_region_differs "$out/before.png" $region || fail "no context menu appeared the second time"
  click_at 1000 700
  wait_region_is "$out/before.png" $region || fail "a press elsewhere did not dismiss the menu"
  close_and_exit
  ;;
clipboard)
  # In: another program's text pasted with Shift+Insert into the first edit, whose text is
  # selected at the start; out: Ctrl+Insert copies it back, as wl-paste reads it.
  printf '%s' 7.25 | wl-copy
  wtype -M shift -k Insert -m shift
  check_eq "pasted text copied back out" 7.25 "$(copied_out 7.25)"
  # A large text (1 MiB, one line) arrives whole: pasted, selected, copied back, same size.
  head -c 1048576 /dev/zero | tr '\0' 7 >"$out/big.txt"
  wl-copy <"$out/big.txt"
  wtype -k Home -M shift -k End -m shift
  wtype -M shift -k Insert -m shift
  wtype -k Home -M shift -k End -m shift
  wtype -M ctrl -k Insert -m ctrl
  size=
  for _ in $(seq 100); do
    size=$(timeout 5 wl-paste -n 2>/dev/null | wc -c)
    [ "$size" = 1048576 ] && break
    sleep 0.1
  done
  check_eq "a 1 MiB paste arrives whole" 1048576 "$size"
  close_and_exit
  ;;
primary)
  # Out: what the user selects in an edit is the primary selection, as wl-paste reads it.
  wtype 3.5
  wtype -k Home -M shift -k End -m shift
  got=
  for _ in $(seq 100); do
    got=$(timeout 2 wl-paste --primary -n 2>/dev/null)
    [ "$got" = 3.5 ] && break
    sleep 0.05
  done
  check_eq "a selection made in an edit is the primary selection" 3.5 "$got"
  # In: another program's primary selection, pasted by a middle click into the edit under the
  # pointer by the rules of a paste (its first line): the second edit, emptied first, takes 56.7.
  read -r _ _ EXL EYT < <(edit_area 2)
  click_at $(( EXL + 30 )) $(( EYT + 8 ))
  wtype -k End -M shift -k Home -m shift -k BackSpace
  # The selection of 0.00 on the way is the program's primary selection: once it holds, the
  # program has taken those keys, and wl-copy's selection comes after it as a user's would.
  own() { [ "$(timeout 2 wl-paste --primary -n 2>/dev/null)" = 0.00 ]; }
  wait_until 10 own || fail "the selection of 0.00 did not become the primary selection"
  printf '56.7\n8' | wl-copy --primary
  held() { [ "$(timeout 2 wl-paste --primary 2>/dev/null | head -n 1)" = 56.7 ]; }
  wait_until 10 held || fail "wl-copy did not take the primary selection"
  click_at $(( EXL + 30 )) $(( EYT + 8 )) button2
  check_eq "a middle click pastes the primary selection's first line" 56.7 "$(copied_out 56.7)"
  close_and_exit
  ;;
clamp | flip)
  # The window moved down so that no calculator fits below the second edit (its bottom would be
  # 40 pixels below the output's): the demo's slides up until its bottom is the output's, the
  # showcase's (PopupFlip) opens above the edit, its bottom 1 pixel above the edit's top.
  swaymsg -q "[app_id=\"$APP\"] move position 100 540"
  moved() { read -r MX MY _ _ < <(surfaces_of "$APP"); [ "$MY" -gt 500 ]; }
  wait_until 10 moved || fail "the window did not move"
  CALC_X=$(( MX + 136 + 100 + 3 - 134 ))
  if [ "$scenario" = flip ]; then CALC_Y=$(( MY + 52 - 1 - 169 )); else CALC_Y=$(( 768 - 169 )); fi
  region="154 179 $(( CALC_X - 10 )) $(( CALC_Y - 10 ))"
  wtype -k Tab
  shot "$out/before.png" $region
  wtype -k F4
  wait_region_differs "$out/before.png" $region || fail "no calculator appeared"
  shot "$out/calc.png" $region
  check_eq "calculator's pixels: 134 x 169 at ($CALC_X, $CALC_Y)" \
    "$(( 134 * S )) $(( 169 * S )) $(( 10 * S )) $(( 10 * S ))" "$(diff_box "$out/before.png" "$out/calc.png")"
  wtype -k Escape
  wait_region_is "$out/before.png" $region || fail "Escape did not close the calculator"
  close_and_exit
  ;;
lostdisplay)
  # The compositor goes away under the running program, with the calculator open: one line that
  # says so, and status 1.
  open_calc
  kill "$sway_pid"
  wait "$sway_pid" 2>/dev/null
  sway_pid=
  wait_app_exit 10
  check_eq "exit status when the compositor is gone" 1 "$exit_status"
  grep -v "Sanitizer\|^==" "$out/demo.err" >"$out/demo.lines"
  check_eq "one line on stderr" 1 "$(wc -l <"$out/demo.lines")"
  check_true "it says the compositor is gone ($(cat "$out/demo.lines"))" grep -q "connection to the Wayland compositor" "$out/demo.lines"
  check_no_sanitizer_report "$out/demo.err"
  ;;
repeat)
  # Digits typed into the second edit (its whole text selected, so they replace it), then
  # Backspace held down for 2 s: the compositor sends one press, the program repeats it at the
  # compositor's rate (25 a second after 600 ms) until every digit is gone and only the caret is
  # left.
  wtype -k Tab
  wtype 11111111
  shot "$out/typed.png" $(edit_text 2)
  typed=$(ink "$out/typed.png")
  check_true "eight digits typed ($typed ink pixels)" [ "$typed" -gt $(( 40 * S * S )) ]
  wtype -P BackSpace -s 2000 -p BackSpace &
  holder=$!
  emptied() { screenshot "$out/held.png" $(edit_text 2); [ "$(ink "$out/held.png")" -lt $(( 20 * S * S )) ]; }
  wait_until 10 emptied || fail "holding Backspace did not delete every digit ($(ink "$out/held.png") ink pixels left)"
  wait "$holder"
  close_and_exit
  ;;
stalledpaste)
  # A clipboard owner that never sends (wl-copy stopped once it holds the clipboard): the paste
  # gives up after its wait, the edit keeps its text, and the program goes on taking keys.
  printf 9.5 | wl-copy --foreground &
  owner=$!
  # The compositor starts with no clipboard: any text offered is wl-copy's.
  offered() { timeout 2 wl-paste --list-types 2>/dev/null | grep -q text/plain; }
  wait_until 10 offered || fail "wl-copy did not take the clipboard"
  kill -STOP "$owner"
  shot "$out/selected.png" $(edit_area 1)
  wtype -M shift -k Insert -m shift
  wtype -k End   # seen once the paste has given up: the selection goes
  wait_region_differs "$out/selected.png" $(edit_area 1) 20 || fail "the program stopped taking keys after the paste"
  kill -CONT "$owner"
  kill "$owner" 2>/dev/null
  wait "$owner" 2>/dev/null
  check_eq "the edit kept its text" 0.00 "$(copied_out 0.00)"
  close_and_exit
  ;;
errorbox)
  # 1 / 0 Enter in the calculator: the error box comes up as a dialog of the program over it;
  # Enter closes it and the calculator goes on.
  open_calc
  calc_keys 1 /
  wtype 0   # the display already shows 0 after the operator
  wtype -k Return
  wait_surfaces $APP 10 2 >/dev/null || fail "no error box appeared"
  wtype -k Return
  wait_surfaces $APP 10 1 >/dev/null || fail "Enter did not close the error box"
  # weston gives the keyboard to no window when a dialog goes (and offers no way to ask for it):
  # a click on the main window, which the calculator keeps disabled, gives it back as a user would.
  [ $compositor = weston ] && click_at $(( MX + 8 )) $(( MY + MH - 8 ))
  wtype -k Escape
  wait_region_is "$out/before.png" $(below_edit2) || fail "Escape did not close the calculator"
  close_and_exit
  ;;
*)
  echo "unknown scenario $scenario" >&2
  exit 2
  ;;
esac
exit $((failures > 0))
