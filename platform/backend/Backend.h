// The window system behind the framework: native windows for forms, neutral input events, time,
// sound, screen, clipboard and the mouse cursor. The core knows only this interface; Headless
// (tests), XCB, Wayland and SDL2 (real windows) implement it. A backend is installed with
// SetBackend before the first form is created.
//
// Pixels. Everything that crosses this interface is in device pixels: window positions and
// sizes, client origins, the screen, mouse coordinates, the back buffer and the rectangles
// presented from it. The backend reports the desktop's integer DeviceScale S; the forms keep
// every layout in 96-dpi logical pixels and convert at this boundary (a logical pixel is S x S
// device pixels, device coordinates divide down to the logical pixel they fall in). So a
// backend scales nothing itself beyond reporting S and counting the frame of a framed form
// (kFrameWidth, kCaptionHeight) at S; at S = 1 the two are the same.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace zc {

using TWindowId = uint32_t;  // 0 = no window

enum class TBackendEventType : uint8_t {
  etNone,
  etMouseMove,  // X, Y, Shift (buttons held as ssLeft/ssRight/ssMiddle bits)
  etMouseDown,  // X, Y, Button, Shift
  etMouseUp,    // X, Y, Button, Shift
  etMouseLeave,  // the pointer left the window
  etKeyDown,    // Key (virtual-key code), Shift
  etKeyUp,      // Key, Shift
  etChar,       // Char: one printable 8-bit (Windows-1252) character; control characters
                // (Enter, Escape, Backspace, Tab, Ctrl+letter) are made by the core from KeyDown
  etClose,      // the user asked to close the window
  etDestroyed,  // another client destroyed the window: its form closes whatever its state
  etMoved,      // X, Y: new screen position of the client area's top-left
  etResized,    // X, Y: new client width and height
  etExpose,     // the window's contents must be presented again
  etActivated,  // the window manager gave the window the focus (a click, Alt+Tab, a task bar)
  etWake,       // from Wake() or a headless script step: nothing to do but return to the loop
};

// A set of up to 32 enumeration values, the framework's "set of" type.
template <typename E>
struct TSet {
  uint32_t Bits = 0;
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> L) {
    for (E V : L) Bits |= 1u << unsigned(V);
  }
  // The set whose bit mask is B (as carried in a message parameter).
  static constexpr TSet FromBits(uint32_t B) {
    TSet R;
    R.Bits = B;
    return R;
  }
  constexpr bool Contains(E V) const { return Bits & (1u << unsigned(V)); }
  constexpr TSet& Include(E V) { Bits |= 1u << unsigned(V); return *this; }
  constexpr TSet& Exclude(E V) { Bits &= ~(1u << unsigned(V)); return *this; }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr TSet operator+(TSet O) const { return FromBits(Bits | O.Bits); }
  constexpr TSet operator-(TSet O) const { return FromBits(Bits & ~O.Bits); }
  constexpr TSet operator*(TSet O) const { return FromBits(Bits & O.Bits); }
  friend constexpr bool operator==(TSet, TSet) = default;
};

// Shift state items (bits of TShiftState) and the bits of an event's Shift made from them.
enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };  // an event's Button
constexpr uint8_t kShiftBit = 1 << ssShift, kAltBit = 1 << ssAlt, kCtrlBit = 1 << ssCtrl, kLeftBit = 1 << ssLeft,
                  kRightBit = 1 << ssRight, kMiddleBit = 1 << ssMiddle;

// Virtual-key codes: the one table the backends and the core share.
constexpr uint16_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
                   VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
                   VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                   VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
                   VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
                   VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61,
                   VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
                   VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71,
                   VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77,
                   VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_NUMLOCK = 0x90,
                   VK_SCROLL = 0x91;
// Punctuation keys of a US layout (the OEM codes).
constexpr uint16_t VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
                   VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
                   VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

// Mouse cursors.
using TCursor = int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;

struct TBackendEvent {
  TBackendEventType Type = TBackendEventType::etNone;
  TWindowId Window = 0;
  int32_t X = 0, Y = 0;   // client coordinates of Window
  uint8_t Button = 0;     // 0 left, 1 right, 2 middle
  uint8_t Shift = 0;
  uint16_t Key = 0;
  char Char = 0;
  uint64_t Time = 0;      // backend clock, ms
};

// What a window is to the desktop's window manager.
enum class TWindowRole : uint8_t {
  Main,       // a toplevel of its own: framed, in the task bar
  Dialog,     // a modal dialog over its owner (a message box)
  Owned,      // a borderless window of its owner (the calculator): above it, hidden with it,
              // never in a task bar, placed exactly where the form says
  PopupMenu,  // a menu: placed and stacked by the program alone, never managed
};

struct TWindowParams {
  int32_t Left = 0, Top = 0;                // outer position on the screen
  int32_t ClientWidth = 0, ClientHeight = 0;
  bool Borderless = false;                  // no frame or title bar: client = outer
  std::string Title;
  TWindowId Owner = 0;                      // transient-for (modal forms over their owner)
  TWindowRole Role = TWindowRole::Main;
  // A sizeable window: the user may resize it down to this client size (0: fixed size).
  int32_t MinClientWidth = 0, MinClientHeight = 0;
};

// One monitor of the desktop, in device pixels of the screen.
struct TMonitorInfo {
  TRect Bounds;
  bool Primary = false;
};

// Frame of a framed window at 96 dpi: 4 logical pixels on each side and a 19-pixel caption.
constexpr int32_t kFrameWidth = 4, kCaptionHeight = 19;
// Screen position of the client area of a window whose outer rectangle starts at Left/Top, at
// device scale Scale: a framed form's client area sits inside the frame and caption the framework
// counts in its outer size (the window system draws its own frame, if any, around it).
inline TPoint ClientPosOf(bool Borderless, int32_t Left, int32_t Top, int32_t Scale) {
  if (Borderless) return {Left, Top};
  return {Left + kFrameWidth * Scale, Top + (kFrameWidth + kCaptionHeight) * Scale};
}

class IBackend {
 public:
  virtual ~IBackend() = default;

  // Windows. Created hidden.
  virtual TWindowId CreateWindow(const TWindowParams& Params) = 0;
  virtual void DestroyWindow(TWindowId W) = 0;
  virtual void ShowWindow(TWindowId W, bool Visible) = 0;
  // Outer position and client size.
  virtual void SetWindowBounds(TWindowId W, int32_t Left, int32_t Top, int32_t ClientWidth, int32_t ClientHeight) = 0;
  virtual void SetWindowTitle(TWindowId W, const std::string& Title) = 0;
  virtual void SetTransientFor(TWindowId W, TWindowId Owner) = 0;
  // Screen position of the client area's top-left, as the window system placed it.
  virtual TPoint ClientOrigin(TWindowId W) = 0;
  // Copies rectangle R (client coordinates) of the window's back buffer to the screen.
  virtual void Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) = 0;
  virtual void SetInputFocus(TWindowId W) = 0;
  virtual void SetCursor(TWindowId W, TCursor Cursor) = 0;
  // The screen rectangle a borderless window opens under and whether it may open above it where
  // there is no room below. Only a window system without global coordinates (Wayland) needs it:
  // the others place windows where SetWindowBounds says, so by default it does nothing.
  virtual void SetPopupAnchor(TWindowId, const TRect& /*Anchor*/, bool /*Flip*/) {}

  // Events. PollEvent never waits. WaitEvent waits up to TimeoutMs (-1: no limit) and returns
  // false when the time ran out. Wake makes a waiting WaitEvent return.
  virtual bool PollEvent(TBackendEvent& E) = 0;
  virtual bool WaitEvent(TBackendEvent& E, int32_t TimeoutMs) = 0;
  virtual void Wake() = 0;
  // Called from the handler of a termination signal (SIGINT, SIGTERM), which has recorded it:
  // makes a waiting WaitEvent, or the next one, return soon. Runs inside the signal handler, so
  // it must be async-signal-safe: no locks, no allocation, nothing but flags, write() and the like.
  virtual void WakeFromSignal(int Signal) noexcept = 0;

  // A wait that the user's input may cut short (a key shown pressed for a moment): the program
  // calls BeginPause once, then WaitEventInPause until the time is out or input came. A real
  // backend waits as WaitEvent does; a scripted one decides which of its steps come meanwhile.
  virtual void BeginPause(uint32_t Ms) { (void)Ms; }
  virtual bool WaitEventInPause(TBackendEvent& E, int32_t TimeoutMs) { return WaitEvent(E, TimeoutMs); }

  // Time and sound.
  virtual uint64_t TickCount() = 0;  // ms
  virtual void Sleep(uint32_t Ms) = 0;
  virtual void Beep(uint32_t Type) = 0;

  virtual TRect ScreenBounds() = 0;  // primary display
  // Device pixels per logical pixel in each direction, at least 1; fixed for the backend's life.
  virtual int32_t DeviceScale() = 0;
  // The clipboard's text; "" when it holds none; nullopt when it could not be read (the transfer
  // failed, timed out, or came in a form this backend cannot read), so that a paste can refuse
  // instead of pasting nothing.
  virtual std::optional<std::string> ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& Text) = 0;

  // Monitors and desktop settings. Asked again at each use, so that a change while the program
  // runs (a monitor plugged in, a setting changed) is picked up; the defaults suit a backend
  // with one screen and no desktop settings.
  // Every monitor, the primary one first (ScreenBounds is its rectangle); never empty.
  virtual std::vector<TMonitorInfo> Monitors() { return {{ScreenBounds(), true}}; }
  // Longest time between the presses of a double click, and the time the caret stays on or off
  // while it blinks, in ms (0: the caret does not blink).
  virtual uint32_t DoubleClickTime() { return 500; }
  virtual uint32_t CaretBlinkTime() { return 530; }

  // Selections beyond the clipboard's text.
  // Whether the clipboard offers text, as its owner lists what it holds, without transferring
  // the text itself (a context menu asks this to enable Paste). True also when the owner could
  // not say in time: a paste then finds out.
  virtual bool ClipboardHasText() {
    const std::optional<std::string> T = ClipboardText();
    return !T || !T->empty();
  }
  // The primary selection: text the user selected last, in any program, which a middle click
  // pastes (X11). Its text as ClipboardText's; "" where the window system has none.
  virtual std::optional<std::string> PrimaryText() { return std::string(); }
  virtual void SetPrimaryText(const std::string&) {}
  // Before the first window shows: the largest scale at which the main form, Width x Height
  // logical pixels, fits the screen. A backend whose scale came from the desktop lowers it to
  // that; one the user chose (ZC_SCALE) stays. Hidden windows are placed again as they show.
  virtual void FitDeviceScale(int32_t, int32_t) {}
};

// Thrown by a backend that ends every running loop at once (a scripted backend whose input ran
// out): the loops let it through and it is never shown in a message box.
class EBackendStop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The installed backend. Without one, a null backend (no windows; its first wait throws
// EBackendStop).
IBackend& Backend();
// Installs B (taking ownership) and returns the previous one; nullptr puts the null one back.
std::unique_ptr<IBackend> SetBackend(std::unique_ptr<IBackend> B);
// The installed backend as a signal handler may reach it (Signals.h): never half made or freed.
IBackend* SignalWakeTarget() noexcept;

// The program above the backend, as a scripted backend needs it: run the loop over what is
// queued, and drop every form before a new script starts. The application registers itself.
class IBackendClient {
 public:
  virtual ~IBackendClient() = default;
  // Handles every pending event, then paints and presents; never waits.
  virtual void ProcessMessages() = 0;
  // Frees every form and puts the program back to its starting state.
  virtual void Reset() = 0;
};
void SetBackendClient(IBackendClient* C);
IBackendClient* BackendClient();

}  // namespace zc
