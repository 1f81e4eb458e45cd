// Mouse cursors of the XCB backend, from the core cursor font; crNone is a blank one.
#include "platform/backend/xcb/XcbBackend.h"


xcb_cursor_t TXcbBackend::CursorFor(int16_t Cursor) {
  auto It = FCursors.find(Cursor);
  if (It != FCursors.end()) return It->second;
  const xcb_cursor_t C = xcb_generate_id(FConn);
  if (Cursor == crNone) {
    // A 1 x 1 cursor with an empty mask: nothing shows.
    xcb_pixmap_t P = xcb_generate_id(FConn);
    xcb_create_pixmap(FConn, 1, P, FScreen->root, 1, 1);
    xcb_create_cursor(FConn, C, P, P, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(FConn, P);
  } else {
    // Glyphs of the core cursor font (each glyph's mask is the next one).
    uint16_t Glyph;
    switch (Cursor) {
      case crIBeam: Glyph = 152; break;                       // xterm
      case crCross: Glyph = 34; break;                        // crosshair
      case crHourGlass: case crSQLWait: case crAppStart: Glyph = 150; break;  // watch
      case crHandPoint: Glyph = 60; break;                    // hand2
      case crSizeAll: Glyph = 52; break;                      // fleur
      case crSizeNESW: Glyph = 12; break;                     // bottom_left_corner
      case crSizeNWSE: Glyph = 14; break;                     // bottom_right_corner
      case crSizeNS: case crVSplit: Glyph = 116; break;       // sb_v_double_arrow
      case crSizeWE: case crHSplit: Glyph = 108; break;       // sb_h_double_arrow
      case crUpArrow: Glyph = 114; break;                     // sb_up_arrow
      case crHelp: Glyph = 92; break;                         // question_arrow
      case crNo: case crNoDrop: Glyph = 24; break;            // circle
      default: Glyph = 68; break;                             // left_ptr
    }
    if (!FCursorFont) {
      FCursorFont = xcb_generate_id(FConn);
      xcb_open_font(FConn, FCursorFont, 6, "cursor");
    }
    xcb_create_glyph_cursor(FConn, C, FCursorFont, FCursorFont, Glyph, uint16_t(Glyph + 1), 0, 0, 0, 0xFFFF, 0xFFFF,
                            0xFFFF);
  }
  FCursors[Cursor] = C;
  return C;
}

void TXcbBackend::SetCursor(TWindowId Id, int16_t Cursor) {
  TWindow* W = Find(Id);
  if (!W || W->Cursor == Cursor) return;
  W->Cursor = Cursor;
  if (W->Gone) return;
  const uint32_t Value[] = {CursorFor(Cursor)};
  xcb_change_window_attributes(FConn, W->Xid, XCB_CW_CURSOR, Value);
  xcb_flush(FConn);
}
