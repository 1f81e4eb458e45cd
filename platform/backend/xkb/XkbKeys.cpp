/*
 * Two stateless translations on the way from an xkb key symbol to a key event. The first tries the
 * symbol actually produced when it lies in the keypad range, and otherwise works from the base
 * symbol: letters, digits and function keys by arithmetic, the rest through a switch, with 0 as
 * the answer for a key without a code. The second takes such a virtual key and adjusts the
 * modifier bits for the event that key causes.
 */
#include "platform/backend/xkb/XkbKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/backend/Backend.h"

namespace zc {

uint16_t KeysymToVK(uint32_t BaseSym, uint32_t Sym) {
  // Keypad keys: what Num Lock (and Shift, which inverts it) made of them.
  if (Sym >= XKB_KEY_KP_Space && Sym <= XKB_KEY_KP_9) {
    // The ten digits close the keypad range, so this one test separates them from the navigation
    // and operator symbols below. KP_7 gives 0x60 + 7 = 0x67.
    if (Sym >= XKB_KEY_KP_0) return uint16_t(0x60 + (Sym - XKB_KEY_KP_0));
    switch (Sym) {
      case XKB_KEY_KP_Home: return 0x24;
      case XKB_KEY_KP_Left: return 0x25;
      case XKB_KEY_KP_Up: return 0x26;
      case XKB_KEY_KP_Right: return 0x27;
      case XKB_KEY_KP_Down: return 0x28;
      case XKB_KEY_KP_Page_Up: return 0x21;
      case XKB_KEY_KP_Page_Down: return 0x22;
      case XKB_KEY_KP_End: return 0x23;
      case XKB_KEY_KP_Begin: return 0x0C;
      case XKB_KEY_KP_Insert: return 0x2D;
      case XKB_KEY_KP_Delete: return 0x2E;
      case XKB_KEY_KP_Decimal:
      case XKB_KEY_KP_Separator: return 0x6E;  // the decimal key of layouts with a comma
      case XKB_KEY_KP_Multiply: return 0x6A;
      case XKB_KEY_KP_Add: return 0x6B;
      case XKB_KEY_KP_Subtract: return 0x6D;
      case XKB_KEY_KP_Divide: return 0x6F;
      case XKB_KEY_KP_Enter: return 0x0D;
      case XKB_KEY_KP_Space: return 0x20;
      case XKB_KEY_KP_Tab: return 0x09;
      // A keypad symbol missing from the list, such as KP_F1, ends here with 0; BaseSym is not
      // consulted for it.
      default: return 0;
    }
  }
  const uint32_t S = BaseSym;
  // Virtual keys use the capital's code, so the symbol for 'c' becomes 'C' (0x43). Capitals and
  // digits already have matching values and pass through unchanged.
  if (S >= XKB_KEY_a && S <= XKB_KEY_z) return uint16_t('A' + (S - XKB_KEY_a));
  if (S >= XKB_KEY_A && S <= XKB_KEY_Z) return uint16_t(S);
  if (S >= XKB_KEY_0 && S <= XKB_KEY_9) return uint16_t(S);
  // Relies on the F-key symbols being consecutive: F5 gives 0x70 + 4 = 0x74. F13 and above match
  // nothing here and return 0.
  if (S >= XKB_KEY_F1 && S <= XKB_KEY_F12) return uint16_t(0x70 + (S - XKB_KEY_F1));
  switch (S) {
    case XKB_KEY_BackSpace: return 0x08;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return 0x09;
    case XKB_KEY_Return: return 0x0D;
    case XKB_KEY_Escape: return 0x1B;
    case XKB_KEY_space: return 0x20;
    case XKB_KEY_Page_Up: return 0x21;
    case XKB_KEY_Page_Down: return 0x22;
    case XKB_KEY_End: return 0x23;
    case XKB_KEY_Home: return 0x24;
    case XKB_KEY_Left: return 0x25;
    case XKB_KEY_Up: return 0x26;
    case XKB_KEY_Right: return 0x27;
    case XKB_KEY_Down: return 0x28;
    case XKB_KEY_Insert: return 0x2D;
    case XKB_KEY_Delete: return 0x2E;
    // Left and right share one code for Shift, Ctrl and Alt, while the two Super keys below stay
    // distinct.
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return 0x10;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return 0x11;
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: return 0x12;
    case XKB_KEY_Pause: return 0x13;
    case XKB_KEY_Caps_Lock: return 0x14;
    case XKB_KEY_Print: return 0x2C;
    case XKB_KEY_Super_L: return 0x5B;
    case XKB_KEY_Super_R: return 0x5C;
    case XKB_KEY_Menu: return 0x5D;
    case XKB_KEY_Num_Lock: return 0x90;
    case XKB_KEY_Scroll_Lock: return 0x91;
    // US-layout punctuation keys (the OEM codes).
    case XKB_KEY_semicolon: return 0xBA;
    case XKB_KEY_equal: return 0xBB;
    case XKB_KEY_comma: return 0xBC;
    case XKB_KEY_minus: return 0xBD;
    case XKB_KEY_period: return 0xBE;
    case XKB_KEY_slash: return 0xBF;
    case XKB_KEY_grave: return 0xC0;
    case XKB_KEY_bracketleft: return 0xDB;
    case XKB_KEY_backslash: return 0xDC;
    case XKB_KEY_bracketright: return 0xDD;
    case XKB_KEY_apostrophe: return 0xDE;
    default: return 0;
  }
}

uint8_t KeyEventShift(uint8_t ShiftBefore, uint16_t VK, bool Press) {
  // Own is the bit of the modifier key itself and 0 for any other key, which therefore reports
  // ShiftBefore unchanged. Pressing Ctrl with Shift held gives Shift and Ctrl; releasing it clears
  // only Ctrl.
  const uint8_t Own = VK == VK_SHIFT ? kShiftBit : VK == VK_CONTROL ? kCtrlBit : VK == VK_MENU ? kAltBit : 0;
  return Press ? uint8_t(ShiftBefore | Own) : uint8_t(ShiftBefore & ~Own);
}

}  // namespace zc
