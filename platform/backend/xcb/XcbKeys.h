// The core X protocol's modifier state as the framework's shift bits. Nothing here needs a
// display.
#pragma once

#include <cstdint>

namespace zc {

// Shift/Alt/Ctrl bits (kShiftBit, kAltBit, kCtrlBit) of a core event's state field (Shift,
// Control and Mod1, which is Alt in every standard keymap). Lock keys and buttons are not
// shift states here.
uint8_t XcbStateToShift(uint16_t State);

}  // namespace zc
