// The shared xkbcommon keyboard: a press or release of a key code in a real keymap becomes the
// framework's key and character events, dead keys compose, and client-side repeat keeps time.
#include "platform/backend/xkb/XkbKeyboard.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zc;

namespace {

// Key codes of the evdev keymap (the kernel's code + 8).
constexpr uint32_t kA = 38, kOne = 10, kF4 = 70, kApostrophe = 48, kE = 26, kLeftShift = 50, kLeftCtrl = 37;
constexpr uint32_t kShiftMask = 1, kCtrlMask = 4, kAltMask = 8;  // modifier indices 0, 2, 3 of these keymaps

xkb_keymap* Compile(TXkbKeyboard& K, const char* Layout, const char* Variant = "") {
  xkb_rule_names Names{"evdev", "pc105", Layout, Variant, ""};
  return xkb_keymap_new_from_names(K.Context(), &Names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

std::vector<TBackendEvent> Drain(TEventQueue& Q) {
  std::vector<TBackendEvent> R;
  TBackendEvent E;
  while (Q.Pop(E)) R.push_back(E);
  return R;
}

std::string Chars(const std::vector<TBackendEvent>& Events) {
  std::string S;
  for (const TBackendEvent& E : Events)
    if (E.Type == TBackendEventType::etChar) S += E.Char;
  return S;
}

}  // namespace

TEST(XkbKeyboard, KeysBecomeVirtualKeysAndCharacters) {
  TXkbKeyboard K;
  ASSERT_TRUE(K.SetKeymap(Compile(K, "us")));
  struct Case {
    uint32_t Code, Mods;
    uint8_t ShiftBefore;
    uint16_t VK;
    uint8_t Shift;
    const char* Text;
  };
  const Case Cases[] = {
      {kA, 0, 0, 'A', 0, "a"},
      {kA, kShiftMask, kShiftBit, 'A', kShiftBit, "A"},
      {kOne, kShiftMask, kShiftBit, '1', kShiftBit, "!"},  // the key's cap decides the code
      {kF4, 0, 0, VK_F4, 0, ""},
      {kA, kAltMask, kAltBit, 'A', kAltBit, ""},           // Alt+letter is a menu key, not text
      {kA, kCtrlMask, kCtrlBit, 'A', kCtrlBit, ""},        // Ctrl+A's control character comes from the key-down
      {kLeftShift, 0, 0, VK_SHIFT, kShiftBit, ""},         // a modifier counts itself once pressed
  };
  for (const Case& C : Cases) {
    K.UpdateMask(C.Mods, 0, 0, 0, 0, 0);
    TEventQueue Q;
    K.Key(C.Code, true, C.ShiftBefore, kLeftBit, 7, 100, Q);
    const std::vector<TBackendEvent> Events = Drain(Q);
    ASSERT_FALSE(Events.empty()) << "code " << C.Code;
    EXPECT_EQ(Events[0].Type, TBackendEventType::etKeyDown);
    EXPECT_EQ(Events[0].Key, C.VK) << "code " << C.Code;
    EXPECT_EQ(Events[0].Shift, C.Shift | kLeftBit) << "code " << C.Code;
    EXPECT_EQ(Events[0].Window, 7u);
    EXPECT_EQ(Events[0].Time, 100u);
    EXPECT_EQ(Chars(Events), C.Text) << "code " << C.Code;
  }
  // A release is a key-up and types nothing; the modifier it releases no longer counts.
  TEventQueue Q;
  K.UpdateMask(kCtrlMask, 0, 0, 0, 0, 0);
  K.Key(kLeftCtrl, false, kCtrlBit, 0, 7, 0, Q);
  const std::vector<TBackendEvent> Up = Drain(Q);
  ASSERT_EQ(Up.size(), 1u);
  EXPECT_EQ(Up[0].Type, TBackendEventType::etKeyUp);
  EXPECT_EQ(Up[0].Key, VK_CONTROL);
  EXPECT_EQ(Up[0].Shift, 0);
  EXPECT_EQ(K.ShiftBits(), kCtrlBit);
}

TEST(XkbKeyboard, DeadKeyComposesWithTheNextKey) {
  TXkbKeyboard K;
  ASSERT_TRUE(K.SetKeymap(Compile(K, "us", "intl")));
  TEventQueue Q;
  K.Key(kApostrophe, true, 0, 0, 1, 0, Q);  // dead acute: nothing typed yet
  EXPECT_EQ(Chars(Drain(Q)), "");
  K.Key(kE, true, 0, 0, 1, 0, Q);
  EXPECT_EQ(Chars(Drain(Q)), "\xE9");  // é in Windows-1252
}

TEST(XkbKeyboard, KeymapTextIsCompiledAndABadOneKeepsThePrevious) {
  TXkbKeyboard K;
  xkb_keymap* Map = Compile(K, "us");
  char* Text = xkb_keymap_get_as_string(Map, XKB_KEYMAP_FORMAT_TEXT_V1);
  const std::string S(Text, std::strlen(Text) + 1);  // sent with its NUL, as compositors do
  std::free(Text);
  xkb_keymap_unref(Map);
  ASSERT_TRUE(K.SetKeymapText(S.data(), S.size()));
  EXPECT_FALSE(K.SetKeymapText("xkb_keymap { garbage", 20));
  ASSERT_TRUE(K.Ready());
  TEventQueue Q;
  K.Key(kF4, true, 0, 0, 1, 0, Q);
  TBackendEvent E;
  ASSERT_TRUE(Q.Pop(E));
  EXPECT_EQ(E.Key, VK_F4);
}

TEST(XkbKeyboard, HeldKeyRepeatsAfterTheDelayAtTheRate) {
  TXkbKeyboard K;
  ASSERT_TRUE(K.SetKeymap(Compile(K, "us")));
  TEventQueue Q;
  uint32_t Code = 0;
  // Without a rate nothing repeats.
  K.Key(kA, true, 0, 0, 1, 0, Q);
  EXPECT_EQ(K.RepeatTimeout(0), -1);
  K.Key(kA, false, 0, 0, 1, 0, Q);

  K.SetRepeat(25, 600);  // 40 ms a press after 600 ms
  K.Key(kA, true, 0, 0, 1, 1000, Q);
  EXPECT_EQ(K.RepeatTimeout(1000), 600);
  EXPECT_FALSE(K.RepeatDue(1599, Code));
  ASSERT_TRUE(K.RepeatDue(1600, Code));
  EXPECT_EQ(Code, kA);
  // The repeated press itself does not restart the delay.
  K.Key(kA, true, 0, 0, 1, 1600, Q);
  EXPECT_EQ(K.RepeatTimeout(1600), 40);
  // A loop that fell behind gets one press, not a burst.
  ASSERT_TRUE(K.RepeatDue(5000, Code));
  EXPECT_FALSE(K.RepeatDue(5000, Code));
  // A modifier does not repeat; a release of another key leaves the repeat going; its own ends it.
  K.Key(kLeftShift, true, 0, 0, 1, 5000, Q);
  K.Key(kLeftShift, false, kShiftBit, 0, 1, 5001, Q);
  EXPECT_GE(K.RepeatTimeout(5001), 0);
  K.Key(kA, false, 0, 0, 1, 5002, Q);
  EXPECT_EQ(K.RepeatTimeout(5002), -1);
}
