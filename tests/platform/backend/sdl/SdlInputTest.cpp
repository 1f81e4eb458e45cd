// Key translations of the SDL backend; no display needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlInput.h"

using namespace zc;

// Checks the two translations of SDL key input: a key symbol with its modifier state to a virtual
// key code, and the modifier state alone to shift bits. Letters give their capital's code with or
// without Shift, and a key that has no code gives 0. Only the numpad digits and decimal point
// depend on the modifiers: KP_7 is 0x67 with Num Lock and 0x24, the code of Home, without.
TEST(SdlInput, KeysMapToVirtualKeys) {
  struct Case {
    int32_t Sym;
    uint16_t Mod;
    uint16_t VK;
  };
  const Case Cases[] = {
      {SDLK_a, 0, 'A'},          {SDLK_z, KMOD_LSHIFT, 'Z'}, {SDLK_0, 0, '0'},
      {SDLK_9, 0, '9'},          {SDLK_F1, 0, 0x70},         {SDLK_F4, 0, 0x73},
      {SDLK_F12, 0, 0x7B},       {SDLK_BACKSPACE, 0, 0x08},  {SDLK_TAB, 0, 0x09},
      {SDLK_RETURN, 0, 0x0D},    {SDLK_KP_ENTER, 0, 0x0D},   {SDLK_ESCAPE, 0, 0x1B},
      {SDLK_SPACE, 0, 0x20},     {SDLK_HOME, 0, 0x24},       {SDLK_END, 0, 0x23},
      {SDLK_LEFT, 0, 0x25},      {SDLK_UP, 0, 0x26},         {SDLK_RIGHT, 0, 0x27},
      {SDLK_DOWN, 0, 0x28},      {SDLK_INSERT, 0, 0x2D},     {SDLK_DELETE, 0, 0x2E},
      {SDLK_LSHIFT, 0, 0x10},    {SDLK_RCTRL, 0, 0x11},      {SDLK_LALT, 0, 0x12},
      // Numpad: digits and the decimal point follow Num Lock; operators never do.
      {SDLK_KP_0, KMOD_NUM, 0x60}, {SDLK_KP_7, KMOD_NUM, 0x67}, {SDLK_KP_9, KMOD_NUM, 0x69},
      {SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
      {SDLK_KP_7, 0, 0x24},      {SDLK_KP_1, 0, 0x23},       {SDLK_KP_8, 0, 0x26},
      {SDLK_KP_0, 0, 0x2D},      {SDLK_KP_PERIOD, 0, 0x2E},
      {SDLK_KP_MULTIPLY, 0, 0x6A}, {SDLK_KP_PLUS, KMOD_NUM, 0x6B}, {SDLK_KP_MINUS, 0, 0x6D},
      {SDLK_KP_DIVIDE, 0, 0x6F},
      {SDLK_UNKNOWN, 0, 0},      {SDLK_F13, 0, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(SdlKeyToVK(C.Sym, C.Mod), C.VK) << SDL_GetKeyName(C.Sym) << " mod " << C.Mod;
}

// The left and right keys of a modifier give the same bit, and bits of several modifiers are
// combined.
TEST(SdlInput, ModifiersMapToShiftBits) {
  EXPECT_EQ(SdlModToShift(KMOD_NONE), 0);
  EXPECT_EQ(SdlModToShift(KMOD_RSHIFT), kShiftBit);
  EXPECT_EQ(SdlModToShift(KMOD_LCTRL | KMOD_RALT), kCtrlBit | kAltBit);
  EXPECT_EQ(SdlModToShift(KMOD_NUM | KMOD_CAPS), 0);  // lock keys are not shift states
}
