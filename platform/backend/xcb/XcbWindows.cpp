// Windows of the XCB backend: one X window per form, its properties for the window manager,
// its place, size, title, owner and the input focus.
#include "platform/backend/xcb/XcbBackend.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/backend/AppIcon.h"
#include "platform/backend/CharSets.h"

namespace zc {

namespace {

// Flags of a window's size hints (WM_SIZE_HINTS, 18 CARD32s).
enum : uint32_t { kUSPosition = 1, kUSSize = 2, kPPosition = 4, kPSize = 8, kPMinSize = 16, kPMaxSize = 32,
                  kPWinGravity = 512 };

}  // namespace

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
  // The program's icon for the window manager's frame, task bar and switcher.
  size_t IconCount = 0;
  const uint32_t* Icon = AppIconCardinals(IconCount);
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Xid, FNetWmIcon, XCB_ATOM_CARDINAL, 32, uint32_t(IconCount), Icon);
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
  return ClientPosOf(Borderless, Left, Top, FScale);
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

}  // namespace zc
