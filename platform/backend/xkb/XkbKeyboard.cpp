/*
 * Turns key codes into key-down, key-up and character events with xkbcommon. Key does nothing
 * until SetKeymap has succeeded, and it looks symbols up under the modifiers and layout that
 * UpdateMask last put into FState. The compose table is loaded at the first dead or Multi_key
 * press, and its state carries over from one press to the next. SetRepeat, RepeatTimeout and
 * RepeatDue share one repeat schedule, which Key starts and stops.
 */
#include "platform/backend/xkb/XkbKeyboard.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/backend/CharSets.h"
#include "platform/backend/xkb/XkbKeys.h"

namespace zc {

TXkbKeyboard::~TXkbKeyboard() {
  if (FCompose) xkb_compose_state_unref(FCompose);
  if (FComposeTable) xkb_compose_table_unref(FComposeTable);
  if (FState) xkb_state_unref(FState);
  if (FKeymap) xkb_keymap_unref(FKeymap);
  if (FContext) xkb_context_unref(FContext);
}

xkb_context* TXkbKeyboard::Context() {
  if (!FContext) FContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  return FContext;
}

// Takes over the caller's reference to Map, also on failure. The new state is made before the old
// pair is released, so a null or unusable Map leaves the working keymap in place. The fresh state
// has no modifiers until the next UpdateMask.
bool TXkbKeyboard::SetKeymap(xkb_keymap* Map) {
  if (!Map) return false;
  xkb_state* State = xkb_state_new(Map);
  if (!State) {
    xkb_keymap_unref(Map);
    return false;
  }
  if (FState) xkb_state_unref(FState);
  if (FKeymap) xkb_keymap_unref(FKeymap);
  FKeymap = Map;
  FState = State;
  FRepeating = false;
  return true;
}

bool TXkbKeyboard::SetKeymapText(const char* Text, size_t Length) {
  if (!Context() || !Text) return false;
  // A keymap sent with its terminating NUL counts it in its length; the parser does not want it.
  while (Length && Text[Length - 1] == '\0') --Length;
  return SetKeymap(
      xkb_keymap_new_from_buffer(FContext, Text, Length, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

void TXkbKeyboard::UpdateMask(uint32_t DepressedMods, uint32_t LatchedMods, uint32_t LockedMods,
                              uint32_t DepressedLayout, uint32_t LatchedLayout, uint32_t LockedLayout) {
  if (FState)
    xkb_state_update_mask(FState, DepressedMods, LatchedMods, LockedMods, DepressedLayout, LatchedLayout, LockedLayout);
}

uint8_t TXkbKeyboard::ShiftBits() const {
  if (!FState) return 0;
  uint8_t S = 0;
  // The query returns -1 for a modifier name the keymap lacks, hence the test for more than 0.
  if (xkb_state_mod_name_is_active(FState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0) S |= kShiftBit;
  if (xkb_state_mod_name_is_active(FState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) S |= kCtrlBit;
  if (xkb_state_mod_name_is_active(FState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0) S |= kAltBit;
  return S;
}

void TXkbKeyboard::LoadCompose() {
  // Set first, so that a failed load is not tried again at every dead key.
  FComposeTried = true;
  if (!Context()) return;
  // The locale as the environment names it (the process's own C locale is never changed).
  const char* Locale = nullptr;
  for (const char* Name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* V = std::getenv(Name); V && *V) {
      Locale = V;
      break;
    }
  if (Locale) FComposeTable = xkb_compose_table_new_from_locale(FContext, Locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (!FComposeTable) FComposeTable = xkb_compose_table_new_from_locale(FContext, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (FComposeTable) FCompose = xkb_compose_state_new(FComposeTable, XKB_COMPOSE_STATE_NO_FLAGS);
}

void TXkbKeyboard::Key(uint32_t Code, bool Press, uint8_t Shift, uint8_t Buttons, TWindowId W, uint64_t Time,
                       TEventQueue& Q) {
  if (!FState) return;
  if (FRepeatRate > 0) {
    // A further press of the key already repeating must not push FRepeatNext back by the whole
    // delay. Pressing a key that does not repeat leaves a running repeat alone.
    if (Press && !(FRepeating && FRepeatCode == Code) && xkb_keymap_key_repeats(FKeymap, Code)) {
      FRepeating = true;
      FRepeatCode = Code;
      FRepeatNext = Time + uint64_t(FRepeatDelay);
    } else if (!Press && FRepeating && FRepeatCode == Code) {
      FRepeating = false;
    }
  }
  const xkb_keysym_t Sym = xkb_state_key_get_one_sym(FState, Code);
  const xkb_layout_index_t Layout = xkb_state_key_get_layout(FState, Code);
  const xkb_keysym_t* Base = nullptr;
  // Level 0 is the key without Shift: on a US layout Shift+1 has the base symbol 1 and Sym exclam.
  const int NBase = xkb_keymap_key_get_syms_by_level(FKeymap, Code, Layout == XKB_LAYOUT_INVALID ? 0 : Layout, 0, &Base);
  TBackendEvent E;
  E.Window = W;
  E.Key = KeysymToVK(NBase > 0 ? Base[0] : Sym, Sym);
  if (E.Key) {
    E.Type = Press ? TBackendEventType::etKeyDown : TBackendEventType::etKeyUp;
    E.Shift = uint8_t(KeyEventShift(Shift, E.Key, Press) | Buttons);
    Q.Push(E, Time);
  }
  if (!Press) return;
  // The typed character. Alt+letter is a menu key on Windows, not text (AltGr is not Alt).
  if ((Shift & kAltBit) && !(Shift & kCtrlBit)) return;
  std::string Text;  // Windows-1252
  const bool Dead = (Sym >= XKB_KEY_dead_grave && Sym <= XKB_KEY_dead_greek) || Sym == XKB_KEY_Multi_key;
  if (Dead && !FComposeTried) LoadCompose();
  // The feed ignores modifier keysyms, so Shift between a dead key and its letter does not break
  // the sequence. A status of NOTHING means an ordinary key, which takes the other branch.
  if (FCompose && xkb_compose_state_feed(FCompose, Sym) == XKB_COMPOSE_FEED_ACCEPTED &&
      xkb_compose_state_get_status(FCompose) != XKB_COMPOSE_NOTHING) {
    switch (xkb_compose_state_get_status(FCompose)) {
      case XKB_COMPOSE_COMPOSING: return;  // the character comes with a later key
      case XKB_COMPOSE_COMPOSED: {
        char Utf8[64];
        xkb_compose_state_get_utf8(FCompose, Utf8, sizeof Utf8);
        Text = Utf8ToCp1252(Utf8);
        break;
      }
      default: break;  // a sequence that leads nowhere types nothing
    }
    xkb_compose_state_reset(FCompose);
  } else {
    const uint32_t U = xkb_state_key_get_utf32(FState, Code);
    // Leaves out the control codes, including U+0080 to U+009F.
    if (U >= 0x20 && (U < 0x7F || U >= 0xA0)) Text = UnicodeToCp1252(U);
  }
  TBackendEvent C;
  C.Type = TBackendEventType::etChar;
  C.Window = W;
  for (char Ch : Text) {
    const auto B = static_cast<unsigned char>(Ch);
    if (B < 0x20 || B == 0x7F) continue;  // control characters come from key-downs
    C.Char = Ch;
    Q.Push(C, Time);
  }
}

void TXkbKeyboard::SetRepeat(int32_t Rate, int32_t Delay) {
  FRepeatRate = std::max(0, Rate);
  FRepeatDelay = std::max(0, Delay);
  // RepeatDue divides by FRepeatRate, so no repeat may stay running at rate 0.
  if (!FRepeatRate) FRepeating = false;
}

int32_t TXkbKeyboard::RepeatTimeout(uint64_t Now) const {
  if (!FRepeating) return -1;
  // The cap keeps a long wait within int32_t.
  return FRepeatNext <= Now ? 0 : int32_t(std::min<uint64_t>(FRepeatNext - Now, 1u << 30));
}

bool TXkbKeyboard::RepeatDue(uint64_t Now, uint32_t& Code) {
  if (!FRepeating || FRepeatNext > Now) return false;
  Code = FRepeatCode;
  // One press per period; a loop that fell behind does not make up for the lost ones in a burst.
  const uint64_t Period = uint64_t(std::max(1, 1000 / FRepeatRate));
  // At rate 25 the period is 40 ms. A repeat due at 1000 and fetched at 1010 is next due at 1040;
  // fetched at 1200, it is next due at 1201.
  FRepeatNext = std::max(FRepeatNext + Period, Now + 1);
  return true;
}

}  // namespace zc
