// Living with the desktop: what the window manager is told of each window (its role, state,
// decorations, group, machine), activation through the window manager, menus that take the
// keyboard without taking the activation, monitors through RandR and the desktop's XSETTINGS.
#include <unistd.h>
#include <xcb/randr.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/XSettings.h"
#include "platform/backend/xcb/XcbBackend.h"

namespace zc {

namespace {

// _NET_WM_STATE change requests.
constexpr uint32_t kStateAdd = 1;
// _MOTIF_WM_HINTS: flags (which of the next two are given), functions, decorations, input mode,
// status.
constexpr uint32_t kMotifFunctions = 1, kMotifDecorations = 2;
constexpr uint32_t kFuncMove = 4, kFuncClose = 32;
constexpr uint32_t kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;
// WM_HINTS flags.
constexpr uint32_t kInputHint = 1, kStateHint = 2, kWindowGroupHint = 64;

}  // namespace

void TXcbBackend::InternDesktopAtoms() {
  // The settings manager of this screen owns the selection _XSETTINGS_S<screen number>.
  int ScreenNumber = 0;
  for (auto It = xcb_setup_roots_iterator(xcb_get_setup(FConn)); It.rem; xcb_screen_next(&It), ++ScreenNumber)
    if (It.data->root == FScreen->root) break;
  const std::string Settings = "_XSETTINGS_S" + std::to_string(ScreenNumber);
  const char* const Names[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE",
                               "_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                               "_MOTIF_WM_HINTS", Settings.c_str(), "_XSETTINGS_SETTINGS"};
  xcb_atom_t* Slots[] = {&FDesk.NetSupportingWmCheck, &FDesk.NetActiveWindow, &FDesk.NetWmState,
                         &FDesk.StateModal, &FDesk.StateSkipTaskbar, &FDesk.StateSkipPager,
                         &FDesk.MotifWmHints, &FDesk.XSettingsSelection, &FDesk.XSettingsSettings};
  constexpr size_t N = sizeof Names / sizeof Names[0];
  xcb_intern_atom_cookie_t Cookies[N];
  for (size_t I = 0; I < N; ++I) Cookies[I] = xcb_intern_atom(FConn, 0, uint16_t(std::strlen(Names[I])), Names[I]);
  for (size_t I = 0; I < N; ++I) {
    xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(FConn, Cookies[I], nullptr);
    *Slots[I] = R ? R->atom : 0;
    std::free(R);
  }
}

void TXcbBackend::SetDesktopProperties(const TWindow& W) {
  const TWindowParams& P = W.Params;
  auto Set = [&](xcb_atom_t Property, xcb_atom_t Type, uint8_t Format, uint32_t Count, const void* Data) {
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, Property, Type, Format, Count, Data);
  };
  // The role. The calculator is a dialog of its main window: every EWMH manager keeps a modal
  // transient dialog above its owner (and below other programs' windows), hides it with the
  // owner, takes it along to another desktop and gives it the focus; without decorations and
  // with a position of the user's and static gravity, it stays exactly where it was placed.
  const xcb_atom_t Type = P.Role == TWindowRole::PopupMenu ? FTypePopup
                          : P.Role == TWindowRole::Main    ? FTypeNormal
                                                           : FTypeDialog;
  Set(FNetWmWindowType, XCB_ATOM_ATOM, 32, 1, &Type);
  std::vector<xcb_atom_t> State;
  if (P.Role == TWindowRole::Dialog || P.Role == TWindowRole::Owned) State.push_back(FDesk.StateModal);
  // Windows of an owner (the calculator, a message box) have no task bar entry of their own.
  if (P.Role == TWindowRole::Owned || P.Role == TWindowRole::Dialog) {
    State.push_back(FDesk.StateSkipTaskbar);
    State.push_back(FDesk.StateSkipPager);
  }
  Set(FDesk.NetWmState, XCB_ATOM_ATOM, 32, uint32_t(State.size()), State.data());
  if (P.Borderless) {
    const uint32_t Motif[5] = {kMotifDecorations, 0, 0, 0, 0};
    Set(FDesk.MotifWmHints, FDesk.MotifWmHints, 32, 5, Motif);
  } else if (P.Role == TWindowRole::Dialog) {
    // A message box is moved and closed, never resized, minimised or maximised: a title bar with
    // a close button only.
    const uint32_t Motif[5] = {kMotifFunctions | kMotifDecorations, kFuncMove | kFuncClose,
                               kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    Set(FDesk.MotifWmHints, FDesk.MotifWmHints, 32, 5, Motif);
  }
  // WM_HINTS: the window takes keyboard input, starts in the normal state and belongs to the
  // program's group, led by its first window (the main form's).
  const TWindow* Leader = Find(FFirstWindow);
  const xcb_window_t Group = Leader && !Leader->Gone && Leader->Xid ? Leader->Xid : W.Xid;
  const uint32_t Hints[9] = {kInputHint | kStateHint | kWindowGroupHint, 1, 1, 0, 0, 0, 0, 0, Group};
  Set(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, Hints);
  char Host[256] = {};
  if (gethostname(Host, sizeof Host - 1) == 0 && Host[0])
    Set(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, uint32_t(std::strlen(Host)), Host);
}

bool TXcbBackend::WindowManagerRuns() {
  // The manager's check window names itself; a stale property (a manager that died) names a
  // window that is gone or does not point back.
  auto Check = [&](xcb_window_t On) -> xcb_window_t {
    auto Cookie = xcb_get_property(FConn, 0, On, FDesk.NetSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* R = xcb_get_property_reply(FConn, Cookie, nullptr);
    xcb_window_t Win = 0;
    if (R && R->type == XCB_ATOM_WINDOW && R->format == 32 && xcb_get_property_value_length(R) >= 4)
      std::memcpy(&Win, xcb_get_property_value(R), 4);
    std::free(R);
    return Win;
  };
  const xcb_window_t Win = FDesk.NetSupportingWmCheck ? Check(FScreen->root) : 0;
  return Win && Check(Win) == Win;
}

bool TXcbBackend::RequestActivation(const TWindow& W) {
  if (!WindowManagerRuns()) return false;
  xcb_client_message_event_t M{};
  M.response_type = XCB_CLIENT_MESSAGE;
  M.format = 32;
  M.window = W.Xid;
  M.type = FDesk.NetActiveWindow;
  M.data.data32[0] = 1;  // from an application
  M.data.data32[1] = FLastTime;
  auto Cookie = xcb_get_input_focus(FConn);
  if (xcb_get_input_focus_reply_t* F = xcb_get_input_focus_reply(FConn, Cookie, nullptr)) {
    if (FindX(F->focus)) M.data.data32[2] = F->focus;  // the program's window active until now
    std::free(F);
  }
  xcb_send_event(FConn, 0, FScreen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&M));
  xcb_flush(FConn);
  return true;
}

void TXcbBackend::GrabKeyboardFor(const TWindow& W) {
  auto Cookie = xcb_grab_keyboard(FConn, 1, W.Xid, FLastTime ? FLastTime : XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                  XCB_GRAB_MODE_ASYNC);
  xcb_grab_keyboard_reply_t* R = xcb_grab_keyboard_reply(FConn, Cookie, nullptr);
  FKeyboardGrabbed = R && R->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(R);
  if (!FKeyboardGrabbed) xcb_set_input_focus(FConn, XCB_INPUT_FOCUS_PARENT, W.Xid, XCB_CURRENT_TIME);
  xcb_flush(FConn);
}

void TXcbBackend::ReleaseKeyboard() {
  if (!FKeyboardGrabbed) return;
  FKeyboardGrabbed = false;
  xcb_ungrab_keyboard(FConn, XCB_CURRENT_TIME);
  xcb_flush(FConn);
}

std::vector<TMonitorInfo> TXcbBackend::Monitors() {
  std::vector<TMonitorInfo> L;
  if (FRandr < 0) {
    FRandr = 0;
    const xcb_query_extension_reply_t* Ext = xcb_get_extension_data(FConn, &xcb_randr_id);
    if (Ext && Ext->present) {
      auto Cookie = xcb_randr_query_version(FConn, 1, 5);
      if (xcb_randr_query_version_reply_t* V = xcb_randr_query_version_reply(FConn, Cookie, nullptr)) {
        FRandr = V->major_version > 1 || (V->major_version == 1 && V->minor_version >= 5);
        std::free(V);
      }
    }
  }
  if (FRandr > 0) {
    // Asked each time: monitors come and go (xrandr, a cable) while the program runs.
    auto Cookie = xcb_randr_get_monitors(FConn, FScreen->root, 1);
    if (xcb_randr_get_monitors_reply_t* R = xcb_randr_get_monitors_reply(FConn, Cookie, nullptr)) {
      for (auto It = xcb_randr_get_monitors_monitors_iterator(R); It.rem; xcb_randr_monitor_info_next(&It)) {
        const xcb_randr_monitor_info_t* M = It.data;
        if (M->width == 0 || M->height == 0) continue;
        L.push_back({Rect(M->x, M->y, M->x + M->width, M->y + M->height), M->primary != 0});
      }
      std::free(R);
    }
    CheckConnection();
  }
  if (L.empty()) return {{Rect(0, 0, FScreen->width_in_pixels, FScreen->height_in_pixels), true}};
  // The primary one first; without one marked, the first the server lists.
  auto Primary = std::find_if(L.begin(), L.end(), [](const TMonitorInfo& M) { return M.Primary; });
  if (Primary == L.end()) Primary = L.begin();
  Primary->Primary = true;
  std::rotate(L.begin(), Primary, Primary + 1);
  return L;
}

std::string TXcbBackend::SettingsBlock() {
  std::string Block;
  xcb_window_t Owner = 0;
  if (FDesk.XSettingsSelection) {
    auto Cookie = xcb_get_selection_owner(FConn, FDesk.XSettingsSelection);
    if (xcb_get_selection_owner_reply_t* R = xcb_get_selection_owner_reply(FConn, Cookie, nullptr)) {
      Owner = R->owner;
      std::free(R);
    }
  }
  if (Owner) {
    auto Cookie = xcb_get_property(FConn, 0, Owner, FDesk.XSettingsSettings, FDesk.XSettingsSettings, 0, 1u << 16);
    if (xcb_get_property_reply_t* R = xcb_get_property_reply(FConn, Cookie, nullptr)) {
      if (R->format == 8)
        Block.assign(static_cast<const char*>(xcb_get_property_value(R)), size_t(xcb_get_property_value_length(R)));
      std::free(R);
    }
  }
  CheckConnection();
  return Block;
}

uint32_t TXcbBackend::DoubleClickTime() {
  FTimes.Refresh(TickCount(), [this] { return SettingsBlock(); });
  return FTimes.DoubleClickTime();
}

uint32_t TXcbBackend::CaretBlinkTime() {
  FTimes.Refresh(TickCount(), [this] { return SettingsBlock(); });
  return FTimes.CaretBlinkTime();
}

}  // namespace zc
