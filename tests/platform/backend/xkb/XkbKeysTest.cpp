// Key symbols as the framework's virtual keys, and the shift state a key event reports.
#include "platform/backend/xkb/XkbKeys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/backend/Backend.h"

using namespace zc;

TEST(XkbKeys, KeysMapToVirtualKeys) {
  struct Case {
    uint32_t Base, Sym;
    uint16_t VK;
  };
  const Case Cases[] = {
      // The key's cap decides, not what Shift or Caps Lock made of it.
      {XKB_KEY_a, XKB_KEY_a, 'A'},
      {XKB_KEY_a, XKB_KEY_A, 'A'},
      {XKB_KEY_1, XKB_KEY_exclam, '1'},
      {XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab, 0x09},
      {XKB_KEY_semicolon, XKB_KEY_colon, 0xBA},
      {XKB_KEY_F1, XKB_KEY_F1, 0x70},
      {XKB_KEY_F4, XKB_KEY_F4, 0x73},
      {XKB_KEY_F12, XKB_KEY_F12, 0x7B},
      {XKB_KEY_F13, XKB_KEY_F13, 0},
      {XKB_KEY_Return, XKB_KEY_Return, 0x0D},
      {XKB_KEY_Escape, XKB_KEY_Escape, 0x1B},
      {XKB_KEY_BackSpace, XKB_KEY_BackSpace, 0x08},
      {XKB_KEY_Home, XKB_KEY_Home, 0x24},
      {XKB_KEY_Delete, XKB_KEY_Delete, 0x2E},
      {XKB_KEY_Insert, XKB_KEY_Insert, 0x2D},
      {XKB_KEY_Shift_R, XKB_KEY_Shift_R, 0x10},
      {XKB_KEY_Control_L, XKB_KEY_Control_L, 0x11},
      {XKB_KEY_Alt_L, XKB_KEY_Meta_L, 0x12},
      // Keypad keys follow what Num Lock made of them; operators never change.
      {XKB_KEY_KP_Home, XKB_KEY_KP_7, 0x67},
      {XKB_KEY_KP_Home, XKB_KEY_KP_Home, 0x24},
      {XKB_KEY_KP_Insert, XKB_KEY_KP_0, 0x60},
      {XKB_KEY_KP_Insert, XKB_KEY_KP_Insert, 0x2D},
      {XKB_KEY_KP_Delete, XKB_KEY_KP_Decimal, 0x6E},
      {XKB_KEY_KP_Delete, XKB_KEY_KP_Separator, 0x6E},  // layouts with a decimal comma
      {XKB_KEY_KP_Delete, XKB_KEY_KP_Delete, 0x2E},
      {XKB_KEY_KP_Begin, XKB_KEY_KP_Begin, 0x0C},
      {XKB_KEY_KP_Divide, XKB_KEY_KP_Divide, 0x6F},
      {XKB_KEY_KP_Multiply, XKB_KEY_KP_Multiply, 0x6A},
      {XKB_KEY_KP_Subtract, XKB_KEY_KP_Subtract, 0x6D},
      {XKB_KEY_KP_Add, XKB_KEY_KP_Add, 0x6B},
      {XKB_KEY_KP_Enter, XKB_KEY_KP_Enter, 0x0D},
      {XKB_KEY_KP_Equal, XKB_KEY_KP_Equal, 0},
      // Keys without a code: a Cyrillic letter, AltGr, a dead key.
      {XKB_KEY_Cyrillic_a, XKB_KEY_Cyrillic_a, 0},
      {XKB_KEY_ISO_Level3_Shift, XKB_KEY_ISO_Level3_Shift, 0},
      {XKB_KEY_dead_acute, XKB_KEY_dead_acute, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(KeysymToVK(C.Base, C.Sym), C.VK) << std::hex << "base 0x" << C.Base << " sym 0x" << C.Sym;
}

TEST(XkbKeys, ModifierKeysCountThemselvesAsTheyAreAfterTheEvent) {
  struct Case {
    uint8_t Before;
    uint16_t VK;
    bool Press;
    uint8_t Shift;
  };
  const Case Cases[] = {
      {0, 0x11, true, kCtrlBit},                     // Ctrl down: already held
      {kCtrlBit, 0x43, true, kCtrlBit},              // C with Ctrl held
      {kCtrlBit, 0x11, false, 0},                    // Ctrl up: no longer held
      {kShiftBit | kCtrlBit, 0x10, false, kCtrlBit}, // Shift up, Ctrl still held
      {0, 0x12, true, kAltBit},
      {0, 0x41, false, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(KeyEventShift(C.Before, C.VK, C.Press), C.Shift) << "before " << int(C.Before) << " vk " << C.VK;
}
