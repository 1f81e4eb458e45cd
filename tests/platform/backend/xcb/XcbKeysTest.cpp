// Modifier states of core X events as the framework's shift bits.
#include "platform/backend/xcb/XcbKeys.h"

#include <gtest/gtest.h>

#include "platform/backend/Backend.h"

using namespace zc;

TEST(XcbKeys, StateMapsToShiftBits) {
  constexpr uint16_t Shift = 1, Lock = 2, Control = 4, Mod1 = 8, Mod2 = 16, Mod5 = 128, Button1 = 256;
  EXPECT_EQ(XcbStateToShift(0), 0);
  EXPECT_EQ(XcbStateToShift(Shift), kShiftBit);
  EXPECT_EQ(XcbStateToShift(Control | Mod1), kCtrlBit | kAltBit);
  // Caps Lock, Num Lock (Mod2), AltGr (Mod5), buttons and the layout group are not shift states.
  EXPECT_EQ(XcbStateToShift(Lock | Mod2 | Mod5 | Button1 | (1 << 13)), 0);
}
