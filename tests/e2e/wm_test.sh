#!/usr/bin/env bash
# wm_test.sh SCENARIO PROGRAM OUTDIR: ZelCalcDemo among the windows of a desktop, under a private
# Xvfb, checked with xprop, wmctrl, xwininfo and screenshots. Scenarios:
#   openbox, icewm  the calculator and the error box under that window manager: a modal window of
#                   the main form (stacking, activation, minimise and restore, desktops, Alt+F4
#                   as Cancel), the error box a modal dialog above it;
#   monitors        two monitors side by side on one 2560-pixel screen (RandR 1.5 monitors): the
#                   main form on the primary one, the calculator kept on its edit's monitor, and
#                   a monitor change while running;
#   cursor          the pointer over the window from the user's cursor theme, at 96 and 192 dpi;
#   keypad          a German layout with NumLock on, where the keypad's decimal key types ',': it
#                   is the separator key in the calculator, and types the separator in the edits;
#   settings        the double-click time from a settings manager (XSETTINGS), also one that
#                   starts while the program runs.
# The backend is the one ZC_BACKEND names. A missing tool is a failure: scripts/install-deps
# installs them all.
set -u
scenario=$1 program=$2 out=$3
mkdir -p "$out"
. "$(dirname "$0")/../support/x11.sh"
for tool in Xvfb xdotool xwininfo xprop wmctrl xrandr xrdb import convert compare python3 xmessage; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (scripts/install-deps installs it)" >&2; exit 1; }
done
wm_pid= other_pid=
cleanup() {
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  stop_all
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts window manager $1 and waits until it has taken the screen (its check window is set).
start_wm() {
  command -v "$1" >/dev/null 2>&1 || { echo "$1 is not installed (scripts/install-deps installs it)" >&2; exit 1; }
  "$@" >"$out/wm.log" 2>&1 &
  wm_pid=$!
  wait_until 20 wm_runs || { fail "$1 did not start"; cat "$out/wm.log" >&2; exit 1; }
  # A manager announces itself before it has taken over the screen; the first window it frames
  # shows that it manages windows (an earlier one it may leave unmapped).
  xmessage -title wmprobe -geometry 100x50+0+0 probe >/dev/null 2>&1 &
  local probe=$!
  wait_until 20 sh -c 'wmctrl -l | grep -q wmprobe && xwininfo -name wmprobe | grep -q IsViewable' ||
    fail "$1 manages no window"
  kill "$probe" 2>/dev/null
  wait "$probe" 2>/dev/null
}
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
active() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -n1; }
hex() { printf '0x%x' "$1"; }
is_active() { [ "$(active)" = "$(hex "$1")" ]; }
# Window ids of the managed windows, bottom to top, as decimal numbers.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r w; do echo $((w)); done | tr '\n' ' '
}
# Whether window $1 is stacked above window $2.
above() {
  local w seen=
  for w in $(stacking); do
    [ "$w" = "$2" ] && seen=1
    [ "$w" = "$1" ] && [ -n "$seen" ] && return 0
  done
  return 1
}
# Checks that window $2 is stacked above window $3 ($1 says what), naming the order when not.
check_above() {
  if wait_until "${4:-5}" above "$2" "$3"; then echo "ok: $1"; else fail "$1 ($2 over $3; bottom to top: $(stacking))"; fi
}
prop() { xprop -id "$1" "$2" 2>/dev/null; }
desktop_of() { prop "$1" _NET_WM_DESKTOP | grep -o '[0-9]*$'; }
# "X Y W H" of window $1's client area on the screen (a window manager's frame not counted).
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ +Width/ { w = $2 } /^ +Height/ { h = $2 } END { print x, y, w, h }'
}
open_calculator() {  # in the focused edit of main window $1; prints the calculator's id
  xdotool key F4
  find_window ZelCalcFrm 10
}

case "$scenario" in
openbox | icewm)
  start_xvfb "$out" || exit 1
  if [ "$scenario" = openbox ]; then start_wm openbox; else start_wm icewm; fi
  start_app "$program" "$out/demo"
  main=$(find_window ZelCalcDemo) || { window_report; exit 1; }
  wait_until 10 is_active "$main" || fail "the main window is not active after start"
  # Centred as the framework places it (280 x 176 with a 4-pixel frame and a 19-pixel caption):
  # the manager's frame goes around the client area, which stays where the form put it.
  check_eq "the main window where the form placed it" "376 319 272 149" "$(client_geometry "$main")"
  read -r MX MY _ _ < <(client_geometry "$main")
  app_sync "$main"
  screenshot "$out/edit-before.png" 100 21 $((MX + 24)) $((MY + 53))
  # The context menu: an unmanaged popup menu that takes the keyboard, not the activation.
  xdotool mousemove --window "$main" 60 63 click 3
  menu=
  for _ in $(seq 200); do
    menu=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$main" | head -n1)
    [ -n "$menu" ] && break
    sleep 0.05
  done
  if [ -n "$menu" ]; then
    check_true "the menu is a popup menu" sh -c "xprop -id $menu _NET_WM_WINDOW_TYPE | grep -q POPUP_MENU"
    check_true "the menu is not managed" sh -c "xwininfo -id $menu -all | grep -q 'Override Redirect State: yes'"
    check_true "the main window stays active under its menu" is_active "$main"
    xdotool key Escape
    check_true "Escape reaches the menu and closes it" wait_unmapped "$menu" 10
  else
    fail "no context menu"
  fi
  app_sync "$main"
  # The first edit (24, 53, 100 x 21) has the focus; its calculator goes 3 pixels right of its
  # right edge less the calculator's 134, 1 pixel below it.
  calc=$(open_calculator) || { fail "no calculator"; window_report; exit 1; }
  wait_until 10 mapped "$calc" || fail "the calculator is not mapped"
  check_eq "calculator where the placement rule puts it" "$((MX + 24 + 100 + 3 - 134)) $((MY + 53 + 21 + 1)) 134 169" \
    "$(client_geometry "$calc")"
  check_true "the calculator is the active window" wait_until 10 is_active "$calc"
  check_eq "the calculator's focus" "$calc" "$(xdotool getwindowfocus)"
  check_true "transient for the main window" sh -c "xprop -id $calc WM_TRANSIENT_FOR | grep -q $(hex "$main")"
  check_true "modal, in no task bar or pager" sh -c "xprop -id $calc _NET_WM_STATE | grep MODAL | grep SKIP_TASKBAR | grep -q SKIP_PAGER"
  check_true "WM_CLIENT_MACHINE names this host" sh -c "xprop -id $main WM_CLIENT_MACHINE | grep -q '\"$(hostname)\"'"
  check_above "the calculator above the main window" "$calc" "$main"
  xdotool type 12
  app_sync "$calc"
  # Another program raised over both; then the main window activated (a task bar, Alt+Tab): the
  # activation goes on to its calculator, raised over the other program with it.
  xmessage -geometry 300x120+300+300 "another program" &
  other_pid=$!
  other=$(xdotool search --sync --onlyvisible --name '^xmessage$' | head -n1)
  wmctrl -i -a "$other"
  wait_until 10 is_active "$other" || fail "the other program's window was not activated"
  check_above "the other program's window above the calculator" "$other" "$calc"
  check_above "the calculator still above its main window" "$calc" "$main"
  wmctrl -i -a "$main"
  check_true "activating the main window activates its calculator" wait_until 10 is_active "$calc"
  check_above "the calculator raised above the other program again" "$calc" "$other"
  kill "$other_pid"; other_pid=
  # Minimise and restore: the calculator goes and comes back with its state.
  stable_shot "$out/calc-before.png" 134 169 $((MX - 7)) $((MY + 75)) || fail "the calculator kept changing"
  xdotool windowminimize "$main"
  check_true "minimising hides the main window" wait_until 10 sh -c "! xwininfo -id $main | grep -q IsViewable"
  check_true "... and the calculator" wait_until 10 sh -c "! xwininfo -id $calc | grep -q IsViewable"
  wmctrl -i -a "$main"
  check_true "restoring shows the main window" wait_until 10 mapped "$main"
  check_true "... and the calculator" wait_until 10 mapped "$calc"
  app_sync "$calc"
  stable_shot "$out/calc-after.png" 134 169 $((MX - 7)) $((MY + 75)) || fail "the calculator kept changing"
  check_eq "the calculator shows what it did before" 0 "$(pixel_diff "$out/calc-before.png" "$out/calc-after.png")"
  # Another desktop: both go, both come back.
  wmctrl -s 1
  check_true "on another desktop the main window is hidden" wait_until 10 sh -c "! xwininfo -id $main | grep -q IsViewable"
  check_true "... and the calculator" wait_until 10 sh -c "! xwininfo -id $calc | grep -q IsViewable"
  wmctrl -s 0
  check_true "back on its desktop the calculator shows" wait_until 10 mapped "$calc"
  check_eq "the calculator on the main window's desktop" "$(desktop_of "$main")" "$(desktop_of "$calc")"
  wmctrl -i -a "$main"
  wait_until 10 is_active "$calc" || fail "the calculator is not active back on its desktop"
  # The error box: a modal dialog over the calculator, centred on the monitor, never under it.
  xdotool type /0
  xdotool key Return
  box=$(find_window ZelCalcDemo 10 "$main") || { fail "no error box"; window_report; exit 1; }
  check_true "the box is a dialog" sh -c "xprop -id $box _NET_WM_WINDOW_TYPE | grep -q DIALOG"
  check_true "the box is modal, in no task bar" sh -c "xprop -id $box _NET_WM_STATE | grep MODAL | grep -q SKIP_TASKBAR"
  check_true "the box is transient for the calculator" sh -c "xprop -id $box WM_TRANSIENT_FOR | grep -q $(hex "$calc")"
  check_true "the box is active" wait_until 10 is_active "$box"
  check_above "the box above the calculator" "$box" "$calc"
  read -r BX BY BW BH < <(client_geometry "$box")
  centre_x=$((BX + BW / 2)) centre_y=$((BY + BH / 2))
  check_true "the box centred on the monitor ($centre_x, $centre_y)" \
    [ $((centre_x - 512)) -ge -30 ] && [ $((centre_x - 512)) -le 30 ] && [ $((centre_y - 384)) -ge -40 ] && [ $((centre_y - 384)) -le 40 ]
  app_sync "$box"
  stable_shot "$out/box.png" "$BW" "$BH" "$BX" "$BY" || fail "the box kept changing"
  # Its bottom left, where the calculator overlaps it, shows the box's face, not the calculator.
  corner=$(pixel "$out/box.png" 6 $((BH - 6)))
  check_eq "the box's bottom-left corner is its own" c0c0c0 "${corner,,}"
  xdotool key Return
  check_true "Enter closes the box" wait_unmapped "$box" 10
  check_true "the calculator is active again" wait_until 10 is_active "$calc"
  # Alt+F4 on the calculator is its Cancel: the edit keeps its value, not the 99999 typed.
  xdotool type 99999
  app_sync "$calc"
  xdotool key alt+F4
  check_true "Alt+F4 closes the calculator" wait_unmapped "$calc" 10
  check_true "the main window is active again" wait_until 10 is_active "$main"
  app_sync "$main"
  screenshot "$out/edit-after.png" 100 21 $((MX + 24)) $((MY + 53))
  # The two pictures differ at most by the blinking caret.
  check_true "the edit kept its value" [ "$(pixel_diff "$out/edit-before.png" "$out/edit-after.png")" -lt 20 ]
  # The window manager resizes the main window; it keeps at least its layout's size.
  check_true "the main window is sizeable" sh -c "xprop -id $main WM_NORMAL_HINTS | grep -q 'minimum size: 272 by 149' && ! xprop -id $main WM_NORMAL_HINTS | grep -q 'maximum size'"
  wmctrl -i -r "$main" -e 0,-1,-1,400,300
  check_true "the main window grows to 400 x 300" wait_until 10 sh -c "xwininfo -id $main | grep -q 'Width: 400'"
  wmctrl -i -c "$main"
  wait_app_exit 10
  check_eq "closing the main window ends the program" 0 "$exit_status"
  check_no_sanitizer_report "$out/demo.err"
  ;;
monitors)
  xvfb_size=2560x1024 start_xvfb "$out" || exit 1
  # Two monitors of 1280 x 1024 side by side, the left one primary.
  xrandr --setmonitor '*left' 1280/338x1024/270+0+0 screen >/dev/null
  xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
  check_eq "two monitors" 2 "$(xrandr --listmonitors | head -n1 | grep -o '[0-9]*$')"
  start_wm openbox
  start_app "$program" "$out/demo"
  main=$(find_window ZelCalcDemo) || { window_report; exit 1; }
  check_eq "the main window centred on the primary monitor" "$(((1280 - 280) / 2 + 4)) $(((1024 - 176) / 2 + 23)) 272 149" \
    "$(client_geometry "$main")"
  # The main window moved so that its first edit sits on the right monitor, 2 pixels from its
  # left edge: the calculator would reach 7 pixels into the left one, and is kept on the right.
  xdotool windowmove "$main" $((1280 + 2 - 24)) 200
  wait_until 10 sh -c "xwininfo -id $main | grep -q 'Absolute upper-left X:  *$((1280 + 2 - 24))\$'" ||
    fail "the main window did not move ($(client_geometry "$main"))"
  read -r MX MY _ _ < <(client_geometry "$main")
  app_sync "$main"
  calc=$(open_calculator) || { fail "no calculator"; window_report; exit 1; }
  wait_until 10 mapped "$calc"
  read -r CX CY _ _ < <(client_geometry "$calc")
  check_eq "the calculator kept on the edit's monitor" 1280 "$CX"
  xdotool key Escape
  wait_unmapped "$calc" 10 || fail "Escape did not close the calculator"
  # One monitor again, while the program runs: the calculator goes where the rule puts it.
  # (Without monitors of the user's, the screen's one output is its monitor.)
  xrandr --delmonitor right >/dev/null
  xrandr --delmonitor left >/dev/null
  check_eq "one monitor" 1 "$(xrandr --listmonitors | head -n1 | grep -o '[0-9]*$')"
  # The window manager may move windows when monitors change: the main window goes to a known
  # place first.
  xdotool windowmove "$main" 700 300
  wait_until 10 sh -c "xwininfo -id $main | grep -q 'Absolute upper-left X:  *700\$'" ||
    fail "the main window did not move ($(client_geometry "$main"))"
  read -r MX MY _ _ < <(client_geometry "$main")
  app_sync "$main"
  calc=$(open_calculator "$main") || { fail "no calculator"; window_report; exit 1; }
  wait_until 10 mapped "$calc"
  read -r CX CY _ _ < <(client_geometry "$calc")
  check_eq "with one monitor the calculator follows the edit" $((MX + 24 + 100 + 3 - 134)) "$CX"
  xdotool key Escape
  wait_unmapped "$calc" 10
  wmctrl -i -c "$main"
  wait_app_exit 10
  check_eq "exit status" 0 "$exit_status"
  check_no_sanitizer_report "$out/demo.err"
  ;;
cursor)
  for dpi in 96 192; do
    xvfb_size=$([ "$dpi" = 96 ] && echo 1024x768 || echo 2048x1536) start_xvfb "$out" || exit 1
    printf 'Xft.dpi: %s\nXcursor.theme: DMZ-White\n' "$dpi" | xrdb -merge
    start_app "$program" "$out/demo"
    main=$(find_window ZelCalcDemo) || { window_report; exit 1; }
    app_sync "$main"
    xdotool mousemove --window "$main" 5 100
    size=$((24 * dpi / 96))
    check_true "at $dpi dpi the pointer is the theme's ${size}-pixel arrow" \
      wait_until 10 sh -c "python3 -S '$x11_support_dir/cursor_size.py' | grep -qx '$size $size'"
    close_window "$main"
    wait_app_exit 10
    check_eq "exit status at $dpi dpi" 0 "$exit_status"
    check_no_sanitizer_report "$out/demo.err"
    stop_all
  done
  ;;
keypad)
  command -v setxkbmap >/dev/null 2>&1 || { echo "setxkbmap is not installed (scripts/install-deps installs it)" >&2; exit 1; }
  start_xvfb "$out" || exit 1
  setxkbmap de
  xdotool key Num_Lock
  start_app "$program" "$out/demo"
  main=$(find_window ZelCalcDemo) || { window_report; exit 1; }
  read -r MX MY _ _ < <(client_geometry "$main")
  app_sync "$main"
  edit_shot() { app_sync "$main"; screenshot "$1" 100 21 $((MX + 24)) $((MY + 53)); }
  # The same text typed on the main block ('.' on a German layout too) and through the keypad.
  same_text() { [ "$(pixel_diff "$1" "$2")" -lt 20 ]; }  # (but for the blinking caret)
  xdotool key End shift+Home
  xdotool type 3.50
  edit_shot "$out/typed.png"
  # 1 x 3 <keypad decimal> 5 in the calculator: 3.5, taken into the edit as 3.50 (it gave 35).
  calc=$(open_calculator) || { fail "no calculator"; window_report; exit 1; }
  xdotool key 1 KP_Multiply 3 KP_Delete 5 Return
  xdotool key Return
  wait_unmapped "$calc" 10 || fail "the calculator did not close"
  edit_shot "$out/calc.png"
  check_true "1 * 3 <keypad decimal> 5 gives 3.50" same_text "$out/typed.png" "$out/calc.png"
  # In the edit the keypad key types the separator.
  xdotool key End shift+Home
  xdotool type 7.5
  edit_shot "$out/typed2.png"
  xdotool key End shift+Home 7 KP_Delete 5
  edit_shot "$out/keypad2.png"
  check_true "7 <keypad decimal> 5 in the edit is 7.5" same_text "$out/typed2.png" "$out/keypad2.png"
  close_window "$main"
  wait_app_exit 10
  check_eq "exit status" 0 "$exit_status"
  check_no_sanitizer_report "$out/demo.err"
  ;;
settings)
  command -v xsettingsd >/dev/null 2>&1 || { echo "xsettingsd is not installed (scripts/install-deps installs it)" >&2; exit 1; }
  start_xvfb "$out" || exit 1
  start_app "$program" "$out/demo"
  main=$(find_window ZelCalcDemo) || { window_report; exit 1; }
  app_sync "$main"
  # Two presses on a word of the hint line 1.2 s apart: a double click (which selects the word,
  # shown on the selection's navy) only where the desktop's double-click time is longer.
  # (A click on the form's bare corner first, so that no earlier press pairs with the first.)
  slow_double_click() {
    xdotool mousemove --window "$main" 5 140 click 1 mousemove --window "$main" 60 10 click --repeat 2 --delay 1200 1
    app_sync "$main"
    screenshot "$out/memo.png" 268 31 $((376 + 2)) $((319 + 2))
    [ "$(count_pixels "$out/memo.png" 'r < 40 && g < 40 && b > 100 && b < 160')" -gt 100 ]
  }
  slow_double_click && fail "two presses 1.2 s apart made a double click with the default time"
  # A settings manager starts with a time of 3 s: the program reads it (within a second) and the
  # same presses select the word.
  printf 'Net/DoubleClickTime 3000\n' >"$out/xsettingsd.conf"
  xsettingsd -c "$out/xsettingsd.conf" >"$out/xsettingsd.log" 2>&1 &
  other_pid=$!
  check_true "with the desktop's 3 s the presses make a double click" wait_until 15 slow_double_click
  close_window "$main"
  wait_app_exit 10
  check_eq "exit status" 0 "$exit_status"
  check_no_sanitizer_report "$out/demo.err"
  ;;
*)
  echo "unknown scenario $scenario" >&2
  exit 2
  ;;
esac
exit $((failures > 0))
