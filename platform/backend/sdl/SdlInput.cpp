/*
 * Stateless lookups behind the backend's key and mouse events: contiguous runs of key symbols are
 * mapped by arithmetic, the rest by a switch, and modifier masks are reduced to shift bits.
 * Translate drops a key whose code is 0 and ORs the held mouse buttons into the shift bits itself.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/backend/Backend.h"

namespace zc {

uint16_t SdlKeyToVK(int32_t Sym, uint16_t Mod) {
  // SDL's letter symbols are lowercase ASCII and the virtual-key codes uppercase, so SDLK_c gives
  // 'A' + 2 = 'C' whether or not Shift is held.
  if (Sym >= SDLK_a && Sym <= SDLK_z) return uint16_t('A' + (Sym - SDLK_a));
  if (Sym >= SDLK_0 && Sym <= SDLK_9) return uint16_t('0' + (Sym - SDLK_0));
  if (Sym >= SDLK_F1 && Sym <= SDLK_F12) return uint16_t(VK_F1 + (Sym - SDLK_F1));
  const bool NumLock = (Mod & KMOD_NUM) != 0;
  // SDL numbers keypad 1 to 9 in a row and puts 0 after 9, so keypad 0 falls outside this range
  // and is left to the switch.
  if (Sym >= SDLK_KP_1 && Sym <= SDLK_KP_9) {
    if (NumLock) return uint16_t(VK_NUMPAD1 + (Sym - SDLK_KP_1));
    // Indexed by digit minus one, so the order matters: keypad 7 reads Nav[6], VK_HOME.
    static constexpr uint16_t Nav[9] = {VK_END,  VK_DOWN,  VK_NEXT, VK_LEFT, VK_CLEAR,
                                        VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
    return Nav[Sym - SDLK_KP_1];
  }
  switch (Sym) {
    case SDLK_KP_0: return NumLock ? VK_NUMPAD0 : VK_INSERT;
    case SDLK_KP_PERIOD: return NumLock ? VK_DECIMAL : VK_DELETE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    // Left and right modifiers share one code, so the receiver cannot tell the sides apart.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    // US-layout punctuation keys.
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

// Each KMOD mask tested covers both sides: left Ctrl with right Shift gives kCtrlBit | kShiftBit.
// Lock keys and AltGr reported as Mode set no bit.
uint8_t SdlModToShift(uint16_t Mod) {
  uint8_t S = 0;
  if (Mod & KMOD_SHIFT) S |= kShiftBit;
  if (Mod & KMOD_ALT) S |= kAltBit;
  if (Mod & KMOD_CTRL) S |= kCtrlBit;
  return S;
}

}  // namespace zc
