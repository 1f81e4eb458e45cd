// The SDL2 backend: one real window per visible form, presented in software through the window
// surface; SDL events become the framework's neutral events. Only the GUI thread is used: SDL
// is initialised with video and events only, so no helper thread is started.
// Device scale: on X11 the desktop's Xft.dpi, on Wayland the output's scale, either overridden
// by the environment (DeviceScale.h). X11 windows are in device pixels already; on Wayland SDL
// measures windows and the mouse in the compositor's units, which this backend turns into
// device pixels with the window's pixel ratio.
//
// It lives in the SDL module (SdlModule.h): the constructor throws inside the module when no
// usable display can be opened, and CreateWindow reports failure as window 0 with LastError.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/backend/EventQueue.h"
#include "platform/backend/XSettings.h"
#include "platform/backend/sdl/SdlModule.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;
struct SDL_Rect;

namespace zc {

class TSdlBackend : public IModuleBackend {
 public:
  TSdlBackend();
  ~TSdlBackend() override;
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  TWindowId CreateWindow(const TWindowParams& Params) override;
  void DestroyWindow(TWindowId W) override;
  void ShowWindow(TWindowId W, bool Visible) override;
  void SetWindowBounds(TWindowId W, int32_t Left, int32_t Top, int32_t ClientWidth, int32_t ClientHeight) override;
  void SetWindowTitle(TWindowId W, const std::string& Title) override;
  void SetTransientFor(TWindowId W, TWindowId Owner) override;
  TPoint ClientOrigin(TWindowId W) override;
  void Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) override;
  void SetInputFocus(TWindowId W) override;
  void SetCursor(TWindowId W, TCursor Cursor) override;

  bool PollEvent(TBackendEvent& E) override;
  bool WaitEvent(TBackendEvent& E, int32_t TimeoutMs) override;
  void Wake() override;
  void WakeFromSignal(int Signal) noexcept override;

  uint64_t TickCount() override;
  void Sleep(uint32_t Ms) override;
  void Beep(uint32_t Type) override;

  TRect ScreenBounds() override;
  int32_t DeviceScale() override { return FScale; }
  std::optional<std::string> ClipboardText() override;
  void SetClipboardText(const std::string& Text) override;
  bool ClipboardHasText() override;
  std::optional<std::string> PrimaryText() override;
  void SetPrimaryText(const std::string& Text) override;
  void FitDeviceScale(int32_t Width, int32_t Height) override;

  const char* LastError() const override { return FLastError.c_str(); }

  // The desktop: SDL's displays, the XSETTINGS on X11 (read at most once a second).
  std::vector<TMonitorInfo> Monitors() override;
  uint32_t DoubleClickTime() override;
  uint32_t CaretBlinkTime() override;

 private:
  struct TWindow {
    SDL_Window* Handle = nullptr;
    bool Borderless = false;
    bool Menu = false;      // a popup menu: unmanaged; under a window manager it grabs the keyboard
    bool Grabbed = false;
    bool Visible = false;
    bool Stale = true;      // the window surface is new or lost: the next present copies all
    void* LastSurface = nullptr;
    TCursor Cursor = crDefault;
    uint64_t XWindow = 0;   // the X11 window behind it, 0 on other video drivers
    bool Gone = false;      // destroyed by another client: no request may name it any more
    // X11 only: the first request of the last present of the whole surface, and the latest
    // request the server had processed when it reported the window exposed (0: no report since
    // the last re-present). An exposure reported before that present is covered by it.
    uint64_t WholePresentSerial = 0;
    uint64_t ExposeSerial = 0;
  };
  TWindow* Find(TWindowId W);
  // Screen position of the client area of a window whose outer rectangle starts at Left/Top.
  TPoint ClientPosFor(const TWindow& W, int32_t Left, int32_t Top) const;
  // Turns one SDL event into zero or more queued backend events.
  void Translate(const SDL_Event& Ev);
  void Push(TBackendEvent E);
  void ApplyCursor(TCursor Cursor);
  // Puts the window surface's rectangles on the screen, noting a present of the whole surface.
  void UpdateSurface(TWindow& W, const SDL_Rect* Rects, int Count, bool Whole);
  bool PopPending(TBackendEvent& E);
  std::optional<std::string> SelectionText(bool Primary);
  SDL_Window* AnyWindow() const;

  std::map<TWindowId, TWindow> FWindows;
  TEventQueue FPending;
  std::map<int, SDL_Cursor*> FCursors;  // by SDL system cursor
  uint32_t FWakeEvent = 0;
  int32_t FScale = 1;                   // device pixels per logical pixel
  int32_t FRatio = 1;                   // device pixels per SDL window unit (Wayland's scale)
  uint8_t FButtons = 0;                 // held mouse buttons, as kLeftBit/kRightBit/kMiddleBit
  TWindowId FFirstWindow = 0;           // the main window: its windows' group leader
  TWindowId FFocus = 0;                 // the window last given the input focus
  unsigned long FOwnClipboard = 0;      // the X window that took the clipboard for our last copy
  unsigned long FOwnPrimary = 0;        // and the primary selection for our last selection
  std::string FLastError;
  TDesktopTimes FTimes;                 // from the XSETTINGS
  std::string Settings();               // the XSETTINGS block, "" when none
};

}  // namespace zc
