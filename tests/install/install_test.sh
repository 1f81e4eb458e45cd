#!/usr/bin/env bash
# install_test.sh setup BUILD WORK CXX FLAGS: installs BUILD into WORK/stage, moves it to
# WORK/prefix, checks the programs' options and the desktop files there and builds the example
# project (examples/price) against it with find_package (WORK/price-cmake) and pkg-config
# (WORK/price-pc).
# install_test.sh run BUILD WORK RUNDIR: under a private Xvfb, on the backend ZC_BACKEND names,
# runs the installed demo and the two example programs from WORK/prefix, without the build's
# module folder (the demo; the examples, linked with the static library, are told where the
# prefix's module is): each maps its window, the example's title follows what is typed into its edit,
# and each ends with status 0 when its window is closed.
set -u
mode=$1 build=$2 work=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/support/x11.sh"
prefix=$work/prefix

if [ "$mode" = setup ]; then
  cxx=$4 flags=${5:-}
  for tool in desktop-file-validate appstreamcli man pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || { fail "$tool is not installed (scripts/install-deps installs it)"; exit 1; }
  done
  rm -rf "$work"
  mkdir -p "$work"
  cmake --install "$build" --prefix "$work/stage" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; exit 1; }
  mv "$work/stage" "$prefix"
  # Nothing installed may name the build tree or where it was installed first: no text file, and
  # no program's or module's data beyond names of source files (debugging information and the
  # sanitizers' reports name the sources, generated ones too, which is fine).
  named=$(grep -rlIF -e "$build" -e "$work/stage" "$prefix" 2>/dev/null)
  for elf in "$prefix"/bin/* $(find "$prefix" -name '*.so*'); do
    readelf -p .rodata -p .dynamic "$elf" 2>/dev/null | grep -F -e "$build" -e "$work/stage" |
      grep -qvE '\.(cpp|h)\b' && named+=" $elf"
  done
  check_eq "no installed file names the build tree or the first prefix" "" "$named"

  demo=$prefix/bin/ZelCalcDemo
  check_eq "--version" "ZelCalcDemo $(sed -n 's/^project(ZelCalc VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" \
    "$(env -u DISPLAY "$demo" --version)"
  usage=$(env -u DISPLAY "$demo" --help); status=$?
  check_eq "--help: status" 0 "$status"
  check_true "--help: usage, options and the environment" \
    bash -c 'grep -q "^Usage: ZelCalcDemo" <<<"$1" && grep -q -- "--version" <<<"$1" && grep -q ZC_BACKEND <<<"$1"' _ "$usage"
  # Refusals: status 2 and a line naming what was given, before any window could open.
  for args in "--frobnicate" "-x" "file.txt" "--version=2"; do
    env -u DISPLAY "$demo" $args >"$work/refused.out" 2>"$work/refused.err"; status=$?
    check_eq "'$args': status" 2 "$status"
    check_eq "'$args': nothing on stdout" "" "$(cat "$work/refused.out")"
    check_true "'$args': named on stderr" grep -qF -- "'$args'" "$work/refused.err"
  done

  share=$prefix/share
  id=org.zelcalc.ZelCalcDemo
  check_true "desktop-file-validate" desktop-file-validate "$share/applications/$id.desktop"
  appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net"; }
  # The manual page formats without a warning from groff or man.
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$share/man/man1/ZelCalcDemo.1" >"$work/man.txt" 2>"$work/man.err"
  check_eq "man -l: no warnings" "" "$(cat "$work/man.err")"
  check_true "man -l: the page has its sections" bash -c 'sed "s/.\x08//g" "$1" | grep -q "^EXIT STATUS"' _ "$work/man.txt"
  icon=$(sed -n 's/^Icon=//p' "$share/applications/$id.desktop")
  for size in 16 22 24 32 48 64 128 256; do
    check_eq "icon ${size}x$size" "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" \
      "$(file -b "$share/icons/hicolor/${size}x$size/apps/$icon.png")"
  done
  check_true "scalable icon" grep -q "<svg" "$share/icons/hicolor/scalable/apps/$icon.svg"
  module=$(find "$prefix" -name zc_sdl.so)
  check_eq "the SDL module in LIBDIR/zelcalc" "zelcalc" "$(basename "$(dirname "$module")")"

  # The example project, both ways, against the moved prefix only.
  cmake -S "$root/examples/price" -B "$work/price-cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/price-cmake.log" 2>&1 &&
    cmake --build "$work/price-cmake" >>"$work/price-cmake.log" 2>&1 ||
    { cat "$work/price-cmake.log" >&2; fail "the example with find_package"; }
  mkdir -p "$work/price-pc"
  make -C "$root/examples/price" OUT="$work/price-pc" CXX="$cxx" CXXFLAGS="-O1 $flags" \
       PKG_CONFIG_PATH="$(dirname "$(find "$prefix" -name zelcalc.pc)")" >"$work/price-pc.log" 2>&1 ||
    { cat "$work/price-pc.log" >&2; fail "the example with pkg-config"; }
  for p in price-cmake price-pc; do
    check_eq "$p/price --version" "price 1.0" "$("$work/$p/price" --version 2>&1)"
  done
  exit $((failures > 0))
fi

# run
out=$4
mkdir -p "$out"
for tool in Xvfb xdotool xwininfo xprop python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed; skipping"; exit 77; }
done
trap stop_all EXIT
trap 'exit 130' INT TERM
unset ZC_MODULE_DIR   # the installed layout alone must lead to the module
start_xvfb "$out" || exit 1

# Starts program $1 (its log in $out/$2), waits for its window titled $3 and leaves its id in $w.
start_and_find() {
  start_app "$1" "$out/$2"
  w=$(find_window "$3") || { fail "$2: no window '$3' ($(cat "$out/$2.err"))"; return 1; }
  echo "ok: $2: window '$3' mapped"
}
# Closes window $w as a window manager would and checks that program $1 ended with status 0.
close_and_check() {
  close_window "$w"
  wait_app_exit 10
  check_eq "$1: exit status after closing" 0 "$exit_status"
  check_no_sanitizer_report "$out/$1.err"
}

if start_and_find "$prefix/bin/ZelCalcDemo" demo ZelCalcDemo; then
  # The window icon for the window manager: 16, 32 and 48 pixels natively, the one SDL keeps.
  sizes=$(xprop -id "$w" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  case "${ZC_BACKEND:-}" in
    x11) check_eq "_NET_WM_ICON sizes" "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) " "$sizes" ;;
    *) check_true "_NET_WM_ICON has the 48-pixel icon ($sizes)" grep -q "48 x 48" <<<"$sizes" ;;
  esac
  close_and_check demo
fi
# A program linked with the static library has no library file to look beside: it finds the
# module where the library was configured to be installed, or where ZC_MODULE_DIR says.
export ZC_MODULE_DIR=$(dirname "$(find "$prefix" -name zc_sdl.so)")
for p in price-cmake price-pc; do
  start_and_find "$work/$p/price" "$p" "Price 9.50" || continue
  wait_focused "$w" >/dev/null 2>&1
  # The edit has the focus with its text selected: typing replaces it.
  xdotool key --delay 30 End BackSpace BackSpace BackSpace BackSpace 1 2 period 5
  check_true "$p: the title follows the edit (Price 12.5)" wait_until 5 windows_named "Price 12.5"
  close_and_check "$p"
done
exit $((failures > 0))
