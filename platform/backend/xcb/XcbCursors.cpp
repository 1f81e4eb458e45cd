// Mouse cursors: from the user's cursor theme and size (the Xcursor.theme and Xcursor.size
// resources, XCURSOR_THEME and XCURSOR_SIZE), through libxcb-cursor; a cursor no theme has comes
// from the core cursor font, which every server has.
#include <xcb/xcb_cursor.h>

#include <cstdlib>
#include <string>

#include "platform/backend/CursorNames.h"
#include "platform/backend/xcb/XcbBackend.h"

namespace zc {

namespace {

bool ResourceSet(const std::string& Resources, const char* Name) {
  for (size_t At = Resources.find(Name); At != std::string::npos; At = Resources.find(Name, At + 1))
    if (At == 0 || Resources[At - 1] == '\n') return true;
  return false;
}

}  // namespace

xcb_cursor_t TXcbBackend::CursorFor(int16_t Cursor) {
  auto It = FCursors.find(Cursor);
  if (It != FCursors.end()) return It->second;
  xcb_cursor_t C = XCB_NONE;
  if (Cursor == crNone) {
    C = xcb_generate_id(FConn);
    xcb_pixmap_t P = xcb_generate_id(FConn);
    xcb_create_pixmap(FConn, 1, P, FScreen->root, 1, 1);
    xcb_create_cursor(FConn, C, P, P, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(FConn, P);
    FCursors[Cursor] = C;
    return C;
  }
  if (!FCursorContextTried) {
    FCursorContextTried = true;
    // Without a size of the user's, themes are read at their usual 24 pixels times the device
    // scale, so that the pointer keeps its size next to the text (the library would otherwise
    // derive one from Xft.dpi that no theme has, 42 at 192 dpi).
    const char* Env = std::getenv("XCURSOR_SIZE");
    if (!(Env && *Env) && !ResourceSet(FResources, "Xcursor.size:"))
      setenv("XCURSOR_SIZE", std::to_string(24 * FScale).c_str(), 1);
    if (xcb_cursor_context_new(FConn, FScreen, &FCursorContext) < 0) FCursorContext = nullptr;
  }
  if (FCursorContext)
    for (const char* const* Name = CursorThemeNames(Cursor); *Name && C == XCB_NONE; ++Name)
      C = xcb_cursor_load_cursor(FCursorContext, *Name);
  if (C == XCB_NONE) {
    // No library context: the core font's arrow (left_ptr), as every X program shows it.
    if (!FCursorFont) {
      FCursorFont = xcb_generate_id(FConn);
      xcb_open_font(FConn, FCursorFont, 6, "cursor");
    }
    C = xcb_generate_id(FConn);
    xcb_create_glyph_cursor(FConn, C, FCursorFont, FCursorFont, 68, 69, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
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

void TXcbBackend::FreeCursors() {
  for (auto& [Kind, C] : FCursors) xcb_free_cursor(FConn, C);
  FCursors.clear();
  if (FCursorContext) xcb_cursor_context_free(FCursorContext);
  FCursorContext = nullptr;
}

}  // namespace zc
