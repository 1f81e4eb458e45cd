// Pure keyboard translations shared by the backends that read keys through xkbcommon (X11 and
// Wayland): key symbols to Windows virtual-key codes, and the shift state a key event reports.
// Nothing here needs a display or a keymap.
#pragma once

#include <cstdint>

namespace zc {

// The virtual-key code of a key. BaseSym is the key's symbol at the first shift level of the
// current layout (what its cap shows: 'a', '1', Tab, KP_Home); Sym is the symbol the key
// produces with the modifiers held (Num Lock turns KP_Home into KP_7). Keypad keys follow Sym,
// as Windows lets Num Lock decide between digits and navigation; every other key follows
// BaseSym, so Shift+1 is still the '1' key. 0 for keys the framework has no code for.
uint16_t KeysymToVK(uint32_t BaseSym, uint32_t Sym);

// The shift bits that hold after a key event, given those (kShiftBit, kAltBit, kCtrlBit) that
// held before it: window systems report the modifiers as they were before the event, the
// framework (like SDL) as they are after it, so pressing Ctrl arrives with Ctrl held and
// releasing it without.
uint8_t KeyEventShift(uint8_t ShiftBefore, uint16_t VK, bool Press);

}  // namespace zc
