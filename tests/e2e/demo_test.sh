#!/usr/bin/env bash
# demo_test.sh SCENARIO PROGRAM OUTDIR: drives ZelCalcDemo under a private Xvfb with xdotool as a
# person would, and checks what the X server shows. Scenarios: layout, road, mouse, clamp, locale,
# bigpaste and stalledpaste (clipboard texts large or never delivered), longentry (with
# long_entry_demo), signals, windowclose and destroyed (another client destroys our windows,
# without and with the calculator open), lostdisplay, nofont, nodisplay and depth8 (no usable
# display), and hidpi (a 2048 x 1536 screen whose desktop asks for 192 dpi). The backend is the one
# ZC_BACKEND names (CTest runs every scenario with each). Layout, road, mouse, clamp, locale,
# bigpaste, stalledpaste, longentry and hidpi end by closing the main window;
# the program must exit 0 without any sanitizer report. Exits 77 (skip) when the X tools are
# missing.
set -u
scenario=$1 program=$2 out=$3
mkdir -p "$out"
. "$(dirname "$0")/../support/x11.sh"
for tool in Xvfb xdotool xwininfo xclip import convert compare python3 xrdb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; skipping"; exit 77; }
done
trap stop_all EXIT
trap 'exit 130' INT TERM

# Checks that the program, started by start_app, ended with status 1 and one line on stderr that
# matches $2 (extended regex), without a window; $1 says which case. The program must end within
# ${3:-5} seconds (a bound: one that runs on an invisible driver never ends).
check_refused() {
  wait_app_exit "${3:-5}"
  check_eq "$1: exit status" 1 "$exit_status"
  grep -v "Sanitizer\|^==" "$out/demo.err" >"$out/demo.lines"
  check_eq "$1: one line on stderr" 1 "$(wc -l <"$out/demo.lines")"
  check_true "$1: the line says what is wrong ($(cat "$out/demo.lines"))" grep -qE "$2" "$out/demo.lines"
  check_no_sanitizer_report "$out/demo.err"
}

case "$scenario" in
nodisplay)
  # No display at all, and a display no server answers: one line that names it and how to get one,
  # within a second, never a run on an invisible driver. Each on the backend ZC_BACKEND names and
  # on the one the program chooses itself.
  absent=$(absent_display) || { fail "no free display number"; exit 1; }
  for choice in "${ZC_BACKEND:-}" ""; do
    label=${choice:-own choice}
    ( unset DISPLAY; ZC_BACKEND=$choice exec "$program" ) >"$out/demo.out" 2>"$out/demo.err" &
    app_pid=$!
    check_refused "no DISPLAY ($label)" "DISPLAY.*xvfb-run" 1
    ( ZC_BACKEND=$choice DISPLAY=$absent exec "$program" ) >"$out/demo.out" 2>"$out/demo.err" &
    app_pid=$!
    check_refused "DISPLAY=$absent ($label)" "\"$absent\".*xvfb-run" 1
  done
  exit $((failures > 0))
  ;;
depth8)
  # An 8-bit colour-mapped screen: the program draws on it correctly or refuses with one line.
  start_xvfb "$out" 8 || exit 1
  start_app "$program" "$out/demo"
  main=$(window_or_end ZelCalcDemo)
  if [ -n "$main" ]; then
    app_sync "$main" || fail "the program did not answer a ping"
    stable_shot "$out/depth8.png" 272 149 376 319 || fail "the main window's picture kept changing"
    crop "$out/memo.png" "$out/depth8.png" 268 31 2 2
    check_true "hint line drawn in blue on 8 bits" [ "$(count_pixels "$out/memo.png" 'b > 150 && r < 100 && g < 100')" -gt 50 ]
    check_true "memo background white on 8 bits" [ "$(count_pixels "$out/memo.png" 'r > 240 && g > 240 && b > 240')" -gt 4000 ]
    close_window "$main"
    wait_app_exit 10
    check_eq "exit status" 0 "$exit_status"
    check_no_sanitizer_report "$out/demo.err"
  else
    check_refused "depth 8" "$DISPLAY.*(depth|visual)"
  fi
  exit $((failures > 0))
  ;;
esac

# Scale S: every logical position and size of the layout below is S device pixels on the screen.
S=1
if [ "$scenario" = hidpi ]; then
  S=2
  xvfb_size=2048x1536 start_xvfb "$out" || exit 1
  echo "Xft.dpi: 192" | xrdb -merge
else
  start_xvfb "$out" || exit 1
fi
unset ZC_SCALE
case "$scenario" in
nofont)
  # No font face at all (an empty fontconfig configuration): one clear message, status 1 at once,
  # and no window with blank texts.
  printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$out/no-fonts.conf"
  FONTCONFIG_FILE="$out/no-fonts.conf" start_app "$program" "$out/demo"
  find_window ZelCalcDemo 1 >/dev/null && fail "a window was shown"
  wait_app_exit 2
  check_eq "exit status without any font" 1 "$exit_status"
  check_true "says that no font is usable" grep -q "no usable font" "$out/demo.err"
  check_true "says how to install one" grep -q "apt-get install fonts-liberation2" "$out/demo.err"
  check_no_sanitizer_report "$out/demo.err"
  exit $((failures > 0))
  ;;
locale)
  # A German locale from a folder of its own (LOCPATH), read once at start-up.
  mkdir -p "$out/locale"
  localedef -i de_DE -f UTF-8 "$out/locale/de_DE.UTF-8" >/dev/null 2>&1 ||
    { echo "cannot compile the de_DE locale here (localedef or its sources missing); skipping"; exit 77; }
  LOCPATH="$out/locale" LC_ALL=de_DE.UTF-8 start_app "$program" "$out/demo"
  ;;
*)
  start_app "$program" "$out/demo"
  ;;
esac

# ---- The main form's layout, in its client coordinates.
# Edits: outer left, top (all 100 x 21), border width, and the button in the edit's client area.
# Index 0 is unused: the edits are numbered 1-4.
EX=(0 24 136 24 136) EY=(0 53 52 91 92) EB=(0 2 2 2 1)
BX=(0 3 83 79 83) BY=(0 3 3 0 4) BW=(0 11 11 18 11)
# Centred 280 x 176 on 1024 x 768 logical pixels, less the 4-pixel frame and the 19-pixel caption.
MX=$((376 * S)) MY=$((319 * S))

# Waits until the program has handled the input sent so far and shows what it changed.
settle() { app_sync "$main" || fail "the program did not answer a ping"; }
# The main window's client area (after a settle), saved as $1 once it no longer changes.
shot() { stable_shot "$out/$1.png" $((272 * S)) $((149 * S)) $MX $MY || fail "the main window's picture kept changing ($1)"; }
# Region of edit $2's client area in form screenshot $1, saved as $3: W H from client X Y, all
# logical.
edit_region() {
  crop "$3" "$1" $(( $4 * S )) $(( $5 * S )) $(( (EX[$2] + EB[$2] + $6) * S )) $(( (EY[$2] + EB[$2] + $7) * S ))
}
# same_edit LABEL EDIT A B: edit EDIT's client area is the same in the screenshots A and B (shot names).
same_edit() {
  edit_region "$out/$3.png" "$2" "$out/$3$2.png" 94 17 0 0
  edit_region "$out/$4.png" "$2" "$out/$4$2.png" 94 17 0 0
  check_eq "$1" 0 "$(pixel_diff "$out/$3$2.png" "$out/$4$2.png")"
}
# Edits (1-4) that show a selection (the Highlight colour) in form screenshot $1.
selected_edits() {
  local i list=
  for i in 1 2 3 4; do
    edit_region "$1" "$i" "$out/sel$i.png" 94 15 0 0
    [ "$(count_pixels "$out/sel$i.png" 'r == 0 && g == 0 && b == 128')" -gt 5 ] && list="$list$i"
  done
  echo "${list:-none}"
}
# typed_like_result NAME TEXT MIN_INK: with a result just put into the second edit, TEXT typed into
# the third and both edits left must look the same in shot NAME, the second showing more than
# MIN_INK ink pixels.
typed_like_result() {
  local ink2
  xdotool key Tab
  settle
  xdotool type --delay 30 "$2"
  xdotool key Tab   # to the memo: both edits are left
  settle
  shot "$1"
  edit_region "$out/$1.png" 2 "$out/${1}2.png" 70 15 2 0
  edit_region "$out/$1.png" 3 "$out/${1}3.png" 70 15 2 0
  ink2=$(ink "$out/${1}2.png")
  check_true "second edit shows the result ($ink2 ink pixels)" [ "$ink2" -gt "$3" ]
  check_eq "result looks like $2 typed and left" 0 "$(pixel_diff "$out/${1}2.png" "$out/${1}3.png")"
}
# Screen position of edit $1's button centre.
button_centre() {
  echo "$(( MX + (EX[$1] + EB[$1] + BX[$1] + BW[$1] / 2) * S )) $(( MY + (EY[$1] + EB[$1] + BY[$1] + BW[$1] / 2) * S ))"
}
# Where the calculator of edit $1 goes with the form's client area at $2,$3 (no clamping): its
# right edge 3 logical pixels right of the edit's, its top 1 below the edit's bottom.
calc_at() { echo "$(( $2 + (EX[$1] + 100 + 3) * S - 134 * S )) $(( $3 + (EY[$1] + 21 + 1) * S ))"; }
# Opens edit $1's calculator with F4 (the edit has the focus) and prints the window id.
open_by_f4() { xdotool key F4; find_window ZelCalcFrm; }
# Presses the keys $@ in the open calculator $calc; each key rebounds for 300 ms before it acts.
calc_keys() { xdotool key --delay 50 "$@"; }
# "W H X Y" of the open calculator's main display on the screen, inside its lowered border.
calc_display() {
  local x y
  read -r x y _ _ < <(geometry "$calc")
  echo "$((121 * S)) $((11 * S)) $((x + 7 * S)) $((y + 21 * S))"
}
# Presses the keys $@ in the open calculator one at a time, each once the display shows what the
# one before did.
calc_keys_shown() {
  local key
  settle
  stable_shot "$out/display.png" $(calc_display) || fail "the calculator's display kept changing"
  for key in "$@"; do
    calc_keys "$key"
    wait_region_differs "$out/display.png" $(calc_display) || fail "key $key did not change the calculator's display"
    stable_shot "$out/display.png" $(calc_display) || fail "the calculator's display kept changing"
  done
}

main=$(find_window ZelCalcDemo) || {
  fail "the main window did not appear"
  window_report
  cat "$out/demo.err" >&2
  exit 1
}
xdotool mousemove $((MX + 136 * S)) $((MY + 20 * S))   # over the hint line
settle

case "$scenario" in
layout)
  check_eq "main window: centred, 272 x 149 client area" "$MX $MY 272 149" "$(geometry "$main")"
  # SDL and the libraries it pulls in are loaded only by the SDL backend.
  sdl_maps=$(grep -c 'libSDL2' "/proc/$app_pid/maps")
  if [ "${ZC_BACKEND:-}" = sdl ]; then
    check_true "SDL mapped on the SDL backend" [ "$sdl_maps" -gt 0 ]
  else
    check_eq "no SDL mapped on the X11 backend" 0 "$sdl_maps"
    # Nor the Wayland backend's libraries: they come with its module.
    check_eq "no libwayland mapped on the X11 backend" 0 "$(grep -c 'libwayland' "/proc/$app_pid/maps")"
  fi
  shot form
  crop "$out/memo.png" "$out/form.png" 268 31 2 2   # inside the memo's border
  blue=$(count_pixels "$out/memo.png" 'b > 150 && r < 100 && g < 100')
  check_true "hint line drawn in blue ($blue pixels)" [ "$blue" -gt 50 ]
  check_eq "hint line has no black ink" 0 "$(count_pixels "$out/memo.png" 'r + g + b < 150')"

  # Buttons where the layout puts them: face from one pixel inside the top-left (highlight) edge,
  # the edit's background just left of it; small buttons end in a dark corner on the background.
  for i in 1 2 3 4; do
    bx=$(( EX[i] + EB[i] + BX[i] )) by=$(( EY[i] + EB[i] + BY[i] )) w=${BW[i]}
    check_eq "edit $i: button face" C0C0C0 "$(pixel "$out/form.png" $((bx + 1)) $((by + 1)))"
    check_eq "edit $i: button face centre" C0C0C0 "$(pixel "$out/form.png" $((bx + w / 2)) $((by + w / 2)))"
    check_eq "edit $i: background left of the button" FFFFFF "$(pixel "$out/form.png" $((bx - 1)) $((by + 2)))"
    if [ "$w" -eq 11 ]; then
      check_eq "edit $i: button top edge" FFFFFF "$(pixel "$out/form.png" $((bx + 2)) "$by")"
      check_eq "edit $i: button's dark corner" 000000 "$(pixel "$out/form.png" $((bx + w - 1)) $((by + w - 1)))"
      check_eq "edit $i: background below the button" FFFFFF "$(pixel "$out/form.png" $((bx + 2)) $((by + w)))"
    fi
  done

  # The texts: "0.00" left-aligned in edits 2-4 (2 and 3 pixel for pixel alike; the fourth's
  # window was rebuilt for its flat border, so its text area is the whole client area until the
  # first key-down), right-aligned in edit 1.
  for i in 2 3 4; do edit_region "$out/form.png" "$i" "$out/text$i.png" 60 15 0 0; done
  ink2=$(ink "$out/text2.png")
  check_true "edit 2 shows its text ($ink2 ink pixels)" [ "$ink2" -gt 10 ]
  check_eq "edits 2 and 3 show the same text" 0 "$(pixel_diff "$out/text2.png" "$out/text3.png")"
  crop "$out/text2-shifted.png" "$out/text2.png" 56 15 2 0
  crop "$out/text4-shifted.png" "$out/text4.png" 56 15 0 0
  check_eq "edit 4 shows the same text further left" 0 \
    "$(pixel_diff "$out/text2-shifted.png" "$out/text4-shifted.png")"
  edit_region "$out/form.png" 1 "$out/text1-left.png" 40 15 16 0
  edit_region "$out/form.png" 1 "$out/text1-right.png" 36 15 60 0
  check_eq "edit 1: nothing in the left part of its text area" 0 "$(ink "$out/text1-left.png")"
  check_true "edit 1: its text at the right end" [ "$(ink "$out/text1-right.png")" -gt 10 ]

  # Tab order: the edit entered by Tab shows its whole text selected; in the memo none does.
  check_eq "focus at start" 1 "$(selected_edits "$out/form.png")"
  order=
  for step in 1 2 3 4 5; do
    xdotool key Tab
    settle
    shot "tab$step"
    order="$order $(selected_edits "$out/tab$step.png")"
  done
  check_eq "Tab order (edits 1-4, none: the memo)" " 2 3 none 4 1" "$order"
  ;;

road)
  shot start
  xdotool key Tab   # to the second edit
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  check_eq "calculator: borderless 134 x 169 under the second edit" "$(calc_at 2 $MX $MY) 134 169" "$(geometry "$calc")"
  check_eq "calculator transient for the main window" "$(printf 'window id # 0x%x' "$main")" \
    "$(xprop -id "$calc" WM_TRANSIENT_FOR | sed 's/.*: //')"
  calc_keys 1 2 KP_Multiply 3 Return Return
  wait_unmapped "$calc" 8 || fail "the calculator did not close after Enter Enter"
  # The same number typed into the third edit and left must look the same.
  typed_like_result road 36 10
  edit_region "$out/start.png" 2 "$out/start2-text.png" 70 15 2 0
  check_true "and unlike its 0.00 before" [ "$(pixel_diff "$out/road2.png" "$out/start2-text.png")" -gt 0 ]

  # 8 / 0 Enter: the error box over the open calculator; after it Enter accepts 0.
  xdotool key shift+Tab shift+Tab   # back to the second edit
  settle
  calc=$(open_by_f4) || { fail "F4 did not open the calculator again"; exit 1; }
  calc_keys 8 KP_Divide 0 Return
  box=$(find_window ZelCalcDemo 10 "$main") || fail "no message box after 8 / 0 ="
  if [ -n "$box" ]; then
    read -r bx by bw bh < <(geometry "$box")
    off=$(( 2 * bx + bw - 1024 ))
    check_true "message box centred on the screen" [ "${off#-}" -le 10 ]
    check_true "calculator still shown under the box" mapped "$calc"
    xdotool key Return
    wait_unmapped "$box" 5 || fail "Enter did not close the message box"
    settle
    check_true "calculator still open after the box" mapped "$calc"
    calc_keys Return
    wait_unmapped "$calc" 5 || fail "Enter did not accept"
  fi
  xdotool key Tab
  settle
  shot zero
  same_edit "second edit back to its 0.00" 2 zero start
  ;;

mouse)
  xdotool key Tab   # leave the first edit, so that it shows no selection
  settle
  shot before
  read -r x y < <(button_centre 1)
  xdotool mousemove "$x" "$y" click 1
  calc=$(find_window ZelCalcFrm) || { fail "a click on the button did not open the calculator"; exit 1; }
  check_eq "calculator under the first edit" "$(calc_at 1 $MX $MY) 134 169" "$(geometry "$calc")"
  # A click on the second edit's button while the calculator is open does not reach it.
  read -r x y < <(button_centre 2)
  xdotool mousemove "$x" "$y" click 1
  settle
  check_eq "one calculator after the click outside" "$calc" "$(windows_named ZelCalcFrm | tr '\n' ' ' | sed 's/ $//')"
  calc_keys Escape
  wait_unmapped "$calc" 5 || fail "Escape did not close the calculator"
  settle
  check_eq "no calculator opens afterwards" "" "$(windows_named ZelCalcFrm)"
  xdotool mousemove $((MX + 136)) $((MY + 20)) key Tab
  settle
  shot after
  same_edit "first edit unchanged after Escape" 1 before after
  ;;

clamp)
  # Past the screen's right and bottom edges: pushed left to the edge, and up to 20 pixels
  # above the bottom over the edit.
  xdotool windowmove "$main" 900 700
  wait_geometry "$main" "900 700 272 149"
  settle
  check_eq "main window moved" "900 700 272 149" "$(geometry "$main")"
  xdotool mousemove 950 720 key Tab
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  check_eq "calculator clamped right and bottom" "890 579 134 169" "$(geometry "$calc")"
  calc_keys Escape
  wait_unmapped "$calc" 5 || fail "Escape did not close the calculator"
  # Past the left and top edges: the calculator starts at X 0.
  xdotool windowmove "$main" -100 -50
  wait_geometry "$main" "-100 -50 272 149" || fail "the main window did not move"
  settle
  xdotool mousemove 10 10 key shift+Tab
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  check_eq "calculator clamped left" "0 25 134 169" "$(geometry "$calc")"
  calc_keys Escape
  wait_unmapped "$calc" 5 || fail "Escape did not close the calculator"
  ;;

hidpi)
  check_eq "main window: centred, 544 x 298 client area" "$MX $MY 544 298" "$(geometry "$main")"
  shot form
  crop "$out/memo2.png" "$out/form.png" 536 62 4 4   # inside the memo's border
  # Frames and faces as 2 x 2 blocks of their colours: the edits' buttons and borders.
  block() {  # colour of logical pixel $2,$3 of screenshot $1 when its 2 x 2 block is one colour
    local c
    c=$(pixel "$1" $(( $2 * 2 )) $(( $3 * 2 )))
    for d in "1 0" "0 1" "1 1"; do
      set -- "$1" "$2" "$3" $d
      [ "$(pixel "$1" $(( $2 * 2 + $4 )) $(( $3 * 2 + $5 )))" = "$c" ] || { echo mixed; return; }
    done
    echo "$c"
  }
  for i in 1 2 3 4; do
    bx=$(( EX[i] + EB[i] + BX[i] )) by=$(( EY[i] + EB[i] + BY[i] )) w=${BW[i]}
    check_eq "edit $i: button face" C0C0C0 "$(block "$out/form.png" $((bx + 1)) $((by + 1)))"
    check_eq "edit $i: background left of the button" FFFFFF "$(block "$out/form.png" $((bx - 1)) $((by + 2)))"
    if [ "$w" -eq 11 ]; then
      check_eq "edit $i: button top edge" FFFFFF "$(block "$out/form.png" $((bx + 2)) "$by")"
      check_eq "edit $i: button's dark corner" 000000 "$(block "$out/form.png" $((bx + w - 1)) $((by + w - 1)))"
    fi
  done
  check_eq "edit 2: outer border ring" 808080 "$(block "$out/form.png" $((EX[2] + 5)) "${EY[2]}")"
  check_eq "edit 2: inner border ring" 000000 "$(block "$out/form.png" $((EX[2] + 5)) $((EY[2] + 1)))"

  # The typical road: F4 in the second edit, 12 * 3 Enter Enter.
  xdotool key Tab
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  check_eq "calculator: 268 x 338, right edge 6 and top 2 device pixels past the edit's corner" \
    "$(( MX + (EX[2] + 100) * 2 + 6 - 268 )) $(( MY + (EY[2] + 21) * 2 + 2 )) 268 338" "$(geometry "$calc")"
  read -r cx cy _ _ < <(geometry "$calc")
  settle
  stable_shot "$out/calc.png" 268 338 "$cx" "$cy" || fail "the calculator's picture kept changing"
  # Outside the texts every pixel is part of a 2 x 2 block; the texts are a small part.
  convert "$out/calc.png" -sample 50% -sample 200% "$out/calc-blocky.png"
  differ=$(pixel_diff "$out/calc.png" "$out/calc-blocky.png")
  check_true "calculator: frames and gradients in 2 x 2 blocks, texts finer ($differ pixels)" \
    [ "$differ" -gt 200 -a "$differ" -lt $((268 * 338 / 10)) ]
  calc_keys 1 2 KP_Multiply 3 Return Return
  wait_unmapped "$calc" 8 || fail "the calculator did not close after Enter Enter"
  typed_like_result road 36 40

  # A click on the first edit's button hits it at scale; a failing key shows the error box,
  # centred on the screen.
  read -r x y < <(button_centre 1)
  xdotool mousemove "$x" "$y" click 1
  calc=$(find_window ZelCalcFrm) || { fail "a click on the button did not open the calculator"; exit 1; }
  check_eq "calculator under the first edit" "$(calc_at 1 $MX $MY) 268 338" "$(geometry "$calc")"
  calc_keys 8 KP_Divide 0 Return
  box=$(find_window ZelCalcDemo 10 "$main") || fail "no message box after 8 / 0 ="
  if [ -n "$box" ]; then
    read -r bx by bw bh < <(geometry "$box")
    off=$(( 2 * bx + bw - 2048 ))
    check_true "message box centred on the screen" [ "${off#-}" -le 20 ]
    check_true "message box drawn at scale (${bw} wide)" [ "$bw" -ge 320 ]
    xdotool key Return
    wait_unmapped "$box" 5 || fail "Enter did not close the message box"
    calc_keys Escape
    wait_unmapped "$calc" 5 || fail "Escape did not close the calculator"
  fi

  # The context menu at the pointer, six rows of 18 and a 3-pixel frame at scale, and its Select All
  # hit with the mouse: the second edit then shows its whole text selected.
  px=$(( MX + (EX[2] + 30) * 2 )) py=$(( MY + (EY[2] + 10) * 2 ))
  xdotool mousemove "$px" "$py" click 1
  settle
  xdotool click 3
  menu=
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
      read -r wx wy ww wh < <(geometry "$w")
      [ "$wx $wy" = "$px $py" ] && { menu=$w; break 2; }
    done
    sleep 0.05
  done
  if [ -z "$menu" ]; then
    fail "no context menu at the pointer"
  else
    check_eq "context menu: 2 x (6 x 18 + 6) high" 228 "$wh"
    xdotool mousemove $(( px + 30 * 2 )) $(( py + (3 + 5 * 18 + 9) * 2 )) click 1
    wait_unmapped "$menu" 5 || fail "the menu did not close after Select All"
    settle
    shot menu
    check_eq "Select All from the menu selects the second edit" 2 "$(selected_edits "$out/menu.png")"
  fi

  # Past the screen's right and bottom edges: the calculator is pushed inside the screen of
  # device pixels, as the same form at logical 900,700 is at scale 1 (890,579).
  xdotool windowmove "$main" 1800 1400
  wait_geometry "$main" "1800 1400 544 298"
  settle
  check_eq "main window moved" "1800 1400 544 298" "$(geometry "$main")"
  xdotool mousemove 1900 1440
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  check_eq "calculator clamped right and bottom" "1780 1158 268 338" "$(geometry "$calc")"
  calc_keys Escape
  wait_unmapped "$calc" 5 || fail "Escape did not close the calculator"

  # The hint line drawn from the larger font: about four times the ink of the same program told
  # to draw at scale 1 by the environment (last: it takes the input focus), and not merely enlarged (blocks of one colour).
  ZC_SCALE=1 "$program" >"$out/scale1.out" 2>"$out/scale1.err" &
  one_pid=$!
  one=$(find_window ZelCalcDemo 10 "$main") || fail "the program with ZC_SCALE=1 did not appear"
  if [ -n "$one" ]; then
    read -r ox oy ow oh < <(geometry "$one")
    check_eq "ZC_SCALE=1 overrides the desktop: 272 x 149" "272 149" "$ow $oh"
    app_sync "$one" || fail "the program with ZC_SCALE=1 did not answer a ping"
    stable_shot "$out/memo1.png" 268 31 $((ox + 2)) $((oy + 2)) || fail "its picture kept changing"
    close_window "$one"
  fi
  wait_exit "$one_pid" 10
  check_eq "exit status of the ZC_SCALE=1 program" 0 "$exit_status"
  blue1=$(count_pixels "$out/memo1.png" 'b > 150 && r < 100 && g < 100')
  blue2=$(count_pixels "$out/memo2.png" 'b > 150 && r < 100 && g < 100')
  check_true "hint line at scale 2 has over 3 times the ink ($blue2 against $blue1)" [ "$blue2" -gt $((3 * blue1)) ]
  convert "$out/memo2.png" -sample 50% -sample 200% "$out/memo2-blocky.png"
  check_true "hint line rasterised at scale 2, not enlarged" [ "$(pixel_diff "$out/memo2.png" "$out/memo2-blocky.png")" -gt 500 ]
  ;;

locale)
  # The separator key gives the locale's comma: 1 . 5 accepted shows as 1,5 typed and left.
  xdotool key Tab   # to the second edit
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  calc_keys 1 period 5 Return Return
  wait_unmapped "$calc" 8 || fail "the calculator did not close after Enter Enter"
  typed_like_result comma 1,5 10
  ;;

bigpaste)
  # 2 MiB on the clipboard of another program, which sends it in pieces (INCR). Shift+Insert over
  # the selected text of the first edit: the text is pasted whole (the X11 backend reads such a
  # transfer), or, where the backend cannot read it, stays as it was; never replaced with nothing.
  # What the edit then holds is selected and copied back (Home, Shift+End, Ctrl+Insert).
  head -c $((2 << 20)) /dev/zero | tr '\0' 7 >"$out/big.txt"
  xclip -selection clipboard -quiet -i "$out/big.txt" >/dev/null 2>&1 &
  xclip_pid=$!
  for _ in $(seq 60); do
    [ -n "$(xclip -selection clipboard -o -t TARGETS 2>/dev/null)" ] && break
    sleep 0.05
  done
  owner=$(clipboard_owner)
  xdotool key shift+Insert Home shift+End ctrl+Insert
  wait_clipboard_owner_not "$owner" || fail "the copy did not take the clipboard"
  timeout 10 xclip -selection clipboard -o >"$out/copied.txt" 2>/dev/null
  if [ "${ZC_BACKEND:-}" = sdl ]; then
    check_eq "first edit kept its text" "0.00" "$(cat "$out/copied.txt")"
  else
    check_true "first edit holds the whole text ($(wc -c <"$out/copied.txt") bytes)" cmp -s "$out/big.txt" "$out/copied.txt"
  fi
  ;;

stalledpaste)
  # Other programs own the clipboard but never deliver its text: one does not answer, one stops
  # halfway through a transfer in pieces. Shift+Insert over the selected text of the first edit
  # beeps and keeps the text and its selection, which Ctrl+Insert then copies.
  start_bell_watch "$out/bells.txt" || fail "bell_watch.py did not start"
  bells=0
  for mode in silent halfway; do
    python3 "$x11_support_dir/clip_stall.py" "$mode" >"$out/stall-$mode.out" 2>&1 &
    stall_pid=$!
    wait_line "$out/stall-$mode.out" '^owner' || fail "$mode: clip_stall.py did not take the clipboard"
    xdotool key shift+Insert
    wait_line "$out/stall-$mode.out" '^asked' || fail "$mode: the program did not ask for the clipboard's text"
    xdotool key ctrl+Insert
    for _ in $(seq 200); do grep -q '^lost' "$out/stall-$mode.out" && break; sleep 0.05; done
    check_true "$mode: the copy after the failed paste took the clipboard" grep -q '^lost' "$out/stall-$mode.out"
    bells=$((bells + 1))
    check_true "$mode: the failed paste beeped" wait_bells "$out/bells.txt" "$bells"
    check_eq "$mode: the first edit's text and selection kept" "0.00" "$(timeout 10 xclip -selection clipboard -o 2>/dev/null)"
    kill "$stall_pid" 2>/dev/null
    wait "$stall_pid" 2>/dev/null
  done
  kill "$bell_pid" 2>/dev/null
  wait "$bell_pid" 2>/dev/null
  ;;

longentry)
  # (long_entry_demo: the calculator opens with 4,935 digits on its display.) '+' cannot read them:
  # the error box says so within the screen, and the calculator stays open behind it and after.
  xdotool key Tab
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  # The program puts the entry in 50 ms after the opening: a display full of digits.
  long_shown() { screenshot "$out/display.png" $(calc_display); [ "$(ink "$out/display.png")" -gt 100 ]; }
  wait_until 10 long_shown || fail "the long entry did not show ($(ink "$out/display.png") ink pixels)"
  calc_keys KP_Add
  box=$(find_window ZelCalcDemo 5 "$main") || fail "no message box after +"
  if [ -n "$box" ]; then
    read -r bx by bw bh < <(geometry "$box")
    check_true "message box inside the screen ($bx $by $bw $bh)" \
      [ "$bx" -ge 0 -a "$by" -ge 0 -a $((bx + bw)) -le 1024 -a $((by + bh)) -le 768 ]
    check_true "calculator still shown under the box" mapped "$calc"
    screenshot "$out/box.png" "$bw" "$bh" "$bx" "$by"
    crop "$out/box-bottom.png" "$out/box.png" "$bw" 40 0 $((bh - 80))
    check_true "the message reaches the bottom of the box" [ "$(ink "$out/box-bottom.png")" -gt 50 ]
    xdotool key Return
    wait_unmapped "$box" 5 || fail "Enter did not close the message box"
    settle
    check_true "calculator still open after the box" mapped "$calc"
    calc_keys Escape
    wait_unmapped "$calc" 5 || fail "Escape did not close the calculator"
  fi
  ;;

signals)
  # SIGTERM while the calculator is open, then (a second run) while the error box is open over
  # it, then SIGINT, then SIGTERM during a paste: the program unwinds its loops, closes its
  # windows and ends with 128 + the signal at once.
  xdotool key Tab
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  calc_keys 1 2 KP_Add
  kill -TERM "$app_pid"
  wait_app_exit 3
  check_eq "exit status after SIGTERM with the calculator open" 143 "$exit_status"
  check_no_sanitizer_report "$out/demo.err"

  start_app "$program" "$out/demo2"
  main=$(find_window ZelCalcDemo 10) || { fail "the main window did not appear again"; exit 1; }
  xdotool mousemove $((MX + 136)) $((MY + 20)) key Tab
  calc=$(open_by_f4) || { fail "F4 did not open the calculator again"; exit 1; }
  calc_keys 8 KP_Divide 0 Return
  box=$(find_window ZelCalcDemo 5 "$main") || fail "no message box after 8 / 0 ="
  kill -TERM "$app_pid"
  wait_app_exit 3
  check_eq "exit status after SIGTERM with the error box open" 143 "$exit_status"
  check_no_sanitizer_report "$out/demo2.err"

  # SIGINT (Ctrl+C) with the calculator open. A background job starts with SIGINT ignored, which
  # the program keeps; this run starts with it at its default, as from a terminal.
  python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    "$program" >"$out/demo3.out" 2>"$out/demo3.err" &
  app_pid=$!
  main=$(find_window ZelCalcDemo 10) || { fail "the main window did not appear a third time"; exit 1; }
  xdotool mousemove $((MX + 136)) $((MY + 20)) key Tab
  calc=$(open_by_f4) || { fail "F4 did not open the calculator a third time"; exit 1; }
  kill -INT "$app_pid"
  wait_app_exit 3
  check_eq "exit status after SIGINT with the calculator open" 130 "$exit_status"
  check_no_sanitizer_report "$out/demo3.err"

  # SIGTERM while a paste waits for a clipboard owner that never answers.
  start_app "$program" "$out/demo4"
  main=$(find_window ZelCalcDemo 10) || { fail "the main window did not appear a fourth time"; exit 1; }
  python3 "$x11_support_dir/clip_stall.py" silent >"$out/stall.out" 2>&1 &
  stall_pid=$!
  wait_line "$out/stall.out" '^owner' || fail "clip_stall.py did not take the clipboard"
  xdotool mousemove $((MX + 136)) $((MY + 20)) key shift+Insert
  wait_line "$out/stall.out" '^asked' || fail "the paste did not ask for the clipboard's text"
  kill -TERM "$app_pid"
  wait_app_exit 3
  check_eq "exit status after SIGTERM during a paste" 143 "$exit_status"
  check_no_sanitizer_report "$out/demo4.err"
  kill "$stall_pid" 2>/dev/null
  wait "$stall_pid" 2>/dev/null
  exit $((failures > 0))
  ;;

windowclose)
  # Another client destroys our windows (xdotool windowclose): the calculator's is its Cancel,
  # the main window's ends the program; neither shows an X error.
  shot before
  xdotool key Tab   # to the second edit
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  calc_keys 7
  xdotool windowclose "$calc"
  for _ in $(seq 100); do xwininfo -id "$calc" >/dev/null 2>&1 || break; sleep 0.05; done
  check_true "main window still shown" mapped "$main"
  wait_focused "$main" 5 || fail "the main window did not get the keyboard back (focus: $(xdotool getwindowfocus))"
  calc=$(open_by_f4) || fail "F4 did not open a calculator after the first was destroyed"
  [ -n "$calc" ] && { calc_keys Escape; wait_unmapped "$calc" 5 || fail "Escape did not close the new calculator"; }
  xdotool key Tab
  settle
  shot after
  edit_region "$out/before.png" 2 "$out/before2.png" 94 17 0 0
  edit_region "$out/after.png" 2 "$out/after2.png" 94 17 0 0
  check_eq "second edit unchanged" 0 "$(pixel_diff "$out/before2.png" "$out/after2.png")"
  xdotool windowclose "$main"
  wait_app_exit 10
  check_eq "exit status after the main window was destroyed" 0 "$exit_status"
  check_eq "nothing on stderr" "" "$(cat "$out/demo.err")"
  exit $((failures > 0))
  ;;

lostdisplay)
  # The X server goes away under the running program: it must say so and end, not spin.
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  wait_app_exit 5
  check_eq "exit status after the X server went away" 1 "$exit_status"
  check_true "says it lost the X server" grep -q "lost the connection to the X server" "$out/demo.err"
  exit $((failures > 0))
  ;;

destroyed)
  # Another client destroys our windows (as `xdotool windowclose` does): the calculator's window
  # closes it as Cancel; the main window's, while a calculator is open, ends the program cleanly.
  shot start
  calc=$(open_by_f4) || { fail "F4 did not open the calculator"; exit 1; }
  calc_keys_shown 5 5
  xdotool windowclose "$calc"
  wait_unmapped "$calc" 5 || fail "the calculator's window is still there"
  settle
  check_true "the program still runs" kill -0 "$app_pid"
  check_true "the main window is still mapped" mapped "$main"
  shot after
  edit_region "$out/start.png" 1 "$out/start1.png" 94 17 0 0
  edit_region "$out/after.png" 1 "$out/after1.png" 94 17 0 0
  check_eq "the first edit kept its value (Cancel)" 0 "$(pixel_diff "$out/start1.png" "$out/after1.png")"
  calc=$(open_by_f4) || fail "F4 did not open the calculator again"
  xdotool windowclose "$main"
  wait_app_exit 5
  check_eq "exit status after the main window was destroyed" 0 "$exit_status"
  check_eq "nothing on stderr (no X error, no sanitizer report)" "" "$(cat "$out/demo.err")"
  exit $((failures > 0))
  ;;

*)
  echo "unknown scenario $scenario" >&2
  exit 2
  ;;
esac

close_window "$main"
wait_app_exit 10
check_eq "exit status after closing the main window" 0 "$exit_status"
check_no_sanitizer_report "$out/demo.err"
exit $((failures > 0))
