/*
 * Translates the three modifier bits one by one and drops the rest: state 5 gives kShiftBit |
 * kCtrlBit.
 */
#include "platform/backend/xcb/XcbKeys.h"

#include "platform/backend/Backend.h"

namespace zc {

uint8_t XcbStateToShift(uint16_t State) {
  constexpr uint16_t kShiftMask = 1, kControlMask = 4, kMod1Mask = 8;
  uint8_t S = 0;
  if (State & kShiftMask) S |= kShiftBit;
  if (State & kMod1Mask) S |= kAltBit;
  if (State & kControlMask) S |= kCtrlBit;
  return S;
}

}  // namespace zc
