// The native X11 backend on XCB: one real window per visible form, presented with put-image
// requests into a server-side copy of each window's picture (so exposures and maps need no
// round trip to the program), keyboard through xkbcommon, the clipboard through X selections.
// Only the GUI thread is used; it waits in poll() on the X connection and a wake-up eventfd.
// Device scale: from the desktop's Xft.dpi (the root window's resources), unless the
// environment overrides it (DeviceScale.h). X measures everything in device pixels already, so
// windows, presents, the pointer and the screen pass through as they are; only the frame the
// framework counts around a framed form's client area is scaled here.
//
// Usage (program entry):
//   SetBackend(std::make_unique<TXcbBackend>());  // throws when no display can be opened
//   Application->Initialize(); ... Application->Run();
//   SetBackend(nullptr);                         // closes the windows and the connection
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/EventQueue.h"
#include "platform/backend/WakeEvent.h"
#include "platform/backend/XSettings.h"
#include "platform/backend/xcb/XcbPixels.h"
#include "platform/backend/xcb/XcbSelection.h"
#include "platform/backend/xkb/XkbKeyboard.h"

struct xcb_cursor_context_t;

namespace zc {

class TXcbBackend : public IBackend {
 public:
  // Connects to $DISPLAY. Throws std::runtime_error with a one-line reason naming the display
  // when it cannot be opened or offers nothing this backend can draw in.
  TXcbBackend();
  ~TXcbBackend() override;
  TXcbBackend(const TXcbBackend&) = delete;
  TXcbBackend& operator=(const TXcbBackend&) = delete;

  TWindowId CreateWindow(const TWindowParams& Params) override;
  void DestroyWindow(TWindowId W) override;
  void ShowWindow(TWindowId W, bool Visible) override;
  void SetWindowBounds(TWindowId W, int32_t Left, int32_t Top, int32_t ClientWidth, int32_t ClientHeight) override;
  void SetWindowTitle(TWindowId W, const std::string& Title) override;
  void SetTransientFor(TWindowId W, TWindowId Owner) override;
  TPoint ClientOrigin(TWindowId W) override;
  void Present(TWindowId W, const TSurface& BackBuffer, const TRect& R) override;
  void SetInputFocus(TWindowId W) override;
  void SetCursor(TWindowId W, int16_t Cursor) override;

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

  // The desktop (XcbDesktop.cpp): monitors through RandR, settings through XSETTINGS.
  std::vector<TMonitorInfo> Monitors() override;
  uint32_t DoubleClickTime() override;
  uint32_t CaretBlinkTime() override;

 private:
  struct TWindow {
    TWindowParams Params;        // as last set: a window destroyed by another client is rebuilt from it
    xcb_window_t Xid = 0;
    xcb_window_t Parent = 0;     // the root, or a window manager's frame
    xcb_pixmap_t Pixmap = 0;     // the picture last presented, client-sized
    int32_t PixWidth = 0, PixHeight = 0;
    TPoint Pos;                  // screen position of the client area, as ClientOrigin reports it
    int32_t ConfWidth = 0, ConfHeight = 0;  // size the server last reported
    bool Visible = false;        // what the core asked for
    bool Mapped = false;         // what the server reported
    bool Stale = true;           // the picture is new or resized: the next present copies all
    bool Gone = false;           // destroyed by another client
    bool GoneReported = false;   // its Destroyed event has reached the core
    int16_t Cursor = 0;
  };
  struct TIncrOut {
    xcb_window_t Requestor;
    xcb_atom_t Property, Type;
    uint8_t Format;
    TIncrSend Data;
    uint64_t LastMs;
  };

  // Screen position of the client area of a window whose outer rectangle starts at Left/Top.
  TPoint ClientPosFor(bool Borderless, int32_t Left, int32_t Top) const;
  // How long a peer may take to answer one step of a selection transfer, or the server a
  // shared-memory present.
  static constexpr int32_t kSelectionWaitMs = 2000;

  TWindow* Find(TWindowId W);
  TWindow* FindX(xcb_window_t X, TWindowId* Id = nullptr);
  void BuildXWindow(TWindow& W);
  void SetSizeHints(const TWindow& W);
  void Recreate(TWindow& W);
  void PutImage(xcb_drawable_t D, const TSurface& S, const TRect& A);
  // Shared-memory presents (MIT-SHM): large rectangles go through a segment the server reads
  // directly instead of through the socket. False when the server offers none (remote, or
  // refused), and the caller puts the image the ordinary way.
  bool ShmPutImage(xcb_drawable_t D, const TSurface& S, const TRect& A);
  bool ShmReserve(size_t Bytes);
  void ShmRelease();

  // Events: one raw event translated into zero or more queued backend events, or handled here.
  void Dispatch(xcb_generic_event_t* Ev);
  void Pump();                   // everything the connection has, without waiting
  bool PopPending(TBackendEvent& E);
  void Push(TBackendEvent E);
  void CheckConnection();
  void HandleError(const xcb_generic_error_t* E);
  void HandleKey(const xcb_key_press_event_t* Ev, bool Press);
  void LoadKeymap();
  // Waits up to TimeoutMs for a raw event that Match accepts (others are dispatched as usual);
  // nullptr when the time ran out. The caller frees the event. A wait for a clipboard transfer
  // (Transfer) also gives up once a termination signal came: the program is ending.
  xcb_generic_event_t* WaitRaw(const std::function<bool(const xcb_generic_event_t*)>& Match, int32_t TimeoutMs,
                               bool Transfer = false);
  bool WaitReadable(int32_t TimeoutMs);

  xcb_cursor_t CursorFor(int16_t Cursor);
  void FreeCursors();

  // Window-manager conventions (XcbDesktop.cpp). InternDesktopAtoms runs once at start-up.
  void InternDesktopAtoms();
  // Role, state, decorations, group and machine of a window being built, before it is mapped.
  void SetDesktopProperties(const TWindow& W);
  // Whether an EWMH window manager runs now (its check window is alive).
  bool WindowManagerRuns();
  // Asks the window manager to activate W (focus and _NET_ACTIVE_WINDOW); false when none runs.
  bool RequestActivation(const TWindow& W);
  // A menu takes the keyboard by a grab while it is up, so that no managed window loses the
  // activation to it.
  void GrabKeyboardFor(const TWindow& W);
  void ReleaseKeyboard();
  // The settings manager's XSETTINGS block, empty when none runs.
  std::string SettingsBlock();

  // Clipboard and primary selection. A selection we own: its text and when we took it.
  struct TOwnedSelection {
    bool Owned = false;
    std::string Text;
    uint32_t Time = 0;
  };
  TOwnedSelection* Owned(xcb_atom_t Selection);
  void EnsureClipWindow();
  uint32_t ServerTime();
  void TakeSelection(xcb_atom_t Selection, const std::string& Text);
  void HandleSelectionRequest(const xcb_selection_request_event_t* Ev);
  bool ServeTarget(const TOwnedSelection& S, xcb_window_t Requestor, xcb_atom_t Property, xcb_atom_t Target);
  void HandleIncrProperty(const xcb_property_notify_event_t* Ev);
  // The text of another client's Selection, UTF-8 or STRING; nullopt when it did not arrive.
  std::optional<std::string> ReadText(xcb_atom_t Selection);
  // Selection's data as Target, read by the tick count Deadline and up to MaxBytes (pieces and
  // all); nullopt when it did not arrive whole. Refused: the owner has no such form of it, so
  // another target may still be asked for.
  std::optional<TClipData> ReadSelection(xcb_atom_t Selection, xcb_atom_t Target, uint64_t Deadline, size_t MaxBytes,
                                         bool& Refused);

  xcb_connection_t* FConn = nullptr;
  std::string FDisplayName;
  xcb_screen_t* FScreen = nullptr;
  xcb_visualid_t FVisual = 0;
  uint8_t FDepth = 0;
  int32_t FScale = 1;             // device pixels per logical pixel
  std::string FResources;         // the desktop's X resources at start-up
  std::unique_ptr<TXcbPixelFormat> FFormat;
  xcb_gcontext_t FGc = 0;
  uint32_t FMaxRequestBytes = 0;
  std::vector<uint8_t> FScratch;
  enum class TShm : uint8_t { Unknown, Ready, Unavailable } FShm = TShm::Unknown;
  xcb_shm_query_version_cookie_t FShmVersion{};
  uint8_t FShmEvent = 0;          // first event code of MIT-SHM (its completion event)
  uint32_t FShmSeg = 0;
  uint8_t* FShmData = nullptr;
  size_t FShmSize = 0;
  bool FShmBusy = false;          // the server may still be reading the segment
  bool FFramePut = false;         // a large present went out by put-image (the first frame)

  std::map<TWindowId, TWindow> FWindows;
  TWindowId FNextId = 1;
  TWindowId FFirstWindow = 0;     // the main window: its windows' group leader
  TWindowId FPendingFocus = 0;    // to be focused once the server has mapped it
  TEventQueue FPending;
  TWakeEvent FWake;  // the wait's wake-up; its Terminating is set by WakeFromSignal
  uint8_t FButtons = 0;
  uint32_t FLastTime = 0;         // server time of the last input event
  uint64_t FStartMs = 0;
  std::set<std::pair<uint8_t, uint8_t>> FReportedErrors;

  // Keyboard.
  uint8_t FXkbEvent = 0;          // first event code of the XKEYBOARD extension
  TXkbKeyboard FKeyboard;
  bool FKeymapStale = true;       // (re)loaded at the next key event

  // Cursors, from the user's cursor theme (XcbCursors.cpp), else the core cursor font; crNone
  // is a blank one.
  uint32_t FCursorFont = 0;
  std::map<int16_t, xcb_cursor_t> FCursors;
  xcb_cursor_context_t* FCursorContext = nullptr;
  bool FCursorContextTried = false;

  // The desktop.
  struct TDesktopAtoms {
    xcb_atom_t NetSupportingWmCheck = 0, NetActiveWindow = 0, NetWmState = 0, StateModal = 0,
               StateSkipTaskbar = 0, StateSkipPager = 0, MotifWmHints = 0, XSettingsSelection = 0,
               XSettingsSettings = 0;
  } FDesk;
  int FRandr = -1;                // RandR 1.5 monitors: -1 not asked yet, 0 absent, 1 present
  bool FKeyboardGrabbed = false;
  TDesktopTimes FTimes;           // from the XSETTINGS

  // Atoms.
  xcb_atom_t FWmProtocols = 0, FWmDeleteWindow = 0, FNetWmPing = 0, FNetWmName = 0, FNetWmPid = 0;
  xcb_atom_t FNetWmIcon = 0;
  xcb_atom_t FNetWmWindowType = 0, FTypeNormal = 0, FTypeDialog = 0, FTypePopup = 0;
  xcb_atom_t FClipboard = 0, FSelProperty = 0, FTimeProperty = 0;
  TClipAtoms FClipAtoms;

  xcb_window_t FClipWindow = 0;   // owns the clipboard and receives conversions
  TOwnedSelection FClip, FPrimary;
  std::vector<TIncrOut> FIncrOut;
};

}  // namespace zc
