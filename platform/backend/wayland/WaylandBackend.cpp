// The connection: the compositor's globals and outputs, the wait for events and the wake-up,
// time, sound and the screen. The other concerns have a file each, as in the XCB backend:
// windows (WaylandWindows), presents (WaylandPresent), input (WaylandInput), cursors
// (WaylandCursors), clipboard (WaylandClipboard).
#include "platform/backend/wayland/WaylandBackend.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "platform/backend/DeviceScale.h"
#include "platform/backend/MonotonicClock.h"
#include "platform/backend/OutputLayout.h"
#include "platform/backend/wayland/WaylandListeners.h"
#include "primary-selection-unstable-v1-client.h"

namespace zc {

namespace {

TWaylandBackend* Self(void* Data) { return static_cast<TWaylandBackend*>(Data); }

void OnGlobal(void* Data, wl_registry*, uint32_t Name, const char* Interface, uint32_t Version) {
  Self(Data)->RegistryGlobal(Name, Interface, Version);
}
void OnGlobalRemove(void* Data, wl_registry*, uint32_t Name) { Self(Data)->RegistryGlobalRemove(Name); }

using TOutput = TWaylandBackend::TOutput;
// The output's place in the compositor's layout, in logical pixels.
void OnOutputGeometry(void* Data, wl_output*, int32_t X, int32_t Y, int32_t, int32_t, int32_t, const char*,
                      const char*, int32_t) {
  auto* O = static_cast<TOutput*>(Data);
  O->X = X;
  O->Y = Y;
}
void OnOutputMode(void* Data, wl_output*, uint32_t Flags, int32_t Width, int32_t Height, int32_t) {
  if (!(Flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* O = static_cast<TOutput*>(Data);
  O->Width = Width;
  O->Height = Height;
}
void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void* Data, wl_output*, int32_t Factor) { static_cast<TOutput*>(Data)->Scale = std::max(1, Factor); }

void OnPing(void*, xdg_wm_base* Base, uint32_t Serial) { xdg_wm_base_pong(Base, Serial); }

}  // namespace

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};
// name and description come only with version 4, which is not bound.
const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone, OnOutputScale, nullptr, nullptr};
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// ---------------------------------------------------------------------------------------------
TWaylandBackend::TWaylandBackend() {
  const char* Env = std::getenv("WAYLAND_DISPLAY");
  FDisplayName = Env && *Env ? Env : "wayland-0";
  FDisplay = wl_display_connect(nullptr);
  if (!FDisplay) throw std::runtime_error("cannot open the Wayland display \"" + FDisplayName + "\"");
  auto Fail = [&](const std::string& Why) {
    wl_display_disconnect(FDisplay);
    FDisplay = nullptr;
    throw std::runtime_error(Why);
  };
  FRegistry = wl_display_get_registry(FDisplay);
  wl_registry_add_listener(FRegistry, &kRegistryListener, this);
  // The globals, then what the bound ones tell at once (the outputs' modes and scales).
  if (wl_display_roundtrip(FDisplay) < 0 || wl_display_roundtrip(FDisplay) < 0)
    Fail("lost the connection to the Wayland display \"" + FDisplayName + "\"");
  std::string Missing;
  if (!FCompositor) Missing += " wl_compositor";
  if (!FShm) Missing += " wl_shm";
  if (!FWmBase) Missing += " xdg_wm_base";
  if (!Missing.empty())
    Fail("the Wayland display \"" + FDisplayName + "\" lacks what windows need:" + Missing);
  int32_t OutputScale = 1;
  for (const auto& O : FOutputs) OutputScale = std::max(OutputScale, O->Scale);
  FScale = ChooseDeviceScale(OutputScale);
  // Buffers at the output's scale when the drawing scale is a multiple of it (the usual case:
  // the same); else at a common divisor, so that every buffer's size divides by its scale and
  // the compositor scales the rest.
  FBufferScale = std::gcd(FScale, OutputScale);
  // Where the compositor draws no frames, toplevels get ours.
  if (!FDecorations) OpenFrames();
  if (!FWake.Open()) Fail(std::string("cannot create the wake-up event: ") + std::strerror(errno));
  FStartMs = MonotonicMs();
}

TWaylandBackend::~TWaylandBackend() {
  if (FDisplay) {
    for (auto& [Id, W] : FWindows) {
      UnmapWindow(Id, W);
      ReleaseBuffers(W);
      DetachScaling(W);
      wl_surface_destroy(W.Surface);
    }
    CloseFrames();
    for (auto& [Offer, Types] : FOfferTypes) wl_data_offer_destroy(Offer);
    if (FSource) wl_data_source_destroy(FSource);
    for (auto& [Offer, Types] : FPrimaryOfferTypes) zwp_primary_selection_offer_v1_destroy(Offer);
    if (FPrimarySource) zwp_primary_selection_source_v1_destroy(FPrimarySource);
    if (FPrimaryDevice) zwp_primary_selection_device_v1_destroy(FPrimaryDevice);
    if (FPrimaryManager) zwp_primary_selection_device_manager_v1_destroy(FPrimaryManager);
    if (FDataDevice) wl_data_device_destroy(FDataDevice);
    if (FDataManager) wl_data_device_manager_destroy(FDataManager);
    if (FCursorSurface) wl_surface_destroy(FCursorSurface);
    if (FCursorTheme) wl_cursor_theme_destroy(FCursorTheme);
    if (FPointer) wl_pointer_destroy(FPointer);
    if (FKeyboardDevice) wl_keyboard_destroy(FKeyboardDevice);
    if (FSeat) wl_seat_destroy(FSeat);
    for (const auto& O : FOutputs) wl_output_destroy(O->Output);
    ReleaseScaleGlobals();
    if (FDecorations) zxdg_decoration_manager_v1_destroy(FDecorations);
    if (FWmBase) xdg_wm_base_destroy(FWmBase);
    if (FShm) wl_shm_destroy(FShm);
    if (FCompositor) wl_compositor_destroy(FCompositor);
    wl_registry_destroy(FRegistry);
    wl_display_flush(FDisplay);
    wl_display_disconnect(FDisplay);
  }
}

void TWaylandBackend::RegistryGlobal(uint32_t Name, const char* Interface, uint32_t Version) {
  auto Bind = [&](const wl_interface* I, uint32_t Max) {
    return wl_registry_bind(FRegistry, Name, I, std::min(Version, Max));
  };
  const std::string_view N(Interface);
  if (N == wl_compositor_interface.name && !FCompositor) {
    FCompositor = static_cast<wl_compositor*>(Bind(&wl_compositor_interface, 4));  // 4: damage in buffer pixels
  } else if (N == wl_shm_interface.name && !FShm) {
    FShm = static_cast<wl_shm*>(Bind(&wl_shm_interface, 1));
  } else if (N == xdg_wm_base_interface.name && !FWmBase) {
    FWmBase = static_cast<xdg_wm_base*>(Bind(&xdg_wm_base_interface, 2));
    xdg_wm_base_add_listener(FWmBase, &kWmBaseListener, this);
  } else if (N == zxdg_decoration_manager_v1_interface.name && !FDecorations) {
    FDecorations = static_cast<zxdg_decoration_manager_v1*>(Bind(&zxdg_decoration_manager_v1_interface, 1));
  } else if (N == wl_seat_interface.name && !FSeat) {
    FSeat = static_cast<wl_seat*>(Bind(&wl_seat_interface, 5));  // 4: the keyboard's repeat rate
    wl_seat_add_listener(FSeat, &kSeatListener, this);
    BindPrimaryDevice();
    if (FDataManager && !FDataDevice) {
      FDataDevice = wl_data_device_manager_get_data_device(FDataManager, FSeat);
      wl_data_device_add_listener(FDataDevice, &kDataDeviceListener, this);
    }
  } else if (N == wl_data_device_manager_interface.name && !FDataManager) {
    FDataManager = static_cast<wl_data_device_manager*>(Bind(&wl_data_device_manager_interface, 3));
    if (FSeat && !FDataDevice) {
      FDataDevice = wl_data_device_manager_get_data_device(FDataManager, FSeat);
      wl_data_device_add_listener(FDataDevice, &kDataDeviceListener, this);
    }
  } else if (N == zwp_primary_selection_device_manager_v1_interface.name && !FPrimaryManager) {
    FPrimaryManager = static_cast<zwp_primary_selection_device_manager_v1*>(
        Bind(&zwp_primary_selection_device_manager_v1_interface, 1));
    BindPrimaryDevice();
  } else if (BindScaleGlobal(Name, N)) {
  } else if (N == wl_output_interface.name) {
    auto O = std::make_unique<TOutput>();
    O->Backend = this;
    O->Name = Name;
    O->Output = static_cast<wl_output*>(Bind(&wl_output_interface, 2));  // 2: the scale
    wl_output_add_listener(O->Output, &kOutputListener, O.get());
    FOutputs.push_back(std::move(O));
  }
}

void TWaylandBackend::RegistryGlobalRemove(uint32_t Name) {
  for (auto It = FOutputs.begin(); It != FOutputs.end(); ++It)
    if ((*It)->Name == Name) {
      wl_output_destroy((*It)->Output);
      FOutputs.erase(It);
      return;
    }
}

// ---------------------------------------------------------------------------------------------
// Waiting.

void TWaylandBackend::CheckConnection() {
  const int Error = wl_display_get_error(FDisplay);
  if (!Error) return;
  // Nothing can be shown or asked any more: say so and end at once, before any destructor
  // talks to the dead connection.
  const wl_interface* Interface = nullptr;
  uint32_t Id = 0;
  const uint32_t Code = wl_display_get_protocol_error(FDisplay, &Interface, &Id);
  if (Error == EPROTO && Interface)
    std::fprintf(stderr, "%s: the Wayland compositor ended the connection (error %u on %s)\n",
                 program_invocation_short_name, Code, Interface->name);
  else
    std::fprintf(stderr, "%s: lost the connection to the Wayland compositor\n", program_invocation_short_name);
  std::fflush(stderr);
  _exit(1);
}

void TWaylandBackend::Flush() {
  MapPending();
  // A full socket (EAGAIN) is flushed again at the next wait, which also polls for writing.
  wl_display_flush(FDisplay);
}

void TWaylandBackend::DispatchPending() {
  wl_display_dispatch_pending(FDisplay);
  CheckConnection();
  RepeatKeys();
}

bool TWaylandBackend::ReadAndDispatch(int32_t TimeoutMs) {
  while (wl_display_prepare_read(FDisplay) != 0) {
    wl_display_dispatch_pending(FDisplay);
    CheckConnection();
  }
  Flush();
  pollfd Fds[2] = {{wl_display_get_fd(FDisplay), POLLIN, 0}, {FWake.Fd(), POLLIN, 0}};
  const int R = poll(Fds, 2, TimeoutMs);
  if (R > 0 && (Fds[0].revents & (POLLIN | POLLERR | POLLHUP)))
    wl_display_read_events(FDisplay);
  else
    wl_display_cancel_read(FDisplay);
  if (R > 0 && (Fds[1].revents & POLLIN)) {
    FWake.Drain();
    TBackendEvent E;
    E.Type = TBackendEventType::etWake;
    Push(E);
  }
  DispatchPending();
  return R > 0;
}

bool TWaylandBackend::PollEvent(TBackendEvent& E) {
  if (FPending.Pop(E)) return true;
  ReadAndDispatch(0);
  return FPending.Pop(E);
}

bool TWaylandBackend::WaitEvent(TBackendEvent& E, int32_t TimeoutMs) {
  if (PollEvent(E)) return true;
  // Blocks in poll() on the connection and the wake-up eventfd, waking early only for a key
  // that repeats: an idle program uses no CPU.
  const uint64_t Deadline = TickCount() + uint64_t(std::max(TimeoutMs, 0));
  for (;;) {
    const uint64_t Now = TickCount();
    int32_t Wait = -1;
    if (TimeoutMs >= 0) {
      if (Now >= Deadline) return false;
      Wait = int32_t(Deadline - Now);
    }
    const int32_t Repeat = FKeyboard.RepeatTimeout(Now);
    if (Repeat >= 0 && (Wait < 0 || Repeat < Wait)) Wait = Repeat;
    ReadAndDispatch(Wait);
    if (FPending.Pop(E)) return true;
  }
}

void TWaylandBackend::Wake() {
  FWake.Wake();
}

void TWaylandBackend::WakeFromSignal(int) noexcept {
  // async-signal-safe: the wait returns a Wake event.
  FWake.WakeForSignal();
}

// ---------------------------------------------------------------------------------------------
// Time, sound, screen.

uint64_t TWaylandBackend::TickCount() { return MonotonicMs() - FStartMs; }

void TWaylandBackend::Sleep(uint32_t Ms) {
  Flush();  // what was drawn before the sleep is on screen during it
  timespec T{time_t(Ms / 1000), long(Ms % 1000) * 1000000L};
  while (nanosleep(&T, &T) != 0 && errno == EINTR) {
  }
}

// Wayland's core protocols have no bell, and this compositor generation offers no bell protocol:
// the beep is silent (the core still counts it).
void TWaylandBackend::Beep(uint32_t) {}

TRect TWaylandBackend::ScreenBounds() { return Monitors().front().Bounds; }

std::vector<TMonitorInfo> TWaylandBackend::Monitors() {
  // The outputs as the event loop keeps them, while they come and go.
  std::vector<TOutputLayout> Layout;
  for (const auto& O : FOutputs) Layout.push_back({O->X, O->Y, O->Width, O->Height, O->Scale});
  return MonitorsOfOutputs(Layout, FBufferScale);
}

}  // namespace zc
