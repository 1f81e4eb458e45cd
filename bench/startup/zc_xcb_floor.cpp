// zc_xcb_floor: the least a native X11 program can do to show the demo's main window - one
// 272 x 149 window mapped and its pixels put with xcb_put_image, then an event loop that sleeps
// until something arrives. With --text it also does what a real first frame needs besides the
// pixels: a fontconfig match and a FreeType face drawing the hint line, and the keyboard map
// from the server through xkbcommon-x11. Start-up figures of both backends are compared with it.
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FloorText.h"

namespace {

constexpr int kW = 272, kH = 149;

}  // namespace

int main(int argc, char** argv)
{
  const bool Text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(C)) {
    std::fprintf(stderr, "zc_xcb_floor: cannot open the display\n");
    return 1;
  }
  xcb_screen_t* S = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
  const xcb_window_t W = xcb_generate_id(C);
  const uint32_t Values[] = {S->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS};
  xcb_create_window(C, XCB_COPY_FROM_PARENT, W, S->root, 376, 296, kW, kH, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    S->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, Values);
  xcb_change_property(C, XCB_PROP_MODE_REPLACE, W, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 9, "XCB floor");
  xcb_map_window(C, W);
  xcb_flush(C);
  const xcb_gcontext_t GC = xcb_generate_id(C);
  xcb_create_gc(C, GC, W, 0, nullptr);

  std::vector<uint32_t> Px(size_t(kW) * kH, 0xC0C0C0);
  xkb_context* Ctx = nullptr;
  xkb_keymap* Keymap = nullptr;
  xkb_state* State = nullptr;
  if (Text) {
    // The keyboard map as a real program reads it before it can take its first key.
    if (xkb_x11_setup_xkb_extension(C, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
      Ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
      const int32_t Device = xkb_x11_get_core_keyboard_device_id(C);
      Keymap = xkb_x11_keymap_new_from_device(Ctx, C, Device, XKB_KEYMAP_COMPILE_NO_FLAGS);
      if (Keymap) State = xkb_x11_state_new_from_device(Keymap, C, Device);
    }
    floortext::DrawHintLine(Px.data(), kW, kH);
  }

  xcb_generic_event_t* E;
  while ((E = xcb_wait_for_event(C))) {
    if ((E->response_type & 0x7F) == XCB_EXPOSE) {
      xcb_put_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, W, GC, kW, kH, 0, 0, 0, S->root_depth,
                    uint32_t(Px.size() * 4), reinterpret_cast<const uint8_t*>(Px.data()));
      xcb_flush(C);
    }
    std::free(E);
  }
  if (State) xkb_state_unref(State);
  if (Keymap) xkb_keymap_unref(Keymap);
  if (Ctx) xkb_context_unref(Ctx);
  xcb_disconnect(C);
  return 0;
}
