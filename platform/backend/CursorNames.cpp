#include "platform/backend/CursorNames.h"

const char* const* CursorThemeNames(TCursor C) {
  static const char* const None[] = {nullptr};
  static const char* const Arrow[] = {"default", "left_ptr", nullptr};
  static const char* const IBeam[] = {"text", "xterm", nullptr};
  static const char* const Cross[] = {"crosshair", "cross", nullptr};
  static const char* const Wait[] = {"wait", "watch", nullptr};
  static const char* const Progress[] = {"progress", "left_ptr_watch", "watch", nullptr};
  static const char* const Hand[] = {"pointer", "hand2", "hand1", nullptr};
  static const char* const SizeAll[] = {"all-scroll", "move", "fleur", nullptr};
  static const char* const SizeNESW[] = {"nesw-resize", "size_bdiag", "bottom_left_corner", nullptr};
  static const char* const SizeNWSE[] = {"nwse-resize", "size_fdiag", "bottom_right_corner", nullptr};
  static const char* const SizeNS[] = {"ns-resize", "size_ver", "sb_v_double_arrow", nullptr};
  static const char* const SizeWE[] = {"ew-resize", "size_hor", "sb_h_double_arrow", nullptr};
  static const char* const RowResize[] = {"row-resize", "sb_v_double_arrow", nullptr};
  static const char* const ColResize[] = {"col-resize", "sb_h_double_arrow", nullptr};
  static const char* const UpArrow[] = {"up-arrow", "sb_up_arrow", nullptr};
  static const char* const Help[] = {"help", "question_arrow", nullptr};
  static const char* const No[] = {"not-allowed", "crossed_circle", "circle", nullptr};
  static const char* const NoDrop[] = {"no-drop", "not-allowed", "circle", nullptr};
  static const char* const Drag[] = {"copy", "dnd-copy", "left_ptr", nullptr};
  switch (C) {
    case crNone: return None;
    case crIBeam: return IBeam;
    case crCross: return Cross;
    case crHourGlass: case crSQLWait: return Wait;
    case crAppStart: return Progress;
    case crHandPoint: return Hand;
    case crSizeAll: return SizeAll;
    case crSizeNESW: return SizeNESW;
    case crSizeNWSE: return SizeNWSE;
    case crSizeNS: return SizeNS;
    case crSizeWE: return SizeWE;
    case crVSplit: return RowResize;
    case crHSplit: return ColResize;
    case crUpArrow: return UpArrow;
    case crHelp: return Help;
    case crNo: return No;
    case crNoDrop: return NoDrop;
    case crDrag: case crMultiDrag: return Drag;
    default: return Arrow;
  }
}
