// The native Wayland backend: one surface per visible form. The main form is an xdg_toplevel
// (title, app id, fixed size, close) in the compositor's frame, or in one libdecor draws where
// the compositor draws none (WaylandFrames), a form with an owner a toplevel over its owner's (the
// message box's modal dialog), a borderless form an xdg_popup of its owner, placed by an
// xdg_positioner at the position the form computed relative to the owner, with the compositor's
// slide constraints standing in for the screen clamp; a menu's popup grabs the input so that a
// press elsewhere dismisses it. Presents go through double-buffered wl_shm buffers with damage
// of the changed rectangles; keys through the shared xkbcommon keyboard with the compositor's
// keymap and client-side repeat; cursors from the theme; the clipboard through wl_data_device,
// the primary selection through its protocol where the compositor offers it.
//
// Wayland has no global coordinates. A toplevel's screen position is the one its form asked
// for, which the core uses only to place the popups relative to it; a popup reports the place
// the compositor gave it. Device scale: the outputs' integer scale, unless the environment
// overrides it (DeviceScale.h), said to the compositor by wl_surface.set_buffer_scale, or where it
// offers fractional scales by a viewport of the logical size (WaylandScale); surfaces and the
// pointer are measured in the compositor's logical units, which this backend turns into device
// pixels.
// Only the GUI thread is used; it waits in poll() on the connection and a wake-up eventfd.
// It lives in the Wayland module (WaylandModule.h): the constructor throws inside the module when
// no compositor answers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/EventQueue.h"
#include "platform/backend/SurfaceScale.h"
#include "platform/backend/WakeEvent.h"
#include "platform/backend/sdl/SdlModule.h"
#include "platform/backend/xkb/XkbKeyboard.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct wl_surface;
struct wl_buffer;
struct wl_callback;
struct wl_data_device_manager;
struct wl_data_device;
struct wl_data_offer;
struct wl_data_source;
struct wl_cursor_theme;
struct zwp_primary_selection_device_manager_v1;
struct zwp_primary_selection_device_v1;
struct zwp_primary_selection_offer_v1;
struct zwp_primary_selection_source_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_popup;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;

namespace zc {

class TWaylandBackend : public IModuleBackend {
 public:
  // Connects to $WAYLAND_DISPLAY. Throws std::runtime_error with a one-line reason when no
  // compositor answers or it lacks what this backend needs (wl_compositor, wl_shm, xdg_wm_base).
  TWaylandBackend();
  ~TWaylandBackend() override;
  TWaylandBackend(const TWaylandBackend&) = delete;
  TWaylandBackend& operator=(const TWaylandBackend&) = delete;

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
  void SetPopupAnchor(TWindowId W, const TRect& Anchor, bool Flip) override;

  bool PollEvent(TBackendEvent& E) override;
  bool WaitEvent(TBackendEvent& E, int32_t TimeoutMs) override;
  void Wake() override;
  void WakeFromSignal(int Signal) noexcept override;

  uint64_t TickCount() override;
  void Sleep(uint32_t Ms) override;
  void Beep(uint32_t Type) override;

  TRect ScreenBounds() override;
  std::vector<TMonitorInfo> Monitors() override;
  int32_t DeviceScale() override { return FScale; }
  std::optional<std::string> ClipboardText() override;
  void SetClipboardText(const std::string& Text) override;
  std::optional<std::string> PrimaryText() override;
  void SetPrimaryText(const std::string& Text) override;
  const char* LastError() const override { return ""; }  // a window is always made

  // What the compositor's listeners (C callbacks) hand on; not for other callers.
  struct TOutput {
    TWaylandBackend* Backend;
    wl_output* Output;
    uint32_t Name;
    int32_t Scale = 1, Width = 0, Height = 0;
    int32_t X = 0, Y = 0;         // place in the compositor's layout, logical pixels
  };
  void RegistryGlobal(uint32_t Name, const char* Interface, uint32_t Version);
  void RegistryGlobalRemove(uint32_t Name);
  void Configured(wl_surface* S);
  void PopupConfigured(wl_surface* S, int32_t X, int32_t Y);
  void PopupDone(wl_surface* S);
  void ToplevelClose(wl_surface* S);
  void FrameConfigured(wl_surface* S, libdecor_frame* Frame, libdecor_configuration* Configuration);
  void DismissMenus();
  void FrameWanted(wl_surface* S);
  void BufferReleased(wl_buffer* B);
  void SeatCapabilities(uint32_t Caps);
  void PointerEnter(uint32_t Serial, wl_surface* S, int32_t X, int32_t Y);
  void PointerLeave(wl_surface* S);
  void PointerMotion(int32_t X, int32_t Y);
  void PointerButton(uint32_t Serial, uint32_t Button, bool Down);
  void KeyboardKeymap(uint32_t Format, int Fd, uint32_t Size);
  void KeyboardEnter(uint32_t Serial, wl_surface* S);
  void KeyboardLeave(wl_surface* S);
  void KeyboardKey(uint32_t Serial, uint32_t Key, bool Down);
  void KeyboardModifiers(uint32_t Depressed, uint32_t Latched, uint32_t Locked, uint32_t Group);
  void KeyboardRepeatInfo(int32_t Rate, int32_t Delay);
  void DataOffer(wl_data_offer* Offer);
  void OfferType(wl_data_offer* Offer, const char* Mime);
  void Selection(wl_data_offer* Offer);
  void SourceSend(wl_data_source* Source, const char* Mime, int Fd);
  void SourceCancelled(wl_data_source* Source);
  void PrimaryOffer(zwp_primary_selection_offer_v1* Offer);
  void PrimaryOfferType(zwp_primary_selection_offer_v1* Offer, const char* Mime);
  void PrimarySelection(zwp_primary_selection_offer_v1* Offer);
  void PrimarySourceSend(zwp_primary_selection_source_v1* Source, const char* Mime, int Fd);
  void PrimarySourceCancelled(zwp_primary_selection_source_v1* Source);
  // The primary selection's device, once both its manager and the seat are known.
  void BindPrimaryDevice();
  void PreferredScale(wl_surface* S, uint32_t Numerator);

 private:
  struct TBuffer {
    wl_buffer* Buffer = nullptr;
    uint32_t* Pixels = nullptr;   // Width x Height, 0x00RRGGBB (XRGB8888)
    size_t Bytes = 0;
    int32_t Width = 0, Height = 0;
    bool Busy = false;            // attached and not yet released by the compositor
    TRect Dirty;                  // what changed in the back buffer since this one was filled
  };
  struct TWindow {
    TWindowParams Params;         // as last set
    TPoint Pos;                   // screen position of the client area, as ClientOrigin reports it
    wl_surface* Surface = nullptr;
    xdg_surface* XdgSurface = nullptr;
    xdg_toplevel* Toplevel = nullptr;
    xdg_popup* Popup = nullptr;
    zxdg_toplevel_decoration_v1* Decoration = nullptr;
    libdecor_frame* Frame = nullptr;  // a frame we draw, owning XdgSurface and Toplevel
    TWindowId Parent = 0;         // the window a popup or dialog belongs to while shown
    TRect Anchor;                 // screen rectangle a popup opens under (empty: at its position)
    bool Flip = false;            // it may open above Anchor where there is no room below
    bool Visible = false;         // what the core asked for
    bool Mapping = false;         // shown, its role not yet given (it waits for its owner)
    bool Configured = false;      // the compositor has configured the role: buffers may go
    bool Stale = true;            // the next present copies all
    int32_t BufferScale = 1;      // device pixels per logical pixel of the surface
    // Where the compositor offers fractional scales: the surface's viewport, set to its logical
    // size, and the whole scale its preferred one is drawn at (0 until told).
    wp_fractional_scale_v1* FractionalScale = nullptr;
    wp_viewport* Viewport = nullptr;
    TSurfaceSize ViewportSize;
    int32_t PreferredScale = 0;
    std::vector<TBuffer> Buffers;
    TCursor Cursor = crDefault;
  };

  TWindow* Find(TWindowId W);
  TWindow* FindSurface(const wl_surface* S, TWindowId* Id = nullptr);
  // Gives a shown window its role (toplevel or popup) once its owner is known; MapPending does
  // it for every window still waiting, at the latest before the loop waits.
  void MapWindow(TWindowId Id, TWindow& W);
  void MapPending();
  void UnmapWindow(TWindowId Id, TWindow& W);
  TWindowId PopupParent(TWindowId Id, const TWindow& W);
  wl_surface* ToplevelSurfaceOf(TWindowId Id);
  // Makes W's toplevel a dialog over the toplevel OwnerId belongs to.
  void SetToplevelParent(TWindowId Id, TWindow& W, TWindowId OwnerId);
  void ReleaseBuffers(TWindow& W);
  TBuffer* FreeBuffer(TWindow& W, int32_t Width, int32_t Height);
  void ApplyCursor();
  int32_t CursorScale(const TWindow& W) const;

  // Scale (WaylandScale): the fractional scale and viewport of each surface where offered, else
  // the integer buffer scale.
  bool BindScaleGlobal(uint32_t Name, std::string_view Interface);
  void ReleaseScaleGlobals();
  void AttachScaling(TWindow& W);
  void DetachScaling(TWindow& W);
  TSurfaceSize LogicalSize(const TWindow& W, int32_t Width, int32_t Height) const;
  void SetSurfaceScale(TWindow& W);
  void FitViewport(TWindow& W, int32_t Width, int32_t Height);

  static std::string AppId();

  // Toplevels framed through libdecor where the compositor draws no frame (WaylandFrames).
  void OpenFrames();
  void CloseFrames();
  void MapFramed(TWindow& W, int32_t Width, int32_t Height);
  void UnmapFramed(TWindow& W);
  void SetFrameSize(TWindow& W, int32_t Width, int32_t Height);
  void SetFrameParent(TWindow& W, TWindow& Owner);
  void SetFrameTitle(TWindow& W);
  static TPoint ContentOffset(const TWindow& W);
  TWindowId FramedWindowForKeys();

  // Events.
  void Push(TBackendEvent E) { FPending.Push(E, TickCount()); }
  void Flush();
  void DispatchPending();
  bool ReadAndDispatch(int32_t TimeoutMs);   // false when the time ran out
  void CheckConnection();
  void RepeatKeys();


  wl_display* FDisplay = nullptr;
  std::string FDisplayName;
  wl_registry* FRegistry = nullptr;
  wl_compositor* FCompositor = nullptr;
  wl_shm* FShm = nullptr;
  xdg_wm_base* FWmBase = nullptr;
  zxdg_decoration_manager_v1* FDecorations = nullptr;
  libdecor* FDecor = nullptr;     // where the compositor draws no frames (FrameWanted)
  wp_viewporter* FViewporter = nullptr;
  wp_fractional_scale_manager_v1* FFractionalScales = nullptr;
  wl_seat* FSeat = nullptr;
  wl_pointer* FPointer = nullptr;
  wl_keyboard* FKeyboardDevice = nullptr;
  wl_data_device_manager* FDataManager = nullptr;
  wl_data_device* FDataDevice = nullptr;
  std::vector<std::unique_ptr<TOutput>> FOutputs;
  int32_t FBufferScale = 1;       // the outputs' scale: the buffers' scale on the compositor
  int32_t FScale = 1;             // device pixels per logical pixel

  std::map<TWindowId, TWindow> FWindows;
  TWindowId FNextId = 1;
  TEventQueue FPending;
  TWakeEvent FWake;  // the wait's wake-up; its Terminating is set by WakeFromSignal
  uint64_t FStartMs = 0;

  // Input state. The compositor's keymap comes at start-up; it is compiled (some milliseconds)
  // at the first key or modifier that needs it, as the X11 backend loads its keymap.
  void EnsureKeymap();
  TXkbKeyboard FKeyboard;
  std::string FKeymapText;
  bool FKeymapPending = false;
  uint32_t FMods[4] = {};         // depressed, latched, locked modifiers and the layout group
  TWindowId FPointerWindow = 0, FKeyboardWindow = 0;
  TWindowId FLastKeyboardWindow = 0;  // the one that had the keyboard before it went elsewhere
  uint32_t FPointerSerial = 0;    // of the pointer's enter, for the cursor
  uint32_t FInputSerial = 0;      // of the last press or key, for grabs and the clipboard
  int32_t FPointerX = 0, FPointerY = 0;  // device pixels, in FPointerWindow
  uint8_t FButtons = 0;

  // Cursors from the theme, at the scale.
  wl_cursor_theme* FCursorTheme = nullptr;
  int32_t FCursorThemeScale = 0;  // the scale FCursorTheme was loaded at (0: not tried yet)
  wl_surface* FCursorSurface = nullptr;
  TCursor FShownCursor = crDefault;
  bool FCursorShown = false;

  // Clipboard: the current offer and the mime types it has, our own source and text.
  wl_data_offer* FSelectionOffer = nullptr;
  std::map<wl_data_offer*, std::vector<std::string>> FOfferTypes;
  wl_data_source* FSource = nullptr;
  std::string FClipText;          // Windows-1252, while FSource is the selection
  // The primary selection, the same way, where the compositor offers it.
  zwp_primary_selection_device_manager_v1* FPrimaryManager = nullptr;
  zwp_primary_selection_device_v1* FPrimaryDevice = nullptr;
  zwp_primary_selection_offer_v1* FPrimaryOffer = nullptr;
  std::map<zwp_primary_selection_offer_v1*, std::vector<std::string>> FPrimaryOfferTypes;
  zwp_primary_selection_source_v1* FPrimarySource = nullptr;
  std::string FPrimaryText;       // Windows-1252, while FPrimarySource is the selection
  // A selection's offer read whole in the best text type of Types, through Receive (which hands
  // the offer the pipe's write end); nullopt when it has no text or the transfer fails.
  template <class TReceive>
  std::optional<std::string> ReceiveText(const std::vector<std::string>& Types, TReceive Receive);
};

}  // namespace zc
