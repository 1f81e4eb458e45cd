// Input of the Wayland backend: the seat's pointer and keyboard. Positions come in the
// compositor's logical units and go on in device pixels; keys go through the shared xkbcommon
// keyboard with the compositor's keymap, and repeat on the client (Wayland sends no repeats).
#include "platform/backend/wayland/WaylandBackend.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cmath>

#include "platform/backend/wayland/WaylandListeners.h"

namespace zc {

namespace {

TWaylandBackend* Self(void* Data) { return static_cast<TWaylandBackend*>(Data); }

void OnCapabilities(void* Data, wl_seat*, uint32_t Caps) { Self(Data)->SeatCapabilities(Caps); }
void OnSeatName(void*, wl_seat*, const char*) {}

void OnPointerEnter(void* Data, wl_pointer*, uint32_t Serial, wl_surface* S, wl_fixed_t X, wl_fixed_t Y) {
  Self(Data)->PointerEnter(Serial, S, X, Y);
}
void OnPointerLeave(void* Data, wl_pointer*, uint32_t, wl_surface* S) { Self(Data)->PointerLeave(S); }
void OnPointerMotion(void* Data, wl_pointer*, uint32_t, wl_fixed_t X, wl_fixed_t Y) { Self(Data)->PointerMotion(X, Y); }
void OnPointerButton(void* Data, wl_pointer*, uint32_t Serial, uint32_t, uint32_t Button, uint32_t State) {
  Self(Data)->PointerButton(Serial, Button, State == WL_POINTER_BUTTON_STATE_PRESSED);
}
// The wheel: the framework has no wheel messages (the X11 backend drops its buttons 4 and 5 too).
void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnPointerFrame(void*, wl_pointer*) {}
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

// The callback takes over the descriptor with the event; KeyboardKeymap closes it on every path.
void OnKeymap(void* Data, wl_keyboard*, uint32_t Format, int Fd, uint32_t Size) {
  Self(Data)->KeyboardKeymap(Format, Fd, Size);
}
void OnKeyboardEnter(void* Data, wl_keyboard*, uint32_t Serial, wl_surface* S, wl_array*) {
  Self(Data)->KeyboardEnter(Serial, S);
}
void OnKeyboardLeave(void* Data, wl_keyboard*, uint32_t, wl_surface* S) { Self(Data)->KeyboardLeave(S); }
void OnKey(void* Data, wl_keyboard*, uint32_t Serial, uint32_t, uint32_t Key, uint32_t State) {
  Self(Data)->KeyboardKey(Serial, Key, State == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void OnModifiers(void* Data, wl_keyboard*, uint32_t, uint32_t Depressed, uint32_t Latched, uint32_t Locked,
                 uint32_t Group) {
  Self(Data)->KeyboardModifiers(Depressed, Latched, Locked, Group);
}
void OnRepeatInfo(void* Data, wl_keyboard*, int32_t Rate, int32_t Delay) { Self(Data)->KeyboardRepeatInfo(Rate, Delay); }

}  // namespace

const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};
// Entries are matched by position to the protocol's event order, so a handler added or moved must
// keep its slot.
const wl_pointer_listener kPointerListener = {OnPointerEnter,  OnPointerLeave,      OnPointerMotion,
                                              OnPointerButton, OnPointerAxis,       OnPointerFrame,
                                              OnPointerAxisSource, OnPointerAxisStop, OnPointerAxisDiscrete,
                                              nullptr};  // axis_value120 (version 8): not bound
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

// Each event carries the seat's full set of capabilities, so this compares it with the devices
// held: a new capability creates its device, a lost one destroys it, and a repeated one changes
// nothing.
void TWaylandBackend::SeatCapabilities(uint32_t Caps) {
  const bool Pointer = Caps & WL_SEAT_CAPABILITY_POINTER, Keyboard = Caps & WL_SEAT_CAPABILITY_KEYBOARD;
  if (Pointer && !FPointer) {
    FPointer = wl_seat_get_pointer(FSeat);
    wl_pointer_add_listener(FPointer, &kPointerListener, this);
  } else if (!Pointer && FPointer) {
    wl_pointer_destroy(FPointer);
    FPointer = nullptr;
    // With no pointer window, PointerMotion and PointerButton return early until the next enter.
    FPointerWindow = 0;
  }
  if (Keyboard && !FKeyboardDevice) {
    FKeyboardDevice = wl_seat_get_keyboard(FSeat);
    wl_keyboard_add_listener(FKeyboardDevice, &kKeyboardListener, this);
  } else if (!Keyboard && FKeyboardDevice) {
    wl_keyboard_destroy(FKeyboardDevice);
    FKeyboardDevice = nullptr;
    FKeyboardWindow = 0;
    // No release can come from a destroyed keyboard, so a key held at that moment would otherwise
    // go on repeating.
    FKeyboard.StopRepeat();
  }
}

// The serial is kept even when the surface is not one of the windows. Wayland leaves the cursor
// undefined on enter, hence the cleared FCursorShown before ApplyCursor. FPointerWindow must be
// set before PointerMotion, which looks the window up by it.
void TWaylandBackend::PointerEnter(uint32_t Serial, wl_surface* S, int32_t X, int32_t Y) {
  TWindowId Id = 0;
  FPointerSerial = Serial;
  if (!FindSurface(S, &Id)) return;  // our cursor's surface, or one already gone
  FPointerWindow = Id;
  FCursorShown = false;
  ApplyCursor();
  // The control under the pointer is known at once, before it moves.
  PointerMotion(X, Y);
}

void TWaylandBackend::PointerLeave(wl_surface* S) {
  TWindowId Id = 0;
  // A leave for a window that is no longer the current one must not clear its successor.
  if (!FindSurface(S, &Id) || Id != FPointerWindow) return;
  FPointerWindow = 0;
  TBackendEvent E;
  E.Type = TBackendEventType::etMouseLeave;
  E.Window = Id;
  Push(E);
}

// Coordinates are 24.8 fixed point: 2688 is 10.5 logical units, which at BufferScale 2 becomes
// pixel 21. Rounding down rather than toward zero keeps a position just left of or above the
// surface negative: -64 (-0.25) at scale 1 gives -1, not 0.
void TWaylandBackend::PointerMotion(int32_t X, int32_t Y) {
  TWindow* W = Find(FPointerWindow);
  if (!W) return;
  FPointerX = int32_t(std::floor(wl_fixed_to_double(X) * W->BufferScale));
  FPointerY = int32_t(std::floor(wl_fixed_to_double(Y) * W->BufferScale));
  TBackendEvent E;
  E.Type = TBackendEventType::etMouseMove;
  E.Window = FPointerWindow;
  E.X = FPointerX;
  E.Y = FPointerY;
  E.Shift = uint8_t(FKeyboard.ShiftBits() | FButtons);
  Push(E);
}

void TWaylandBackend::PointerButton(uint32_t Serial, uint32_t Button, bool Down) {
  if (!Find(FPointerWindow)) return;
  TBackendEvent E;
  uint8_t Bit;
  switch (Button) {
    case BTN_LEFT: E.Button = 0; Bit = kLeftBit; break;
    case BTN_RIGHT: E.Button = 1; Bit = kRightBit; break;
    case BTN_MIDDLE: E.Button = 2; Bit = kMiddleBit; break;
    default: return;  // extra buttons
  }
  // A press serial is what MapWindow later hands to the popup grab; a release leaves the last one
  // in place.
  if (Down) FInputSerial = Serial;
  // The mask changes before E.Shift is built, so a press reports its own button as held and a
  // release does not.
  FButtons = Down ? uint8_t(FButtons | Bit) : uint8_t(FButtons & ~Bit);
  E.Type = Down ? TBackendEventType::etMouseDown : TBackendEventType::etMouseUp;
  E.Window = FPointerWindow;
  // Wayland button events carry no position, so the one stored by the last motion or enter is
  // used.
  E.X = FPointerX;
  E.Y = FPointerY;
  E.Shift = uint8_t(FKeyboard.ShiftBits() | FButtons);
  Push(E);
}

// Copies the text out of the compositor's mapping and leaves the parsing to EnsureKeymap. A keymap
// that arrives before the previous one was used replaces it. An unknown format, a zero size or a
// failed mmap leaves the current keymap as it is.
void TWaylandBackend::KeyboardKeymap(uint32_t Format, int Fd, uint32_t Size) {
  if (Format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && Size > 0) {
    void* Map = mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, Fd, 0);
    if (Map != MAP_FAILED) {
      FKeymapText.assign(static_cast<const char*>(Map), Size);
      FKeymapPending = true;
      munmap(Map, Size);
    }
  }
  close(Fd);
}

// Parses the waiting keymap at its first use: a key, or a modifier that is held or locked. Does
// nothing when none waits.
void TWaylandBackend::EnsureKeymap() {
  if (!FKeymapPending) return;
  FKeymapPending = false;
  FKeyboard.SetKeymapText(FKeymapText.data(), FKeymapText.size());  // a bad one keeps the last
  FKeymapText.clear();
  // Masks that arrived while the keymap was waiting are applied again, now to the keymap they
  // belong to.
  FKeyboard.UpdateMask(FMods[0], FMods[1], FMods[2], 0, 0, FMods[3]);
}

void TWaylandBackend::KeyboardEnter(uint32_t Serial, wl_surface* S) {
  TWindowId Id = 0;
  // A surface that is not a form's own falls back to FramedWindowForKeys; when that gives 0 the
  // enter is ignored and the focus stays as it was.
  if (!FindSurface(S, &Id) && !(Id = FramedWindowForKeys())) return;
  FKeyboardWindow = Id;
  FInputSerial = Serial;
}

void TWaylandBackend::KeyboardLeave(wl_surface* S) {
  TWindowId Id = 0;
  // A leave for an unknown surface, which may be null or already destroyed, still ends the focus;
  // a leave for a different known window does not.
  if (FindSurface(S, &Id) && Id != FKeyboardWindow) return;
  // A second leave in a row finds 0 here and must not overwrite the remembered window.
  if (FKeyboardWindow) FLastKeyboardWindow = FKeyboardWindow;
  FKeyboardWindow = 0;
  FKeyboard.StopRepeat();
}

void TWaylandBackend::KeyboardKey(uint32_t Serial, uint32_t Key, bool Down) {
  FInputSerial = Serial;
  if (!FKeyboardWindow) return;
  // Key codes of the xkb keymap are the kernel's plus 8; the modifiers are reported apart from
  // the keys, so the state holds them as they were before this one.
  EnsureKeymap();
  FKeyboard.Key(Key + 8, Down, FKeyboard.ShiftBits(), FButtons, FKeyboardWindow, TickCount(), FPending);
}

// The masks are saved even while the keymap waits. A change of Group alone does not force the
// parsing; EnsureKeymap picks it up from FMods[3] later.
void TWaylandBackend::KeyboardModifiers(uint32_t Depressed, uint32_t Latched, uint32_t Locked, uint32_t Group) {
  FMods[0] = Depressed;
  FMods[1] = Latched;
  FMods[2] = Locked;
  FMods[3] = Group;
  // Held modifiers count for the mouse too (Shift+click): they need the keymap now.
  if (Depressed | Latched | Locked) EnsureKeymap();
  FKeyboard.UpdateMask(Depressed, Latched, Locked, 0, 0, Group);
}

void TWaylandBackend::KeyboardRepeatInfo(int32_t Rate, int32_t Delay) { FKeyboard.SetRepeat(Rate, Delay); }

// One reading of the clock serves the whole loop, so each round asks about the same moment and a
// late call can deliver several repeats. Code goes on without the plus 8 that KeyboardKey adds to
// kernel codes.
void TWaylandBackend::RepeatKeys() {
  uint32_t Code = 0;
  const uint64_t Now = TickCount();
  while (FKeyboardWindow && FKeyboard.RepeatDue(Now, Code))
    FKeyboard.Key(Code, true, FKeyboard.ShiftBits(), FButtons, FKeyboardWindow, Now, FPending);
}

}  // namespace zc
