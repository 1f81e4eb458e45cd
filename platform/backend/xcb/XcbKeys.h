// Pure keyboard translations of the XCB backend: X key symbols to Windows virtual-key codes and
// the core protocol's modifier state to the framework's shift bits. Nothing here needs a display.
#pragma once

#include <cstdint>

// The virtual-key code of a key. BaseSym is the key's symbol at the first shift level of the
// current layout (what its cap shows: 'a', '1', Tab, KP_Home); Sym is the symbol the key
// produces with the modifiers held (Num Lock turns KP_Home into KP_7). Keypad keys follow Sym,
// as Windows lets Num Lock decide between digits and navigation; every other key follows
// BaseSym, so Shift+1 is still the '1' key. 0 for keys the framework has no code for.
uint16_t XcbKeyToVK(uint32_t BaseSym, uint32_t Sym);

// Shift/Alt/Ctrl bits (kShiftBit, kAltBit, kCtrlBit) of a core event's state field (Shift,
// Control and Mod1, which is Alt in every standard keymap). Lock keys and buttons are not
// shift states here.
uint8_t XcbStateToShift(uint16_t State);

// The shift bits that hold after a key event: X reports the modifiers as they were before the
// event, the framework (like SDL) as they are after it, so pressing Ctrl arrives with Ctrl
// held and releasing it without.
uint8_t XcbKeyEventShift(uint16_t State, uint16_t VK, bool Press);
