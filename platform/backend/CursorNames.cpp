/*
 * Maps a cursor number to a fixed list of theme cursor names, which a caller walks from the front
 * until its theme has one or nullptr ends the list. The lists are static constants, so the
 * returned pointer stays valid for the whole run and must not be freed.
 */
#include "platform/backend/CursorNames.h"

namespace zc {

// The result is never null itself: crNone gives a list whose first entry is nullptr, so a loop
// over it simply runs zero times.
const char* const* CursorThemeNames(TCursor C) {
  static const char* const None[] = {nullptr};
  static const char* const Arrow[] = {"default", "left_ptr", nullptr};
  static const char* const IBeam[] = {"text", "xterm", nullptr};
  static const char* const Cross[] = {"crosshair", "cross", nullptr};
  static const char* const Wait[] = {"wait", "watch", nullptr};
  // Falls back to the plain "watch" of the Wait list when a theme has no arrow combined with a
  // watch.
  static const char* const AppStart[] = {"progress", "left_ptr_watch", "watch", nullptr};
  static const char* const Hand[] = {"pointer", "hand2", "hand1", nullptr};
  static const char* const SizeAll[] = {"move", "all-scroll", "fleur", nullptr};
  static const char* const SizeNESW[] = {"nesw-resize", "size_bdiag", "bottom_left_corner", nullptr};
  static const char* const SizeNWSE[] = {"nwse-resize", "size_fdiag", "bottom_right_corner", nullptr};
  static const char* const SizeNS[] = {"ns-resize", "size_ver", "sb_v_double_arrow", nullptr};
  static const char* const SizeWE[] = {"ew-resize", "size_hor", "sb_h_double_arrow", nullptr};
  // Ends in the same name as SizeWE, as VSplit does with SizeNS, so an older theme shows a
  // splitter as an ordinary resize arrow.
  static const char* const HSplit[] = {"col-resize", "split_h", "sb_h_double_arrow", nullptr};
  static const char* const VSplit[] = {"row-resize", "split_v", "sb_v_double_arrow", nullptr};
  static const char* const UpArrow[] = {"up-arrow", "sb_up_arrow", nullptr};
  static const char* const Help[] = {"help", "question_arrow", nullptr};
  static const char* const No[] = {"not-allowed", "crossed_circle", "circle", nullptr};
  // Tries the first name of the No list second, so a theme without "no-drop" still shows a
  // refusal.
  static const char* const NoDrop[] = {"no-drop", "not-allowed", "circle", nullptr};
  static const char* const Drag[] = {"grabbing", "closedhand", "fleur", nullptr};
  static const char* const MultiDrag[] = {"copy", "dnd-copy", "plus", nullptr};
  switch (C) {
    case crNone: return None;
    case crIBeam: return IBeam;
    case crCross: return Cross;
    case crHourGlass: case crSQLWait: return Wait;
    case crAppStart: return AppStart;
    case crHandPoint: return Hand;
    case crSizeAll: return SizeAll;
    case crSizeNESW: return SizeNESW;
    case crSizeNWSE: return SizeNWSE;
    case crSizeNS: return SizeNS;
    case crSizeWE: return SizeWE;
    case crHSplit: return HSplit;
    case crVSplit: return VSplit;
    case crUpArrow: return UpArrow;
    case crHelp: return Help;
    case crNo: return No;
    case crNoDrop: return NoDrop;
    case crDrag: return Drag;
    case crMultiDrag: return MultiDrag;
    // Takes crDefault and crArrow as well as any number without a case, so an unknown cursor shows
    // as the arrow.
    default: return Arrow;
  }
}

}  // namespace zc
