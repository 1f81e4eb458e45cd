// The connection: opening it and what the server offers, the wait for events and the wake-up,
// the wake-up from a termination signal, errors, time and sound. The other concerns of the backend have a file
// each: windows (XcbWindows), presents (XcbPresent), event translation (XcbEvents), keyboard
// (XcbKeyboard), cursors (XcbCursors), clipboard (XcbClipboard).
#include "platform/backend/xcb/XcbBackend.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/shm.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/DeviceScale.h"
#include "platform/backend/MonotonicClock.h"

namespace zc {

namespace {

struct sigaction GOldPipe;
bool GOwnPipe = false;

// Installs Handler for Sig where the signal still has its default action (a caller that set its
// own keeps it); Old receives what to restore.
bool TakeSignal(int Sig, void (*Handler)(int), struct sigaction& Old) {
  if (sigaction(Sig, nullptr, &Old) != 0 || Old.sa_handler != SIG_DFL) return false;
  struct sigaction A {};
  A.sa_handler = Handler;
  sigemptyset(&A.sa_mask);
  A.sa_flags = SA_RESTART;
  return sigaction(Sig, &A, nullptr) == 0;
}

const char* ErrorName(uint8_t Code) {
  static const char* const Names[] = {"", "BadRequest", "BadValue", "BadWindow", "BadPixmap", "BadAtom",
                                      "BadCursor", "BadFont", "BadMatch", "BadDrawable", "BadAccess",
                                      "BadAlloc", "BadColormap", "BadGC", "BadIDChoice", "BadName",
                                      "BadLength", "BadImplementation"};
  return Code < sizeof Names / sizeof Names[0] ? Names[Code] : "an extension's error";
}

const char* VisualClassName(uint8_t C) {
  switch (C) {
    case XCB_VISUAL_CLASS_STATIC_GRAY: return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE: return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR: return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR: return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR: return "TrueColor";
    case XCB_VISUAL_CLASS_DIRECT_COLOR: return "DirectColor";
    default: return "unknown";
  }
}

const xcb_format_t* PixmapFormat(const xcb_setup_t* Setup, uint8_t Depth) {
  for (auto It = xcb_setup_pixmap_formats_iterator(Setup); It.rem; xcb_format_next(&It))
    if (It.data->depth == Depth) return It.data;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TXcbBackend::TXcbBackend() {
  const char* Env = std::getenv("DISPLAY");
  FDisplayName = Env && *Env ? Env : "";
  if (FDisplayName.empty()) throw std::runtime_error("cannot open an X display: DISPLAY is not set");
  // A server that hangs up makes the next write raise SIGPIPE, which would end the program
  // without a word; ignored, the write fails and the lost connection is reported.
  GOwnPipe = TakeSignal(SIGPIPE, SIG_IGN, GOldPipe);
  int ScreenNumber = 0;
  FConn = xcb_connect(nullptr, &ScreenNumber);
  if (xcb_connection_has_error(FConn)) {
    xcb_disconnect(FConn);
    FConn = nullptr;
    throw std::runtime_error("cannot open the X display \"" + FDisplayName + "\"");
  }
  // Everything below is asked for at once and answered in one round trip.
  xcb_prefetch_extension_data(FConn, &xcb_xkb_id);
  xcb_prefetch_extension_data(FConn, &xcb_shm_id);
  xcb_prefetch_maximum_request_length(FConn);
  static const char* const Names[] = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_PID",
      "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "CLIPBOARD", "ZC_SELECTION", "ZC_TIMESTAMP", "TARGETS", "MULTIPLE",
      "TIMESTAMP", "UTF8_STRING", "TEXT", "INCR", "ATOM_PAIR", "_NET_WM_ICON"};
  constexpr size_t N = sizeof Names / sizeof Names[0];
  xcb_intern_atom_cookie_t Cookies[N];
  for (size_t I = 0; I < N; ++I) Cookies[I] = xcb_intern_atom(FConn, 0, uint16_t(std::strlen(Names[I])), Names[I]);

  // A step that fails because the server hung up says so, not what the missing answer suggests.
  auto Fail = [&](std::string Why) {
    if (xcb_connection_has_error(FConn)) Why = "lost the connection to the X display \"" + FDisplayName + "\"";
    xcb_disconnect(FConn);
    FConn = nullptr;
    throw std::runtime_error(Why);
  };
  const xcb_setup_t* Setup = xcb_get_setup(FConn);
  auto ScreenIt = xcb_setup_roots_iterator(Setup);
  for (int I = 0; I < ScreenNumber && ScreenIt.rem; ++I) xcb_screen_next(&ScreenIt);
  if (!ScreenIt.rem) Fail("the X display \"" + FDisplayName + "\" has no screen " + std::to_string(ScreenNumber));
  FScreen = ScreenIt.data;
  // The desktop's resources (Xft.dpi gives the device scale): the root window's RESOURCE_MANAGER
  // text, read with the other answers below. Its length is in 4-byte units; no desktop writes
  // anything near this much.
  const xcb_get_property_cookie_t ResourcesCookie =
      xcb_get_property(FConn, 0, FScreen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 22);

  // The root visual must be true-colour: in a colour-mapped one (8-bit PseudoColor) the
  // framework's colours would need a palette, and a true-colour window on such a screen shows
  // right only while its colormap happens to be installed.
  const xcb_visualtype_t* Root = nullptr;
  for (auto D = xcb_screen_allowed_depths_iterator(FScreen); D.rem && !Root; xcb_depth_next(&D))
    for (auto V = xcb_depth_visuals_iterator(D.data); V.rem; xcb_visualtype_next(&V))
      if (V.data->visual_id == FScreen->root_visual) {
        Root = V.data;
        break;
      }
  FDepth = FScreen->root_depth;
  const xcb_format_t* Format = PixmapFormat(Setup, FDepth);
  if (!Root || !Format || Root->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
      !TXcbPixelFormat::Supported(Format->bits_per_pixel, Root->red_mask, Root->green_mask, Root->blue_mask))
    Fail("cannot draw on the X display \"" + FDisplayName + "\": its screen is " + std::to_string(FDepth) + "-bit " +
         (Root ? VisualClassName(Root->_class) : "of an unknown kind") +
         "; run the X server in true colour at a depth of 15 bits or more");
  FVisual = Root->visual_id;
  FFormat = std::make_unique<TXcbPixelFormat>(Format->bits_per_pixel, Root->red_mask, Root->green_mask,
                                              Root->blue_mask, Setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST,
                                              Format->scanline_pad);
  // One graphics context for every pixmap and window (all of one depth).
  xcb_pixmap_t GcPixmap = xcb_generate_id(FConn);
  xcb_create_pixmap(FConn, FDepth, GcPixmap, FScreen->root, 1, 1);
  FGc = xcb_generate_id(FConn);
  const uint32_t GcValues[] = {0};
  xcb_create_gc(FConn, FGc, GcPixmap, XCB_GC_GRAPHICS_EXPOSURES, GcValues);
  xcb_free_pixmap(FConn, GcPixmap);

  // Shared memory: asked now, read at the first large present.
  if (const xcb_query_extension_reply_t* Shm = xcb_get_extension_data(FConn, &xcb_shm_id); Shm && Shm->present)
    FShmVersion = xcb_shm_query_version(FConn);
  else
    FShm = TShm::Unavailable;
  // The keyboard extension: X then reports the layout group in events' state, and keys held
  // down repeat as presses without releases in between, as on Windows. The keymap itself is
  // loaded at the first key event.
  const xcb_query_extension_reply_t* Xkb = xcb_get_extension_data(FConn, &xcb_xkb_id);
  if (!Xkb || !Xkb->present) Fail("the X display \"" + FDisplayName + "\" has no keyboard extension (XKEYBOARD)");
  FXkbEvent = Xkb->first_event;
  auto UseXkb = xcb_xkb_use_extension(FConn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION);
  xcb_discard_reply(FConn, xcb_xkb_per_client_flags(FConn, XCB_XKB_ID_USE_CORE_KBD,
                                                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
                               .sequence);
  const uint16_t Which = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  xcb_xkb_select_events(FConn, XCB_XKB_ID_USE_CORE_KBD, Which, 0, Which, 0xFF, 0xFF, nullptr);

  for (size_t I = 0; I < N; ++I) {
    xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(FConn, Cookies[I], nullptr);
    xcb_atom_t A = R ? R->atom : 0;
    std::free(R);
    xcb_atom_t* Slots[] = {&FWmProtocols, &FWmDeleteWindow, &FNetWmPing, &FNetWmName, &FNetWmPid,
                           &FNetWmWindowType, &FTypeNormal, &FTypeDialog, &FTypePopup, &FClipboard,
                           &FSelProperty, &FTimeProperty, &FClipAtoms.Targets, &FClipAtoms.Multiple,
                           &FClipAtoms.Timestamp, &FClipAtoms.Utf8String, &FClipAtoms.Text, &FClipAtoms.Incr,
                           &FClipAtoms.AtomPair, &FNetWmIcon};
    *Slots[I] = A;
  }
  FClipAtoms.String = XCB_ATOM_STRING;
  FClipAtoms.Integer = XCB_ATOM_INTEGER;
  FClipAtoms.Atom = XCB_ATOM_ATOM;
  xcb_xkb_use_extension_reply_t* Use = xcb_xkb_use_extension_reply(FConn, UseXkb, nullptr);
  const bool XkbOk = Use && Use->supported;
  std::free(Use);
  if (!XkbOk) Fail("the X display \"" + FDisplayName + "\" has too old a keyboard extension (XKEYBOARD)");
  std::string Resources;
  if (xcb_get_property_reply_t* R = xcb_get_property_reply(FConn, ResourcesCookie, nullptr)) {
    if (R->format == 8 && R->type == XCB_ATOM_STRING)
      Resources.assign(static_cast<const char*>(xcb_get_property_value(R)), size_t(xcb_get_property_value_length(R)));
    std::free(R);
  }
  FResources = Resources;
  const std::optional<double> Dpi = XftDpiFromResources(Resources);
  FScale = ChooseDeviceScale(Dpi ? ScaleFromDpi(*Dpi) : 1);
  if (xcb_connection_has_error(FConn)) Fail("");
  FMaxRequestBytes = uint32_t(std::min<uint64_t>(uint64_t(xcb_get_maximum_request_length(FConn)) * 4, 16u << 20));

  if (!FWake.Open()) Fail(std::string("cannot create the wake-up event: ") + std::strerror(errno));
  FStartMs = MonotonicMs();
  InternDesktopAtoms();
}

TXcbBackend::~TXcbBackend() {
  if (GOwnPipe) sigaction(SIGPIPE, &GOldPipe, nullptr);
  GOwnPipe = false;
  if (FConn) {
    if (FShm == TShm::Unknown) xcb_discard_reply(FConn, FShmVersion.sequence);
    ShmRelease();
    for (auto& [Id, W] : FWindows) {
      if (!W.Gone) xcb_destroy_window(FConn, W.Xid);
      if (W.Pixmap) xcb_free_pixmap(FConn, W.Pixmap);
    }
    FreeCursors();
    if (FClipWindow) xcb_destroy_window(FConn, FClipWindow);
    xcb_flush(FConn);
    xcb_disconnect(FConn);
  }
}

// ---------------------------------------------------------------------------------------------
// The event queue, the connection's health.

void TXcbBackend::Push(TBackendEvent E) { FPending.Push(E, TickCount()); }

bool TXcbBackend::PopPending(TBackendEvent& E) {
  if (!FPending.Pop(E)) return false;
  if (E.Type == TBackendEventType::etDestroyed)
    if (TWindow* W = Find(E.Window); W && W->Gone) W->GoneReported = true;
  return true;
}

void TXcbBackend::CheckConnection() {
  if (!xcb_connection_has_error(FConn)) return;
  // Nothing can be shown or asked any more: say so and end at once, before any destructor
  // talks to the dead connection.
  std::fprintf(stderr, "%s: lost the connection to the X server\n", program_invocation_short_name);
  std::fflush(stderr);
  _exit(1);
}

void TXcbBackend::HandleError(const xcb_generic_error_t* E) {
  // Errors that only mean a window is gone (another client's, as a selection requestor, or
  // one of ours destroyed by another client) or could not take the focus right now change
  // nothing; any other is reported once, in one line, and the program goes on.
  if (E->error_code == XCB_WINDOW || E->error_code == XCB_DRAWABLE) return;
  if (E->error_code == XCB_MATCH && (E->major_code == XCB_SET_INPUT_FOCUS || E->major_code == XCB_CONFIGURE_WINDOW))
    return;
  if (!FReportedErrors.insert({E->error_code, E->major_code}).second) return;
  std::fprintf(stderr, "%s: the X server refused a request (%s, request %u.%u); going on\n",
               program_invocation_short_name, ErrorName(E->error_code), unsigned(E->major_code),
               unsigned(E->minor_code));
}

// ---------------------------------------------------------------------------------------------
// Waiting.

void TXcbBackend::Pump() {
  while (xcb_generic_event_t* Ev = xcb_poll_for_event(FConn)) {
    Dispatch(Ev);
    std::free(Ev);
  }
  CheckConnection();
}

bool TXcbBackend::PollEvent(TBackendEvent& E) {
  if (PopPending(E)) return true;
  Pump();
  return PopPending(E);
}

bool TXcbBackend::WaitReadable(int32_t TimeoutMs) {
  xcb_flush(FConn);
  pollfd Fds[2] = {{xcb_get_file_descriptor(FConn), POLLIN, 0}, {FWake.Fd(), POLLIN, 0}};
  const int R = poll(Fds, 2, TimeoutMs);
  if (R <= 0) return false;
  if (Fds[1].revents & POLLIN) {
    FWake.Drain();
    TBackendEvent E;
    E.Type = TBackendEventType::etWake;
    Push(E);
  }
  return true;
}

bool TXcbBackend::WaitEvent(TBackendEvent& E, int32_t TimeoutMs) {
  if (PollEvent(E)) return true;
  // Blocks in poll() on the X connection and the wake-up eventfd: an idle program uses no CPU.
  const uint64_t Deadline = TickCount() + uint64_t(std::max(TimeoutMs, 0));
  for (;;) {
    int32_t Wait = -1;
    if (TimeoutMs >= 0) {
      const uint64_t Now = TickCount();
      if (Now >= Deadline) return false;
      Wait = int32_t(Deadline - Now);
    }
    WaitReadable(Wait);
    Pump();
    if (PopPending(E)) return true;
  }
}

void TXcbBackend::Wake() {
  FWake.Wake();
}

void TXcbBackend::WakeFromSignal(int) noexcept {
  // async-signal-safe: the wait returns a Wake event.
  FWake.WakeForSignal();
}

xcb_generic_event_t* TXcbBackend::WaitRaw(const std::function<bool(const xcb_generic_event_t*)>& Match,
                                          int32_t TimeoutMs, bool Transfer) {
  const uint64_t Deadline = TickCount() + uint64_t(std::max(TimeoutMs, 0));
  for (;;) {
    while (xcb_generic_event_t* Ev = xcb_poll_for_event(FConn)) {
      if (Match(Ev)) return Ev;
      Dispatch(Ev);
      std::free(Ev);
    }
    CheckConnection();
    const uint64_t Now = TickCount();
    if (Now >= Deadline || (Transfer && FWake.Terminating())) return nullptr;
    WaitReadable(int32_t(Deadline - Now));
  }
}

// ---------------------------------------------------------------------------------------------
// Time, sound, screen.

uint64_t TXcbBackend::TickCount() { return MonotonicMs() - FStartMs; }

void TXcbBackend::Sleep(uint32_t Ms) {
  xcb_flush(FConn);  // what was drawn before the sleep is on screen during it
  timespec T{time_t(Ms / 1000), long(Ms % 1000) * 1000000L};
  while (nanosleep(&T, &T) != 0 && errno == EINTR) {
  }
}

void TXcbBackend::Beep(uint32_t) {
  xcb_bell(FConn, 0);
  xcb_flush(FConn);
}

void TXcbBackend::FitDeviceScale(int32_t Width, int32_t Height) {
  if (ScaleOverridden() || std::any_of(FWindows.begin(), FWindows.end(), [](const auto& W) { return W.second.Visible; }))
    return;
  const TRect S = ScreenBounds();  // the primary monitor, where the main form opens
  FScale = FittingScale(FScale, Width, Height, S.Width(), S.Height());
}

TRect TXcbBackend::ScreenBounds() { return Monitors().front().Bounds; }

}  // namespace zc
