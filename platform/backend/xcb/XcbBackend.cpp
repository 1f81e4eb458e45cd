#include "platform/backend/xcb/XcbBackend.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/shm.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/CharSets.h"
#include "platform/backend/DeviceScale.h"
#include "platform/backend/xcb/XcbKeys.h"

namespace {

// Selection waits: how long a peer may take to answer one step of a transfer.
constexpr int32_t kSelectionWaitMs = 2000;
// Presents of at least this many bytes go through shared memory, where it pays (a 1024 x 768
// frame in about half the time). A frame of the demo's forms (90-160 KiB) gains some 20 us, less
// than the segment costs: memory, and a round trip to attach it before the first frame.
constexpr size_t kShmMinBytes = 512 * 1024;
// Outgoing transfers in pieces that no peer has asked to go on with are dropped after this.
constexpr uint64_t kIncrIdleMs = 10000;

uint64_t MonotonicMs() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return uint64_t(T.tv_sec) * 1000 + uint64_t(T.tv_nsec) / 1000000;
}

// SIGINT/SIGTERM become a close request of the first window, as SDL turns them into its quit
// event. The handler only sets a flag and wakes the wait.
volatile sig_atomic_t GQuitSignal = 0;
int GSignalWakeFd = -1;
struct sigaction GOldInt, GOldTerm, GOldPipe;
bool GOwnInt = false, GOwnTerm = false, GOwnPipe = false;

void OnQuitSignal(int) {
  GQuitSignal = 1;
  if (GSignalWakeFd >= 0) {
    const uint64_t One = 1;
    ssize_t R = write(GSignalWakeFd, &One, sizeof One);
    (void)R;
  }
}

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

// Flags of a window's size hints (WM_SIZE_HINTS, 18 CARD32s).
enum : uint32_t { kUSPosition = 1, kUSSize = 2, kPPosition = 4, kPSize = 8, kPMinSize = 16, kPMaxSize = 32,
                  kPWinGravity = 512 };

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
      "TIMESTAMP", "UTF8_STRING", "TEXT", "INCR", "ATOM_PAIR"};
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
                           &FClipAtoms.AtomPair};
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

  FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (FWakeFd < 0) Fail(std::string("cannot create the wake-up event: ") + std::strerror(errno));
  GSignalWakeFd = FWakeFd;
  GOwnInt = TakeSignal(SIGINT, OnQuitSignal, GOldInt);
  GOwnTerm = TakeSignal(SIGTERM, OnQuitSignal, GOldTerm);
  FStartMs = MonotonicMs();
  InternDesktopAtoms();
}

TXcbBackend::~TXcbBackend() {
  if (GOwnInt) sigaction(SIGINT, &GOldInt, nullptr);
  if (GOwnTerm) sigaction(SIGTERM, &GOldTerm, nullptr);
  if (GOwnPipe) sigaction(SIGPIPE, &GOldPipe, nullptr);
  GOwnInt = GOwnTerm = GOwnPipe = false;
  GSignalWakeFd = -1;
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
  if (FCompose) xkb_compose_state_unref(FCompose);
  if (FComposeTable) xkb_compose_table_unref(FComposeTable);
  if (FKeyState) xkb_state_unref(FKeyState);
  if (FKeymap) xkb_keymap_unref(FKeymap);
  if (FXkbContext) xkb_context_unref(FXkbContext);
  if (FWakeFd >= 0) close(FWakeFd);
}

// ---------------------------------------------------------------------------------------------
// Windows.

TXcbBackend::TWindow* TXcbBackend::Find(TWindowId W) {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? nullptr : &It->second;
}

TXcbBackend::TWindow* TXcbBackend::FindX(xcb_window_t X, TWindowId* Id) {
  for (auto& [K, W] : FWindows)
    if (W.Xid == X && !W.Gone) {
      if (Id) *Id = K;
      return &W;
    }
  return nullptr;
}

void TXcbBackend::BuildXWindow(TWindow& W) {
  const TWindowParams& P = W.Params;
  W.Xid = xcb_generate_id(FConn);
  W.Parent = FScreen->root;
  xcb_create_window_value_list_t V{};
  const uint32_t Mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_OVERRIDE_REDIRECT |
                  XCB_CW_EVENT_MASK | XCB_CW_CURSOR;
  V.background_pixmap = XCB_BACK_PIXMAP_NONE;  // the picture comes from the pixmap, never a flash of colour
  V.border_pixel = 0;
  V.bit_gravity = XCB_GRAVITY_NORTH_WEST;
  // Menus sit exactly where placed, above everything: no window manager moves, frames or
  // stacks them. Every other window is managed (XcbDesktop.cpp says as what).
  V.override_redirect = P.Role == TWindowRole::PopupMenu ? 1 : 0;
  V.event_mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
                 XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                 XCB_EVENT_MASK_FOCUS_CHANGE;
  V.cursor = CursorFor(W.Cursor);
  const int32_t CW = std::max(1, P.ClientWidth), CH = std::max(1, P.ClientHeight);
  xcb_create_window_aux(FConn, FDepth, W.Xid, FScreen->root, int16_t(W.Pos.X), int16_t(W.Pos.Y), uint16_t(CW),
                        uint16_t(CH), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, FVisual, Mask, &V);
  W.ConfWidth = CW;
  W.ConfHeight = CH;
  if (!W.Pixmap || W.PixWidth != CW || W.PixHeight != CH) {
    if (W.Pixmap) xcb_free_pixmap(FConn, W.Pixmap);
    W.Pixmap = xcb_generate_id(FConn);
    xcb_create_pixmap(FConn, FDepth, W.Pixmap, FScreen->root, uint16_t(CW), uint16_t(CH));
    W.PixWidth = CW;
    W.PixHeight = CH;
    W.Stale = true;
  }

  const xcb_atom_t Protocols[] = {FWmDeleteWindow, FNetWmPing};
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, FWmProtocols, XCB_ATOM_ATOM, 32, 2, Protocols);
  const std::string Latin1 = Cp1252ToLatin1(P.Title), Utf8 = Cp1252ToUtf8(P.Title);
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      uint32_t(Latin1.size()), Latin1.data());
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, FNetWmName, FClipAtoms.Utf8String, 8,
                      uint32_t(Utf8.size()), Utf8.data());
  // WM_CLASS: instance and class name, each NUL-terminated.
  std::string Instance = program_invocation_short_name ? program_invocation_short_name : "zelcalc";
  std::string Class = Instance;
  if (!Class.empty()) Class[0] = char(std::toupper(static_cast<unsigned char>(Class[0])));
  const std::string WmClass = Instance + '\0' + Class + '\0';
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      uint32_t(WmClass.size()), WmClass.data());
  const uint32_t Pid = uint32_t(getpid());
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, FNetWmPid, XCB_ATOM_CARDINAL, 32, 1, &Pid);
  SetDesktopProperties(W);
  SetSizeHints(W);
  if (TWindow* Owner = Find(P.Owner); Owner && !Owner->Gone)
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &Owner->Xid);
}

void TXcbBackend::SetSizeHints(const TWindow& W) {
  // Placed where the form says, with the client area where the framework computed it (static
  // gravity: a window manager puts its frame around the client instead of moving it), and of a
  // fixed size (forms change their size themselves) unless the form is sizeable: then the user
  // may make it larger than its least size.
  const uint32_t CW = uint32_t(std::max(1, W.Params.ClientWidth)), CH = uint32_t(std::max(1, W.Params.ClientHeight));
  const bool Sizeable = W.Params.MinClientWidth > 0 && W.Params.MinClientHeight > 0;
  uint32_t H[18] = {};
  H[0] = kUSPosition | kPPosition | kUSSize | kPSize | kPMinSize | kPWinGravity | (Sizeable ? 0u : uint32_t(kPMaxSize));
  H[1] = uint32_t(W.Pos.X);
  H[2] = uint32_t(W.Pos.Y);
  H[3] = CW;
  H[4] = CH;
  H[5] = Sizeable ? uint32_t(std::min(W.Params.MinClientWidth, int32_t(CW))) : CW;
  H[6] = Sizeable ? uint32_t(std::min(W.Params.MinClientHeight, int32_t(CH))) : CH;
  H[7] = CW;
  H[8] = CH;
  H[17] = XCB_GRAVITY_STATIC;
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, H);
}

TPoint TXcbBackend::ClientPosFor(bool Borderless, int32_t Left, int32_t Top) const {
  // A framed form's client area sits inside the frame and caption the framework counts in its
  // outer size (a window manager draws its own frame around it), both drawn at the scale.
  if (Borderless) return {Left, Top};
  return {Left + kFrameWidth * FScale, Top + (kFrameWidth + kCaptionHeight) * FScale};
}

TWindowId TXcbBackend::CreateWindow(const TWindowParams& Params) {
  const TWindowId Id = FNextId++;
  TWindow& W = FWindows[Id];
  W.Params = Params;
  W.Pos = ClientPosFor(Params.Borderless, Params.Left, Params.Top);
  BuildXWindow(W);
  if (!FFirstWindow) FFirstWindow = Id;
  return Id;
}

void TXcbBackend::Recreate(TWindow& W) {
  W.Gone = false;
  W.GoneReported = false;
  W.Mapped = false;
  BuildXWindow(W);
  W.Stale = true;
  if (W.Visible) xcb_map_window(FConn, W.Xid);
}

void TXcbBackend::DestroyWindow(TWindowId W) {
  auto It = FWindows.find(W);
  if (It == FWindows.end()) return;
  if (!It->second.Gone) xcb_destroy_window(FConn, It->second.Xid);
  if (It->second.Pixmap) xcb_free_pixmap(FConn, It->second.Pixmap);
  FWindows.erase(It);
  if (FPendingFocus == W) FPendingFocus = 0;
  if (FFirstWindow == W) FFirstWindow = FWindows.empty() ? 0 : FWindows.begin()->first;
  xcb_flush(FConn);
  // Events already queued for it are dropped by the core, which no longer knows the window.
}

void TXcbBackend::ShowWindow(TWindowId Id, bool Visible) {
  TWindow* W = Find(Id);
  if (!W || W->Visible == Visible) return;
  W->Visible = Visible;
  if (W->Gone) {
    if (Visible) Recreate(*W);
  } else if (Visible) {
    const uint32_t Above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(FConn, W->Xid, XCB_CONFIG_WINDOW_STACK_MODE, Above);
    xcb_map_window(FConn, W->Xid);
  } else {
    xcb_unmap_window(FConn, W->Xid);
    if (W->Params.Role == TWindowRole::PopupMenu) ReleaseKeyboard();
    else {
      // Withdrawing a managed window: the window manager also hears of it through the root.
      xcb_unmap_notify_event_t U{};
      U.response_type = XCB_UNMAP_NOTIFY;
      U.event = FScreen->root;
      U.window = W->Xid;
      xcb_send_event(FConn, 0, FScreen->root,
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&U));
    }
    if (FPendingFocus == Id) FPendingFocus = 0;
  }
  xcb_flush(FConn);
}

void TXcbBackend::SetWindowBounds(TWindowId Id, int32_t Left, int32_t Top, int32_t ClientWidth, int32_t ClientHeight) {
  TWindow* W = Find(Id);
  if (!W) return;
  ClientWidth = std::max(1, ClientWidth);
  ClientHeight = std::max(1, ClientHeight);
  const TPoint Pos = ClientPosFor(W->Params.Borderless, Left, Top);
  const bool Move = Pos.X != W->Pos.X || Pos.Y != W->Pos.Y;
  const bool Size = ClientWidth != std::max(1, W->Params.ClientWidth) || ClientHeight != std::max(1, W->Params.ClientHeight);
  W->Params.Left = Left;
  W->Params.Top = Top;
  W->Params.ClientWidth = ClientWidth;
  W->Params.ClientHeight = ClientHeight;
  W->Pos = Pos;
  if (!Move && !Size) return;
  if (Size) {
    // A new picture of the new size, holding what fits of the old until the next present.
    xcb_pixmap_t New = xcb_generate_id(FConn);
    xcb_create_pixmap(FConn, FDepth, New, FScreen->root, uint16_t(ClientWidth), uint16_t(ClientHeight));
    if (W->Pixmap) {
      xcb_copy_area(FConn, W->Pixmap, New, FGc, 0, 0, 0, 0, uint16_t(std::min(W->PixWidth, ClientWidth)),
                    uint16_t(std::min(W->PixHeight, ClientHeight)));
      xcb_free_pixmap(FConn, W->Pixmap);
    }
    W->Pixmap = New;
    W->PixWidth = ClientWidth;
    W->PixHeight = ClientHeight;
    W->Stale = true;
  }
  if (W->Gone) return;
  if (Size) SetSizeHints(*W);  // before the configure, or a window manager would refuse the size
  xcb_configure_window_value_list_t V{};
  uint16_t Mask = 0;
  if (Move) {
    Mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    V.x = Pos.X;
    V.y = Pos.Y;
  }
  if (Size) {
    Mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    V.width = uint32_t(ClientWidth);
    V.height = uint32_t(ClientHeight);
  }
  xcb_configure_window_aux(FConn, W->Xid, Mask, &V);
  if (Move && !Size) SetSizeHints(*W);
  xcb_flush(FConn);
}

void TXcbBackend::SetWindowTitle(TWindowId Id, const std::string& Title) {
  TWindow* W = Find(Id);
  if (!W) return;
  W->Params.Title = Title;
  if (W->Gone) return;
  const std::string Latin1 = Cp1252ToLatin1(Title), Utf8 = Cp1252ToUtf8(Title);
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W->Xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      uint32_t(Latin1.size()), Latin1.data());
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W->Xid, FNetWmName, FClipAtoms.Utf8String, 8,
                      uint32_t(Utf8.size()), Utf8.data());
  xcb_flush(FConn);
}

void TXcbBackend::SetTransientFor(TWindowId Id, TWindowId OwnerId) {
  TWindow* W = Find(Id);
  TWindow* Owner = Find(OwnerId);
  if (!W || !Owner) return;
  W->Params.Owner = OwnerId;
  if (W->Gone || Owner->Gone) return;
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W->Xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                      &Owner->Xid);
  xcb_flush(FConn);
}

TPoint TXcbBackend::ClientOrigin(TWindowId Id) {
  TWindow* W = Find(Id);
  return W ? W->Pos : TPoint{};
}

void TXcbBackend::ShmRelease() {
  if (FShmSeg) xcb_shm_detach(FConn, FShmSeg);
  if (FShmData) munmap(FShmData, FShmSize);
  FShmSeg = 0;
  FShmData = nullptr;
  FShmSize = 0;
  FShmBusy = false;
}

bool TXcbBackend::ShmReserve(size_t Bytes) {
  if (FShm == TShm::Unavailable) return false;
  if (FShm == TShm::Unknown) {
    FShm = TShm::Unavailable;
    const xcb_query_extension_reply_t* Ext = xcb_get_extension_data(FConn, &xcb_shm_id);
    xcb_shm_query_version_reply_t* V = xcb_shm_query_version_reply(FConn, FShmVersion, nullptr);
    // Segments passed as file descriptors (1.2) need no System V memory and vanish with us.
    const bool Fd = V && (V->major_version > 1 || (V->major_version == 1 && V->minor_version >= 2));
    std::free(V);
    if (!Fd) return false;
    FShmEvent = Ext->first_event;
    FShm = TShm::Ready;
  }
  if (FShmData && FShmSize >= Bytes) return true;
  if (FShmBusy) {
    std::free(WaitRaw([&](const xcb_generic_event_t* E) { return (E->response_type & 0x7F) == FShmEvent + XCB_SHM_COMPLETION; },
                      kSelectionWaitMs));
  }
  ShmRelease();
  const size_t Size = (Bytes + 0xFFFF) & ~size_t(0xFFFF);
  const int Fd = memfd_create("zc-present", MFD_CLOEXEC);
  if (Fd < 0) {
    FShm = TShm::Unavailable;
    return false;
  }
  void* Map = ftruncate(Fd, off_t(Size)) == 0 ? mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0) : MAP_FAILED;
  if (Map == MAP_FAILED) {
    close(Fd);
    FShm = TShm::Unavailable;
    return false;
  }
  const uint32_t Seg = xcb_generate_id(FConn);
  // The server refuses a segment from a client on another machine: checked once, at attach.
  xcb_generic_error_t* Err = xcb_request_check(FConn, xcb_shm_attach_fd_checked(FConn, Seg, Fd, 0));  // closes Fd
  CheckConnection();
  if (Err) {
    std::free(Err);
    munmap(Map, Size);
    FShm = TShm::Unavailable;
    return false;
  }
  FShmSeg = Seg;
  FShmData = static_cast<uint8_t*>(Map);
  FShmSize = Size;
  return true;
}

bool TXcbBackend::ShmPutImage(xcb_drawable_t D, const TSurface& S, const TRect& A) {
  const int32_t Width = A.Width(), Height = A.Height();
  const size_t RowBytes = FFormat->RowBytes(Width), Bytes = RowBytes * size_t(Height);
  if (Bytes < kShmMinBytes || Width > 0xFFFF || Height > 0xFFFF || !ShmReserve(Bytes)) return false;
  if (FShmBusy)
    std::free(WaitRaw([&](const xcb_generic_event_t* E) { return (E->response_type & 0x7F) == FShmEvent + XCB_SHM_COMPLETION; },
                      kSelectionWaitMs));
  for (int32_t R = 0; R < Height; ++R)
    FFormat->ConvertRow(S.Pixels + size_t(A.Top + R) * S.Stride + A.Left, Width, FShmData + RowBytes * size_t(R));
  // The server says when it has read the segment, before the next present may write it.
  xcb_shm_put_image(FConn, D, FGc, uint16_t(Width), uint16_t(Height), 0, 0, uint16_t(Width), uint16_t(Height),
                    int16_t(A.Left), int16_t(A.Top), FDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, FShmSeg, 0);
  FShmBusy = true;
  return true;
}

void TXcbBackend::PutImage(xcb_drawable_t D, const TSurface& S, const TRect& A) {
  if (ShmPutImage(D, S, A)) return;
  const int32_t Width = A.Width();
  const size_t RowBytes = FFormat->RowBytes(Width);
  const int32_t RowsPerRequest = int32_t(std::max<size_t>(1, (FMaxRequestBytes - 64) / RowBytes));
  for (int32_t Y = A.Top; Y < A.Bottom; Y += RowsPerRequest) {
    const int32_t Rows = std::min(RowsPerRequest, A.Bottom - Y);
    const uint32_t* Src = S.Pixels + size_t(Y) * S.Stride + A.Left;
    const uint8_t* Data;
    // Whole rows of a matching format go out as they are; anything else through the scratch rows.
    if (FFormat->Identity() && RowBytes == size_t(Width) * 4 && (Width == S.Stride || Rows == 1)) {
      Data = reinterpret_cast<const uint8_t*>(Src);
    } else {
      FScratch.resize(RowBytes * size_t(Rows));
      for (int32_t R = 0; R < Rows; ++R)
        FFormat->ConvertRow(Src + size_t(R) * S.Stride, Width, FScratch.data() + RowBytes * size_t(R));
      Data = FScratch.data();
    }
    xcb_put_image(FConn, XCB_IMAGE_FORMAT_Z_PIXMAP, D, FGc, uint16_t(Width), uint16_t(Rows), int16_t(A.Left),
                  int16_t(Y), 0, FDepth, uint32_t(RowBytes * size_t(Rows)), Data);
  }
}

void TXcbBackend::Present(TWindowId Id, const TSurface& BackBuffer, const TRect& R) {
  TWindow* W = Find(Id);
  if (!W || !BackBuffer.Pixels) return;
  // A window another client destroyed whose form is still shown once the core has had the news
  // (its close did not hide it) comes back rather than leaving a visible form without a window.
  if (W->Gone) {
    if (!W->GoneReported || !W->Visible) return;
    Recreate(*W);
  }
  TRect A = W->Stale ? Rect(0, 0, BackBuffer.Width, BackBuffer.Height) : R;
  A.Left = std::max(A.Left, 0);
  A.Top = std::max(A.Top, 0);
  A.Right = std::min({A.Right, BackBuffer.Width, W->PixWidth});
  A.Bottom = std::min({A.Bottom, BackBuffer.Height, W->PixHeight});
  if (A.IsEmpty()) return;
  PutImage(W->Pixmap, BackBuffer, A);
  xcb_copy_area(FConn, W->Pixmap, W->Xid, FGc, int16_t(A.Left), int16_t(A.Top), int16_t(A.Left), int16_t(A.Top),
                uint16_t(A.Width()), uint16_t(A.Height()));
  W->Stale = false;
  xcb_flush(FConn);
}

void TXcbBackend::SetInputFocus(TWindowId Id) {
  // Without a window manager X sends keys to the window under the pointer unless a window is
  // given the focus explicitly; a window not mapped yet gets it when the server maps it.
  TWindow* W = Find(Id);
  if (!W || !W->Visible) return;
  if (!W->Mapped || W->Gone) {
    FPendingFocus = Id;
    return;
  }
  FPendingFocus = 0;
  // Under a window manager, it activates the window (and says so in _NET_ACTIVE_WINDOW); a menu,
  // which it does not manage, takes the keyboard instead, leaving the activation where it was.
  const bool Menu = W->Params.Role == TWindowRole::PopupMenu;
  if (Menu ? WindowManagerRuns() && (GrabKeyboardFor(*W), true) : RequestActivation(*W)) return;
  const uint32_t Above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(FConn, W->Xid, XCB_CONFIG_WINDOW_STACK_MODE, Above);
  xcb_set_input_focus(FConn, XCB_INPUT_FOCUS_PARENT, W->Xid, XCB_CURRENT_TIME);
  xcb_flush(FConn);
}

void TXcbBackend::SetCursor(TWindowId Id, int16_t Cursor) {
  TWindow* W = Find(Id);
  if (!W || W->Cursor == Cursor) return;
  W->Cursor = Cursor;
  if (W->Gone) return;
  const uint32_t Value[] = {CursorFor(Cursor)};
  xcb_change_window_attributes(FConn, W->Xid, XCB_CW_CURSOR, Value);
  xcb_flush(FConn);
}

// ---------------------------------------------------------------------------------------------
// Events.

void TXcbBackend::Push(TBackendEvent E) {
  E.Time = TickCount();
  FPending.push_back(E);
}

bool TXcbBackend::PopPending(TBackendEvent& E) {
  if (FPending.empty()) return false;
  E = FPending.front();
  FPending.pop_front();
  if (E.Type == TBackendEventType::Destroyed)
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

void TXcbBackend::TakeSignals() {
  if (!GQuitSignal) return;
  GQuitSignal = 0;
  if (!FFirstWindow) return;
  TBackendEvent E;
  E.Type = TBackendEventType::Close;
  E.Window = FFirstWindow;
  Push(E);
}

void TXcbBackend::LoadKeymap() {
  FKeymapStale = false;
  if (!FXkbContext) FXkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!FXkbContext) return;
  const int32_t Device = xkb_x11_get_core_keyboard_device_id(FConn);
  xkb_keymap* Map = Device >= 0 ? xkb_x11_keymap_new_from_device(FXkbContext, FConn, Device, XKB_KEYMAP_COMPILE_NO_FLAGS)
                                : nullptr;
  CheckConnection();
  if (!Map) return;  // keep the previous keymap, if any
  xkb_state* State = xkb_state_new(Map);
  if (!State) {
    xkb_keymap_unref(Map);
    return;
  }
  if (FKeyState) xkb_state_unref(FKeyState);
  if (FKeymap) xkb_keymap_unref(FKeymap);
  FKeymap = Map;
  FKeyState = State;
}

void TXcbBackend::LoadCompose() {
  FComposeTried = true;
  if (!FXkbContext) return;
  // The locale as the environment names it (the process's own C locale is never changed).
  const char* Locale = nullptr;
  for (const char* Name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* V = std::getenv(Name); V && *V) {
      Locale = V;
      break;
    }
  if (Locale) FComposeTable = xkb_compose_table_new_from_locale(FXkbContext, Locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (!FComposeTable) FComposeTable = xkb_compose_table_new_from_locale(FXkbContext, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (FComposeTable) FCompose = xkb_compose_state_new(FComposeTable, XKB_COMPOSE_STATE_NO_FLAGS);
}

void TXcbBackend::HandleKey(const xcb_key_press_event_t* Ev, bool Press) {
  TWindowId Id = 0;
  if (!FindX(Ev->event, &Id)) return;
  FLastTime = Ev->time;
  if (FKeymapStale) LoadKeymap();
  if (!FKeyState) return;
  // The symbols as this event's own state makes them: X reports the modifiers and the layout
  // group with each key (in the keymaps X builds, the eight real modifiers are the first eight).
  xkb_state_update_mask(FKeyState, Ev->state & 0xFF, 0, 0, 0, 0, (Ev->state >> 13) & 3);
  const xkb_keycode_t Code = Ev->detail;
  const xkb_keysym_t Sym = xkb_state_key_get_one_sym(FKeyState, Code);
  const xkb_layout_index_t Layout = xkb_state_key_get_layout(FKeyState, Code);
  const xkb_keysym_t* Base = nullptr;
  const int NBase = xkb_keymap_key_get_syms_by_level(FKeymap, Code, Layout == XKB_LAYOUT_INVALID ? 0 : Layout, 0, &Base);
  TBackendEvent E;
  E.Window = Id;
  E.Key = XcbKeyToVK(NBase > 0 ? Base[0] : Sym, Sym);
  if (E.Key) {
    E.Type = Press ? TBackendEventType::KeyDown : TBackendEventType::KeyUp;
    E.Shift = uint8_t(XcbKeyEventShift(Ev->state, E.Key, Press) | FButtons);
    Push(E);
  }
  if (!Press) return;
  // The typed character. Alt+letter is a menu key on Windows, not text (AltGr is not Alt in X).
  const uint8_t Mods = XcbStateToShift(Ev->state);
  if ((Mods & kAltBit) && !(Mods & kCtrlBit)) return;
  std::string Text;  // Windows-1252
  const bool Dead = (Sym >= XKB_KEY_dead_grave && Sym <= XKB_KEY_dead_greek) || Sym == XKB_KEY_Multi_key;
  if (Dead && !FComposeTried) LoadCompose();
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
    const uint32_t U = xkb_state_key_get_utf32(FKeyState, Code);
    if (U >= 0x20 && (U < 0x7F || U >= 0xA0)) Text = UnicodeToCp1252(U);
  }
  TBackendEvent C;
  C.Type = TBackendEventType::Char;
  C.Window = Id;
  for (char Ch : Text) {
    const auto B = static_cast<unsigned char>(Ch);
    if (B < 0x20 || B == 0x7F) continue;  // control characters come from key-downs
    C.Char = Ch;
    Push(C);
  }
}

void TXcbBackend::Dispatch(xcb_generic_event_t* Ev) {
  const uint8_t Type = Ev->response_type & 0x7F;
  TBackendEvent E;
  TWindowId Id = 0;
  switch (Type) {
    case 0:
      HandleError(reinterpret_cast<xcb_generic_error_t*>(Ev));
      return;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      HandleKey(reinterpret_cast<xcb_key_press_event_t*>(Ev), Type == XCB_KEY_PRESS);
      return;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* B = reinterpret_cast<xcb_button_press_event_t*>(Ev);
      if (!FindX(B->event, &Id)) return;
      FLastTime = B->time;
      uint8_t Bit;
      switch (B->detail) {
        case 1: E.Button = 0; Bit = kLeftBit; break;
        case 3: E.Button = 1; Bit = kRightBit; break;
        case 2: E.Button = 2; Bit = kMiddleBit; break;
        default: return;  // wheel and extra buttons
      }
      const bool Down = Type == XCB_BUTTON_PRESS;
      FButtons = Down ? uint8_t(FButtons | Bit) : uint8_t(FButtons & ~Bit);
      E.Type = Down ? TBackendEventType::MouseDown : TBackendEventType::MouseUp;
      E.Window = Id;
      E.X = B->event_x;
      E.Y = B->event_y;
      E.Shift = uint8_t(XcbStateToShift(B->state) | FButtons);
      Push(E);
      return;
    }
    case XCB_MOTION_NOTIFY: {
      auto* M = reinterpret_cast<xcb_motion_notify_event_t*>(Ev);
      if (!FindX(M->event, &Id)) return;
      E.Type = TBackendEventType::MouseMove;
      E.Window = Id;
      E.X = M->event_x;
      E.Y = M->event_y;
      E.Shift = uint8_t(XcbStateToShift(M->state) | FButtons);
      Push(E);
      return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      auto* C = reinterpret_cast<xcb_enter_notify_event_t*>(Ev);
      if (!FindX(C->event, &Id)) return;
      FLastTime = C->time;
      if (C->mode != XCB_NOTIFY_MODE_NORMAL || C->detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
      E.Window = Id;
      if (Type == XCB_ENTER_NOTIFY) {
        // The control under the pointer is known at once, before it moves.
        E.Type = TBackendEventType::MouseMove;
        E.X = C->event_x;
        E.Y = C->event_y;
        E.Shift = uint8_t(XcbStateToShift(C->state) | FButtons);
      } else {
        E.Type = TBackendEventType::MouseLeave;
      }
      Push(E);
      return;
    }
    case XCB_FOCUS_IN: {
      auto* F = reinterpret_cast<xcb_focus_in_event_t*>(Ev);
      if (F->mode == XCB_NOTIFY_MODE_GRAB || F->mode == XCB_NOTIFY_MODE_UNGRAB || F->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          F->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL || !FindX(F->event, &Id))
        return;
      E.Type = TBackendEventType::Activated;
      E.Window = Id;
      Push(E);
      return;
    }
    case XCB_EXPOSE: {
      // The server-side picture fills the exposed part; the core need not present again. A
      // picture not presented yet holds nothing worth showing: the first present draws all.
      auto* X = reinterpret_cast<xcb_expose_event_t*>(Ev);
      TWindow* W = FindX(X->window);
      if (!W || !W->Pixmap || W->Stale) return;
      xcb_copy_area(FConn, W->Pixmap, W->Xid, FGc, int16_t(X->x), int16_t(X->y), int16_t(X->x), int16_t(X->y),
                    X->width, X->height);
      xcb_flush(FConn);
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* C = reinterpret_cast<xcb_configure_notify_event_t*>(Ev);
      TWindow* W = FindX(C->window, &Id);
      if (!W || C->event != C->window) return;
      TPoint Pos{C->x, C->y};
      if (!(Ev->response_type & 0x80) && W->Parent != FScreen->root) {
        // Inside a window manager's frame: the position relative to the root is asked for.
        auto Cookie = xcb_translate_coordinates(FConn, W->Xid, FScreen->root, 0, 0);
        if (auto* R = xcb_translate_coordinates_reply(FConn, Cookie, nullptr)) {
          Pos = {R->dst_x, R->dst_y};
          std::free(R);
        }
      }
      E.Window = Id;
      if (Pos.X != W->Pos.X || Pos.Y != W->Pos.Y) {
        W->Pos = Pos;
        // The outer position the form keeps follows the client area.
        const TPoint Frame = ClientPosFor(W->Params.Borderless, 0, 0);
        W->Params.Left = Pos.X - Frame.X;
        W->Params.Top = Pos.Y - Frame.Y;
        E.Type = TBackendEventType::Moved;
        E.X = Pos.X;
        E.Y = Pos.Y;
        Push(E);
      }
      if (C->width != W->ConfWidth || C->height != W->ConfHeight) {
        W->ConfWidth = C->width;
        W->ConfHeight = C->height;
        E.Type = TBackendEventType::Resized;
        E.X = C->width;
        E.Y = C->height;
        Push(E);
      }
      return;
    }
    case XCB_MAP_NOTIFY: {
      auto* M = reinterpret_cast<xcb_map_notify_event_t*>(Ev);
      TWindow* W = FindX(M->window, &Id);
      if (!W || M->event != M->window) return;
      W->Mapped = true;
      if (FPendingFocus == Id) SetInputFocus(Id);
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      auto* U = reinterpret_cast<xcb_unmap_notify_event_t*>(Ev);
      if (TWindow* W = FindX(U->window); W && U->event == U->window) W->Mapped = false;
      return;
    }
    case XCB_REPARENT_NOTIFY: {
      auto* P = reinterpret_cast<xcb_reparent_notify_event_t*>(Ev);
      if (TWindow* W = FindX(P->window); W && P->event == P->window) W->Parent = P->parent;
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      // Another client destroyed one of our windows (ours are forgotten before we destroy
      // them): its form closes whatever its state, as the other backends report it.
      auto* D = reinterpret_cast<xcb_destroy_notify_event_t*>(Ev);
      TWindow* W = FindX(D->window, &Id);
      if (!W || D->event != D->window) return;
      W->Gone = true;
      W->Mapped = false;
      if (FPendingFocus == Id) FPendingFocus = 0;
      E.Type = TBackendEventType::Destroyed;
      E.Window = Id;
      Push(E);
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* M = reinterpret_cast<xcb_client_message_event_t*>(Ev);
      if (M->type != FWmProtocols || M->format != 32) return;
      if (M->data.data32[0] == FNetWmPing && M->window != FScreen->root) {
        // The window manager checks that we are alive: the message goes back through the root.
        xcb_client_message_event_t Reply = *M;
        Reply.response_type = XCB_CLIENT_MESSAGE;
        Reply.window = FScreen->root;
        xcb_send_event(FConn, 0, FScreen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&Reply));
        xcb_flush(FConn);
        return;
      }
      if (M->data.data32[0] != FWmDeleteWindow || !FindX(M->window, &Id)) return;
      E.Type = TBackendEventType::Close;
      E.Window = Id;
      Push(E);
      return;
    }
    case XCB_SELECTION_REQUEST:
      HandleSelectionRequest(reinterpret_cast<xcb_selection_request_event_t*>(Ev));
      return;
    case XCB_SELECTION_CLEAR: {
      auto* C = reinterpret_cast<xcb_selection_clear_event_t*>(Ev);
      if (C->selection == FClipboard && C->owner == FClipWindow) {
        FClipOwned = false;
        FClipText.clear();
      }
      return;
    }
    case XCB_PROPERTY_NOTIFY:
      HandleIncrProperty(reinterpret_cast<xcb_property_notify_event_t*>(Ev));
      return;
    case XCB_MAPPING_NOTIFY:
      FKeymapStale = true;
      return;
    default:
      if (FShm == TShm::Ready && Type == FShmEvent + XCB_SHM_COMPLETION) {
        FShmBusy = false;
        return;
      }
      if (Type == FXkbEvent) {
        const uint8_t XkbType = reinterpret_cast<const uint8_t*>(Ev)[1];
        if (XkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || XkbType == XCB_XKB_MAP_NOTIFY) FKeymapStale = true;
      }
      return;
  }
}

void TXcbBackend::Pump() {
  while (xcb_generic_event_t* Ev = xcb_poll_for_event(FConn)) {
    Dispatch(Ev);
    std::free(Ev);
  }
  CheckConnection();
  TakeSignals();
}

bool TXcbBackend::PollEvent(TBackendEvent& E) {
  if (PopPending(E)) return true;
  Pump();
  return PopPending(E);
}

bool TXcbBackend::WaitReadable(int32_t TimeoutMs) {
  xcb_flush(FConn);
  pollfd Fds[2] = {{xcb_get_file_descriptor(FConn), POLLIN, 0}, {FWakeFd, POLLIN, 0}};
  const int R = poll(Fds, 2, TimeoutMs);
  if (R <= 0) return false;
  if (Fds[1].revents & POLLIN) {
    uint64_t Count;
    while (read(FWakeFd, &Count, sizeof Count) == ssize_t(sizeof Count)) {
    }
    if (!GQuitSignal) {
      TBackendEvent E;
      E.Type = TBackendEventType::Wake;
      Push(E);
    }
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
  const uint64_t One = 1;
  ssize_t R = write(FWakeFd, &One, sizeof One);
  (void)R;
}

void TXcbBackend::WakeFromSignal(int) noexcept {
  // A write to the eventfd the wait polls: async-signal-safe, and the wait returns a Wake event.
  FTerminating = 1;
  Wake();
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
    if (Now >= Deadline || (Transfer && FTerminating)) return nullptr;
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

TRect TXcbBackend::ScreenBounds() { return Monitors().front().Bounds; }

// ---------------------------------------------------------------------------------------------
// Clipboard: the CLIPBOARD selection, owned by a hidden window of ours.

void TXcbBackend::EnsureClipWindow() {
  if (FClipWindow) return;
  FClipWindow = xcb_generate_id(FConn);
  const uint32_t Values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(FConn, XCB_COPY_FROM_PARENT, FClipWindow, FScreen->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                    Values);
}

uint32_t TXcbBackend::ServerTime() {
  // A zero-length append to a property of our own makes the server tell its time.
  EnsureClipWindow();
  xcb_change_property(FConn, XCB_PROP_MODE_APPEND, FClipWindow, FTimeProperty, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_generic_event_t* Ev = WaitRaw(
      [&](const xcb_generic_event_t* E) {
        auto* P = reinterpret_cast<const xcb_property_notify_event_t*>(E);
        return (E->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && P->window == FClipWindow && P->atom == FTimeProperty;
      },
      kSelectionWaitMs);
  uint32_t Time = XCB_CURRENT_TIME;
  if (Ev) Time = reinterpret_cast<xcb_property_notify_event_t*>(Ev)->time;
  std::free(Ev);
  return Time;
}

void TXcbBackend::SetClipboardText(const std::string& Text) {
  EnsureClipWindow();
  FClipText = Text;
  FClipTime = FLastTime ? FLastTime : ServerTime();
  xcb_set_selection_owner(FConn, FClipWindow, FClipboard, FClipTime);
  auto Cookie = xcb_get_selection_owner(FConn, FClipboard);
  xcb_get_selection_owner_reply_t* R = xcb_get_selection_owner_reply(FConn, Cookie, nullptr);
  CheckConnection();
  FClipOwned = R && R->owner == FClipWindow;
  std::free(R);
  if (!FClipOwned) FClipText.clear();
}

bool TXcbBackend::ServeTarget(xcb_window_t Requestor, xcb_atom_t Property, xcb_atom_t Target) {
  TClipData D;
  if (!ClipConvert(FClipAtoms, Target, FClipText, FClipTime, D)) return false;
  const size_t Unit = D.Format / 8;
  // Large texts go in pieces (INCR), each well inside the largest request the server takes.
  const size_t Chunk = std::min<size_t>(256 * 1024, FMaxRequestBytes - 1024);
  if (D.Bytes.size() > Chunk) {
    const uint32_t EventMask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(FConn, Requestor, XCB_CW_EVENT_MASK, EventMask);
    const uint32_t Size = uint32_t(D.Bytes.size());
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, Requestor, Property, FClipAtoms.Incr, 32, 1, &Size);
    FIncrOut.push_back({Requestor, Property, D.Type, D.Format, TIncrSend(std::move(D.Bytes), Chunk / Unit * Unit),
                        TickCount()});
    return true;
  }
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, Requestor, Property, D.Type, D.Format,
                      uint32_t(D.Bytes.size() / Unit), D.Bytes.data());
  return true;
}

void TXcbBackend::HandleSelectionRequest(const xcb_selection_request_event_t* Ev) {
  xcb_selection_notify_event_t N{};
  N.response_type = XCB_SELECTION_NOTIFY;
  N.time = Ev->time;
  N.requestor = Ev->requestor;
  N.selection = Ev->selection;
  N.target = Ev->target;
  N.property = XCB_NONE;
  const bool Ours = Ev->selection == FClipboard && FClipOwned && Ev->owner == FClipWindow &&
                    (Ev->time == XCB_CURRENT_TIME || Ev->time >= FClipTime);
  // A requestor of the old kind names no property: the target's name serves.
  const xcb_atom_t Property = Ev->property ? Ev->property : Ev->target;
  if (Ours && Ev->target == FClipAtoms.Multiple) {
    // A list of (target, property) pairs in the requestor's property; a pair that cannot be
    // converted gets None for its property.
    if (Ev->property) {
      auto Cookie = xcb_get_property(FConn, 0, Ev->requestor, Ev->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x10000);
      if (auto* R = xcb_get_property_reply(FConn, Cookie, nullptr)) {
        if (R->format == 32) {
          std::vector<uint32_t> Pairs = ClipItems(std::string(static_cast<const char*>(xcb_get_property_value(R)),
                                                              size_t(xcb_get_property_value_length(R))));
          for (size_t I = 0; I + 1 < Pairs.size(); I += 2)
            if (!Pairs[I + 1] || Pairs[I] == FClipAtoms.Multiple || !ServeTarget(Ev->requestor, Pairs[I + 1], Pairs[I]))
              Pairs[I + 1] = XCB_NONE;
          xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, Ev->requestor, Ev->property, FClipAtoms.AtomPair, 32,
                              uint32_t(Pairs.size()), Pairs.data());
          N.property = Ev->property;
        }
        std::free(R);
      }
    }
  } else if (Ours && ServeTarget(Ev->requestor, Property, Ev->target)) {
    N.property = Property;
  }
  xcb_send_event(FConn, 0, Ev->requestor, 0, reinterpret_cast<const char*>(&N));
  xcb_flush(FConn);
}

void TXcbBackend::HandleIncrProperty(const xcb_property_notify_event_t* Ev) {
  const uint64_t Now = TickCount();
  // Transfers whose requestor went quiet (or away) are given up.
  std::erase_if(FIncrOut, [&](const TIncrOut& T) { return Now - T.LastMs > kIncrIdleMs; });
  if (Ev->state != XCB_PROPERTY_DELETE) return;
  for (auto It = FIncrOut.begin(); It != FIncrOut.end(); ++It) {
    if (It->Requestor != Ev->window || It->Property != Ev->atom) continue;
    // The requestor has read the last piece: the next one, or the empty piece that ends it.
    std::string Piece;
    const size_t Unit = It->Format / 8;
    if (It->Data.Next(Piece)) {
      xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, It->Requestor, It->Property, It->Type, It->Format,
                          uint32_t(Piece.size() / Unit), Piece.data());
      It->LastMs = Now;
    }
    if (Piece.empty()) {
      const xcb_window_t Requestor = It->Requestor;
      FIncrOut.erase(It);
      if (std::none_of(FIncrOut.begin(), FIncrOut.end(), [&](const TIncrOut& T) { return T.Requestor == Requestor; })) {
        const uint32_t NoEvents[] = {0};
        xcb_change_window_attributes(FConn, Requestor, XCB_CW_EVENT_MASK, NoEvents);
      }
    }
    xcb_flush(FConn);
    return;
  }
}

std::optional<std::string> TXcbBackend::ReadSelection(xcb_atom_t Target, bool& Refused) {
  Refused = false;
  xcb_delete_property(FConn, FClipWindow, FSelProperty);
  xcb_convert_selection(FConn, FClipWindow, FClipboard, Target, FSelProperty, FLastTime ? FLastTime : XCB_CURRENT_TIME);
  xcb_generic_event_t* Ev = WaitRaw(
      [&](const xcb_generic_event_t* E) {
        auto* N = reinterpret_cast<const xcb_selection_notify_event_t*>(E);
        return (E->response_type & 0x7F) == XCB_SELECTION_NOTIFY && N->requestor == FClipWindow &&
               N->selection == FClipboard;
      },
      kSelectionWaitMs, true);
  if (!Ev) return std::nullopt;  // the owner did not answer in time (or the program is ending)
  const xcb_atom_t Property = reinterpret_cast<xcb_selection_notify_event_t*>(Ev)->property;
  std::free(Ev);
  if (Property == XCB_NONE) {
    Refused = true;
    return std::nullopt;
  }
  // Reads (and deletes, which asks a piecewise sender for the next piece) the whole property.
  auto Read = [&](xcb_atom_t& Type, std::string& Bytes) {
    auto Cookie = xcb_get_property(FConn, 1, FClipWindow, FSelProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1FFFFFFF);
    xcb_get_property_reply_t* R = xcb_get_property_reply(FConn, Cookie, nullptr);
    CheckConnection();
    if (!R) return false;
    Type = R->type;
    // The value's length is in bytes, whatever the format.
    Bytes.assign(static_cast<const char*>(xcb_get_property_value(R)), size_t(xcb_get_property_value_length(R)));
    std::free(R);
    return true;
  };
  xcb_atom_t Type = 0;
  std::string Bytes;
  if (!Read(Type, Bytes)) return std::nullopt;
  if (Type == FClipAtoms.Incr) {
    Bytes.clear();
    Type = 0;
    for (;;) {
      xcb_generic_event_t* P = WaitRaw(
          [&](const xcb_generic_event_t* E) {
            auto* N = reinterpret_cast<const xcb_property_notify_event_t*>(E);
            return (E->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && N->window == FClipWindow &&
                   N->atom == FSelProperty && N->state == XCB_PROPERTY_NEW_VALUE;
          },
          kSelectionWaitMs, true);
      if (!P) return std::nullopt;  // the sender stopped halfway
      std::free(P);
      xcb_atom_t PieceType = 0;
      std::string Piece;
      if (!Read(PieceType, Piece)) return std::nullopt;
      if (Piece.empty()) break;
      Type = PieceType;
      Bytes += Piece;
    }
  }
  std::string Text;
  if (!ClipDecode(FClipAtoms, Type, Bytes, Text)) {
    Refused = true;
    return std::nullopt;
  }
  return Text;
}

std::optional<std::string> TXcbBackend::ClipboardText() {
  if (FClipOwned) return FClipText;
  auto Cookie = xcb_get_selection_owner(FConn, FClipboard);
  xcb_get_selection_owner_reply_t* R = xcb_get_selection_owner_reply(FConn, Cookie, nullptr);
  CheckConnection();
  const xcb_window_t Owner = R ? R->owner : XCB_NONE;
  std::free(R);
  if (Owner == XCB_NONE) return std::string();  // nobody holds a clipboard: it is empty
  EnsureClipWindow();
  // UTF-8 first; owners of the old kind only know STRING. An owner with neither, or one that
  // does not answer or stops halfway, leaves the text unread: nullopt, not an empty text.
  const xcb_atom_t Targets[] = {FClipAtoms.Utf8String, XCB_ATOM_STRING};
  for (xcb_atom_t Target : Targets) {
    bool Refused = false;
    std::optional<std::string> Text = ReadSelection(Target, Refused);
    if (Text || !Refused) return Text;
  }
  return std::nullopt;
}
