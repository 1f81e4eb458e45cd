// Mouse cursors of the Wayland backend: from the user's cursor theme (XCURSOR_THEME and
// XCURSOR_SIZE, as the toolkits read them) at the scale of the window under the pointer, on a
// surface of our own.
#include "platform/backend/wayland/WaylandBackend.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdlib>

#include "platform/backend/CursorNames.h"

namespace zc {

void TWaylandBackend::SetCursor(TWindowId Id, TCursor Cursor) {
  TWindow* W = Find(Id);
  if (!W || W->Cursor == Cursor) return;
  W->Cursor = Cursor;
  if (Id == FPointerWindow) {
    ApplyCursor();
    wl_display_flush(FDisplay);
  }
}

void TWaylandBackend::ApplyCursor() {
  TWindow* W = Find(FPointerWindow);
  if (!W || !FPointer) return;
  if (FCursorShown && FShownCursor == W->Cursor) return;
  FShownCursor = W->Cursor;
  FCursorShown = true;
  const char* const* Names = CursorThemeNames(W->Cursor);
  if (!*Names) {
    wl_pointer_set_cursor(FPointer, FPointerSerial, nullptr, 0, 0);  // no cursor
    return;
  }
  // The theme at the scale of the window under the pointer: loaded again when that changes.
  const int32_t Scale = CursorScale(*W);
  if (FCursorThemeScale != Scale) {
    if (FCursorTheme) wl_cursor_theme_destroy(FCursorTheme);
    FCursorThemeScale = Scale;
    int Size = 24;
    if (const char* S = std::getenv("XCURSOR_SIZE"); S && std::atoi(S) > 0) Size = std::atoi(S);
    FCursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), Size * Scale, FShm);
  }
  wl_cursor* C = nullptr;
  for (; FCursorTheme && *Names && !C; ++Names) C = wl_cursor_theme_get_cursor(FCursorTheme, *Names);
  if (!C || C->image_count == 0) return;  // no theme: the compositor's cursor stays
  wl_cursor_image* Image = C->images[0];
  wl_buffer* Buffer = wl_cursor_image_get_buffer(Image);
  if (!Buffer) return;
  if (!FCursorSurface) FCursorSurface = wl_compositor_create_surface(FCompositor);
  wl_surface_set_buffer_scale(FCursorSurface, Scale);
  wl_surface_attach(FCursorSurface, Buffer, 0, 0);
  wl_surface_damage_buffer(FCursorSurface, 0, 0, int32_t(Image->width), int32_t(Image->height));
  wl_surface_commit(FCursorSurface);
  wl_pointer_set_cursor(FPointer, FPointerSerial, FCursorSurface, int32_t(Image->hotspot_x) / Scale,
                        int32_t(Image->hotspot_y) / Scale);
}

}  // namespace zc
