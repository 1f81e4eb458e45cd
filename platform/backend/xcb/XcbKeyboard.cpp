// Keyboard of the XCB backend: the server's keymap for the shared xkbcommon keyboard, and key
// events with the modifiers and layout group X reports in each.
#include "platform/backend/xcb/XcbBackend.h"

#include <xkbcommon/xkbcommon-x11.h>

#include "platform/backend/xcb/XcbKeys.h"

namespace zc {

void TXcbBackend::LoadKeymap() {
  FKeymapStale = false;
  xkb_context* Context = FKeyboard.Context();
  if (!Context) return;
  const int32_t Device = xkb_x11_get_core_keyboard_device_id(FConn);
  xkb_keymap* Map =
      Device >= 0 ? xkb_x11_keymap_new_from_device(Context, FConn, Device, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  CheckConnection();
  FKeyboard.SetKeymap(Map);  // without one the previous keymap, if any, stays
}

void TXcbBackend::HandleKey(const xcb_key_press_event_t* Ev, bool Press) {
  // Keys reach only our windows. One typed while a window was closing (a calculator after its
  // Cancel, during the key's rebound) arrives for a window gone by now: it still counts, and
  // goes to the active form as every key does (window 0).
  TWindowId Id = 0;
  FindX(Ev->event, &Id);
  FLastTime = Ev->time;
  if (FKeymapStale) LoadKeymap();
  if (!FKeyboard.Ready()) return;
  // The symbols as this event's own state makes them: X reports the modifiers and the layout
  // group with each key (in the keymaps X builds, the eight real modifiers are the first eight).
  FKeyboard.UpdateMask(Ev->state & 0xFF, 0, 0, 0, 0, (Ev->state >> 13) & 3);
  FKeyboard.Key(Ev->detail, Press, XcbStateToShift(Ev->state), FButtons, Id, TickCount(), FPending);
}

}  // namespace zc
