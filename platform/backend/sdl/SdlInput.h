// Pure translations used by the SDL backend: SDL key symbols to Windows virtual-key codes, SDL
// modifier state to the framework's shift bits. Nothing here needs a display.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend/CharSets.h"  // the text conversions the backend uses

namespace zc {

// The virtual-key code of an SDL key symbol (SDL_Keycode) with modifier state Mod (SDL_Keymod);
// 0 for keys the framework has no code for. Numpad keys follow Num Lock as Windows does:
// digits and the decimal point with Num Lock on, navigation keys with it off.
uint16_t SdlKeyToVK(int32_t Sym, uint16_t Mod);

// Shift/Alt/Ctrl bits (kShiftBit, kAltBit, kCtrlBit) of an SDL modifier state.
uint8_t SdlModToShift(uint16_t Mod);

}  // namespace zc
