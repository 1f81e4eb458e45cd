// The window system behind the framework: native windows for forms, neutral input events, time,
// sound, screen, clipboard and the mouse cursor. The core knows only this interface; Headless
// (tests) and SDL2 (real windows) implement it. A backend is installed with SetBackend before the
// first form is created.
//
// Pixels. Everything that crosses this interface is in device pixels: window positions and
// sizes, client origins, the screen, mouse coordinates, the back buffer and the rectangles
// presented from it. The backend reports the desktop's integer DeviceScale S; the forms keep
// every layout in 96-dpi logical pixels and convert at this boundary (a logical pixel is S x S
// device pixels, device coordinates divide down to the logical pixel they fall in). So a
// backend never scales anything itself beyond reporting S, and at S = 1 the two are the same.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/graphics/Graphics.h"

using TWindowId = uint32_t;  // 0 = no window

enum class TBackendEventType : uint8_t {
  None,
  MouseMove,    // X, Y, Shift (buttons held as ssLeft/ssRight/ssMiddle bits)
  MouseDown,    // X, Y, Button, Shift
  MouseUp,      // X, Y, Button, Shift
  MouseLeave,   // the pointer left the window
  KeyDown,      // Key (virtual-key code), Shift
  KeyUp,        // Key, Shift
  Char,         // Char: one printable 8-bit (Windows-1252) character; control characters
                // (Enter, Escape, Backspace, Tab, Ctrl+letter) are made by the core from KeyDown
  Close,        // the user asked to close the window
  Moved,        // X, Y: new screen position of the client area's top-left
  Resized,      // X, Y: new client width and height
  Expose,       // the window's contents must be presented again
  Wake,         // from Wake() or a headless script step: nothing to do but return to the loop
};

// Bits of Shift, the same as TShiftState's.
constexpr uint8_t kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kLeftBit = 8, kRightBit = 16, kMiddleBit = 32;

struct TBackendEvent {
  TBackendEventType Type = TBackendEventType::None;
  TWindowId Window = 0;
  int32_t X = 0, Y = 0;   // client coordinates of Window
  uint8_t Button = 0;     // 0 left, 1 right, 2 middle
  uint8_t Shift = 0;
  uint16_t Key = 0;
  char Char = 0;
  uint64_t Time = 0;      // backend clock, ms
};

struct TWindowParams {
  int32_t Left = 0, Top = 0;                // outer position on the screen
  int32_t ClientWidth = 0, ClientHeight = 0;
  bool Borderless = false;                  // no frame or title bar: client = outer
  std::string Title;
  TWindowId Owner = 0;                      // transient-for (modal forms over their owner)
};

// Frame of a framed window at 96 dpi: 4 logical pixels on each side and a 19-pixel caption.
constexpr int32_t kFrameWidth = 4, kCaptionHeight = 19;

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
  virtual void SetCursor(TWindowId W, int16_t Cursor) = 0;

  // Events. PollEvent never waits. WaitEvent waits up to TimeoutMs (-1: no limit) and returns
  // false when the time ran out. Wake makes a waiting WaitEvent return.
  virtual bool PollEvent(TBackendEvent& E) = 0;
  virtual bool WaitEvent(TBackendEvent& E, int32_t TimeoutMs) = 0;
  virtual void Wake() = 0;

  // Time and sound.
  virtual uint64_t TickCount() = 0;  // ms
  virtual void Sleep(uint32_t Ms) = 0;
  virtual void Beep(uint32_t Type) = 0;

  virtual TRect ScreenBounds() = 0;  // primary display
  // Device pixels per logical pixel in each direction, at least 1; fixed for the backend's life.
  virtual int32_t DeviceScale() { return 1; }
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& Text) = 0;
};

// Thrown by a backend whose scripted input ran out while a loop waits for more (headless tests):
// it leaves every loop and is never shown in a message box.
class EHeadlessStarved : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The installed backend. Without one, a null backend (no windows, starved at the first wait).
IBackend& Backend();
// Installs B (taking ownership) and returns the previous one; nullptr puts the null one back.
std::unique_ptr<IBackend> SetBackend(std::unique_ptr<IBackend> B);
