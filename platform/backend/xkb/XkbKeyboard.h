// The keyboard of the backends that read keys through xkbcommon (X11 and Wayland): the keymap
// and its state, dead keys and the compose key, the translation of a key press or release into
// the framework's key-down, key-up and character events, and key repeat for window systems
// that leave it to the client (Wayland). The window system's half (where the keymap comes from,
// how the modifiers are reported) stays in its backend.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/backend/Backend.h"
#include "platform/backend/EventQueue.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace zc {

class TXkbKeyboard {
 public:
  TXkbKeyboard() = default;
  ~TXkbKeyboard();
  TXkbKeyboard(const TXkbKeyboard&) = delete;
  TXkbKeyboard& operator=(const TXkbKeyboard&) = delete;

  // The library's context, made at the first call; nullptr when xkbcommon cannot make one.
  xkb_context* Context();
  // Takes over Map (a compiled keymap) with a fresh state for it. With nullptr, or when no
  // state can be made, the previous keymap stays and the result is false.
  bool SetKeymap(xkb_keymap* Map);
  // Compiles a keymap from its text form (what a Wayland compositor sends) and takes it.
  bool SetKeymapText(const char* Text, size_t Length);
  bool Ready() const { return FState != nullptr; }

  // The modifier and layout state as the window system reports it (xkb_state_update_mask).
  void UpdateMask(uint32_t DepressedMods, uint32_t LatchedMods, uint32_t LockedMods, uint32_t DepressedLayout,
                  uint32_t LatchedLayout, uint32_t LockedLayout);
  // Shift, Alt and Ctrl (kShiftBit, kAltBit, kCtrlBit) as the state holds them now.
  uint8_t ShiftBits() const;

  // Turns a press or release of the key Code (an xkb key code) in window W into queued events:
  // a key-down or key-up with its virtual key (when it has one), and after a press the typed
  // characters in Windows-1252. Shift holds the shift bits as they were before the event and
  // Buttons the mouse buttons held (kLeftBit...). With repeat on, a press of a key that repeats
  // starts repeating it and its release stops it.
  void Key(uint32_t Code, bool Press, uint8_t Shift, uint8_t Buttons, TWindowId W, uint64_t Time, TEventQueue& Q);

  // Client-side repeat: Rate presses a second after Delay ms held; a rate of 0 turns it off.
  void SetRepeat(int32_t Rate, int32_t Delay);
  // Ms until the next repeated press is due (0: now), or -1 when no key repeats.
  int32_t RepeatTimeout(uint64_t Now) const;
  // The key whose repeated press is due at Now (the next one is then scheduled); false when none.
  bool RepeatDue(uint64_t Now, uint32_t& Code);
  // Stops repeating (the keyboard left the window).
  void StopRepeat() { FRepeating = false; }

 private:
  void LoadCompose();

  xkb_context* FContext = nullptr;
  xkb_keymap* FKeymap = nullptr;
  xkb_state* FState = nullptr;
  // Dead keys and the compose key: the locale's compose table (and the user's), read at the
  // first such key, since parsing it costs more than the whole start-up.
  xkb_compose_table* FComposeTable = nullptr;
  xkb_compose_state* FCompose = nullptr;
  bool FComposeTried = false;

  int32_t FRepeatRate = 0, FRepeatDelay = 0;
  bool FRepeating = false;
  uint32_t FRepeatCode = 0;
  uint64_t FRepeatNext = 0;
};

}  // namespace zc
