// Windows of the Wayland backend: a surface per form, given its role when shown - a toplevel
// for a framed form (over its owner's for a dialog), a popup of its owner for a borderless one.
#include "platform/backend/wayland/WaylandBackend.h"

#include <errno.h>
#include <wayland-client.h>

#include <algorithm>

#include "platform/backend/CharSets.h"
#include "platform/backend/wayland/WaylandListeners.h"

namespace zc {

namespace {

// The surface is the listeners' data: it stays while a role comes and goes.
void OnXdgConfigure(void* Data, xdg_surface* X, uint32_t Serial) {
  xdg_surface_ack_configure(X, Serial);
  auto* S = static_cast<wl_surface*>(Data);
  static_cast<TWaylandBackend*>(wl_surface_get_user_data(S))->Configured(S);
}
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {
  // A suggested size: forms keep theirs (a tiling compositor shows the window at its own size).
}
void OnToplevelClose(void* Data, xdg_toplevel*) {
  auto* S = static_cast<wl_surface*>(Data);
  static_cast<TWaylandBackend*>(wl_surface_get_user_data(S))->ToplevelClose(S);
}
void OnPopupConfigure(void* Data, xdg_popup*, int32_t X, int32_t Y, int32_t, int32_t) {
  auto* S = static_cast<wl_surface*>(Data);
  static_cast<TWaylandBackend*>(wl_surface_get_user_data(S))->PopupConfigured(S, X, Y);
}
void OnPopupDone(void* Data, xdg_popup*) {
  auto* S = static_cast<wl_surface*>(Data);
  static_cast<TWaylandBackend*>(wl_surface_get_user_data(S))->PopupDone(S);
}
void OnPopupRepositioned(void*, xdg_popup*, uint32_t) {}

}  // namespace

const xdg_surface_listener kXdgSurfaceListener = {OnXdgConfigure};
// configure_bounds and wm_capabilities come only with versions 4 and 5, which are not bound.
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr, nullptr};
const xdg_popup_listener kPopupListener = {OnPopupConfigure, OnPopupDone, OnPopupRepositioned};

std::string TWaylandBackend::AppId() {
  return program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name : "zelcalc";
}

TWaylandBackend::TWindow* TWaylandBackend::Find(TWindowId W) {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? nullptr : &It->second;
}

TWaylandBackend::TWindow* TWaylandBackend::FindSurface(const wl_surface* S, TWindowId* Id) {
  if (!S) return nullptr;
  for (auto& [K, W] : FWindows)
    if (W.Surface == S) {
      if (Id) *Id = K;
      return &W;
    }
  return nullptr;
}

TWindowId TWaylandBackend::CreateWindow(const TWindowParams& Params) {
  const TWindowId Id = FNextId++;
  TWindow& W = FWindows[Id];
  W.Params = Params;
  W.Pos = ClientPosOf(Params.Borderless, Params.Left, Params.Top, FScale);
  W.Surface = wl_compositor_create_surface(FCompositor);
  wl_surface_set_user_data(W.Surface, this);
  AttachScaling(W);
  return Id;
}

void TWaylandBackend::DestroyWindow(TWindowId Id) {
  TWindow* W = Find(Id);
  if (!W) return;
  UnmapWindow(Id, *W);
  ReleaseBuffers(*W);
  DetachScaling(*W);
  wl_surface_destroy(W->Surface);
  if (FPointerWindow == Id) FPointerWindow = 0;
  if (FKeyboardWindow == Id) FKeyboardWindow = 0;
  if (FLastKeyboardWindow == Id) FLastKeyboardWindow = 0;
  FWindows.erase(Id);
  wl_display_flush(FDisplay);
  // Events already queued for it are dropped by the core, which no longer knows the window.
}

void TWaylandBackend::ShowWindow(TWindowId Id, bool Visible) {
  TWindow* W = Find(Id);
  if (!W || W->Visible == Visible) return;
  W->Visible = Visible;
  if (Visible) {
    // A dialog's or popup's owner is named just after it is shown: the role waits for it,
    // until the next present or wait at the latest.
    W->Mapping = true;
    if (!W->Params.Borderless && !W->Params.Owner) MapWindow(Id, *W);
  } else {
    UnmapWindow(Id, *W);
  }
  wl_display_flush(FDisplay);
}

TWindowId TWaylandBackend::PopupParent(TWindowId Id, const TWindow& W) {
  auto Shown = [&](TWindowId P) {
    const TWindow* O = P && P != Id ? Find(P) : nullptr;
    return O && O->XdgSurface && O->Configured;
  };
  if (Shown(W.Params.Owner)) return W.Params.Owner;
  if (Shown(FKeyboardWindow)) return FKeyboardWindow;
  if (Shown(FPointerWindow)) return FPointerWindow;
  for (auto& [K, O] : FWindows)
    if (Shown(K) && O.Toplevel) return K;
  return 0;
}

wl_surface* TWaylandBackend::ToplevelSurfaceOf(TWindowId Id) {
  // The toplevel a window belongs to: itself, or the one its chain of popups hangs from.
  for (int Depth = 0; Depth < 16; ++Depth) {
    TWindow* W = Find(Id);
    if (!W) return nullptr;
    if (W->Toplevel || W->Frame) return W->Surface;
    Id = W->Parent;
  }
  return nullptr;
}

void TWaylandBackend::MapWindow(TWindowId Id, TWindow& W) {
  W.Mapping = false;
  W.Configured = false;
  W.Stale = true;
  W.BufferScale = FBufferScale;
  const int32_t B = FBufferScale;
  const TSurfaceSize L = LogicalSize(W, W.Params.ClientWidth, W.Params.ClientHeight);
  const int32_t Width = L.Width, Height = L.Height;
  if (W.Params.Borderless) {
    const TWindowId ParentId = PopupParent(Id, W);
    TWindow* Parent = Find(ParentId);
    if (!Parent) {
      W.Mapping = true;  // nothing to hang from yet: tried again when something is shown
      return;
    }
    W.Parent = ParentId;
    W.XdgSurface = xdg_wm_base_get_xdg_surface(FWmBase, W.Surface);
    xdg_surface_add_listener(W.XdgSurface, &kXdgSurfaceListener, W.Surface);
    // Relative to the parent's client area; where it does not fit on the output the compositor
    // slides it inside, as the screen clamp does.
    const TPoint Inset = ContentOffset(*Parent);
    xdg_positioner* P = xdg_wm_base_create_positioner(FWmBase);
    xdg_positioner_set_size(P, Width, Height);
    uint32_t Adjust = XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y;
    if (!W.Anchor.IsEmpty()) {
      // Under its anchor (the edit), its right edge 3 pixels right of the anchor's and its top 1
      // below it, the placement the form computed before its clamps; one that may flip opens
      // above the anchor, its bottom 1 pixel above it, where there is no room below. A flip keeps
      // the offset, so the 1-pixel gaps are in the anchor rectangle, grown by one on each side.
      const TRect& A = W.Anchor;
      const int32_t Gap = FScale / B;
      xdg_positioner_set_anchor_rect(P, (A.Left - Parent->Pos.X) / B + Inset.X, (A.Top - Parent->Pos.Y) / B - Gap + Inset.Y,
                                     std::max(1, A.Width() / B), std::max(1, A.Height() / B + 2 * Gap));
      xdg_positioner_set_anchor(P, XDG_POSITIONER_ANCHOR_BOTTOM_RIGHT);
      xdg_positioner_set_gravity(P, XDG_POSITIONER_GRAVITY_BOTTOM_LEFT);
      xdg_positioner_set_offset(P, 3 * Gap, 0);
      if (W.Flip) Adjust |= XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y;
    } else {
      // At the position the form computed (a menu at the pointer).
      xdg_positioner_set_anchor_rect(P, (W.Pos.X - Parent->Pos.X) / B + Inset.X, (W.Pos.Y - Parent->Pos.Y) / B + Inset.Y,
                                     1, 1);
      xdg_positioner_set_anchor(P, XDG_POSITIONER_ANCHOR_TOP_LEFT);
      xdg_positioner_set_gravity(P, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    }
    xdg_positioner_set_constraint_adjustment(P, Adjust);
    W.Popup = xdg_surface_get_popup(W.XdgSurface, Parent->XdgSurface, P);
    xdg_positioner_destroy(P);
    xdg_popup_add_listener(W.Popup, &kPopupListener, W.Surface);
    // A menu takes the input, so that a press anywhere else dismisses it (popup_done).
    if (W.Params.Role == TWindowRole::PopupMenu && FSeat && FInputSerial) xdg_popup_grab(W.Popup, FSeat, FInputSerial);
  } else if (FDecor) {
    MapFramed(W, Width, Height);
    SetToplevelParent(Id, W, W.Params.Owner);
  } else {
    W.XdgSurface = xdg_wm_base_get_xdg_surface(FWmBase, W.Surface);
    xdg_surface_add_listener(W.XdgSurface, &kXdgSurfaceListener, W.Surface);
    W.Toplevel = xdg_surface_get_toplevel(W.XdgSurface);
    xdg_toplevel_add_listener(W.Toplevel, &kToplevelListener, W.Surface);
    xdg_toplevel_set_title(W.Toplevel, Cp1252ToUtf8(W.Params.Title).c_str());
    xdg_toplevel_set_app_id(W.Toplevel, AppId().c_str());
    // Of a fixed size, as on X11: forms change their size themselves (and a tiling compositor
    // floats a window that cannot be resized).
    xdg_toplevel_set_min_size(W.Toplevel, Width, Height);
    xdg_toplevel_set_max_size(W.Toplevel, Width, Height);
    SetToplevelParent(Id, W, W.Params.Owner);
    if (FDecorations) {
      // The compositor's own frame where it draws one; where it answers that we draw, the window
      // is made again with ours (FrameWanted).
      W.Decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(FDecorations, W.Toplevel);
      zxdg_toplevel_decoration_v1_add_listener(W.Decoration, &kDecorationListener, W.Surface);
      zxdg_toplevel_decoration_v1_set_mode(W.Decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
  }
  SetSurfaceScale(W);
  wl_surface_commit(W.Surface);  // no buffer until the compositor has configured the role
}

void TWaylandBackend::SetToplevelParent(TWindowId Id, TWindow& W, TWindowId OwnerId) {
  // Over the toplevel the owner belongs to (a dialog of a popup's window stands over that window).
  TWindowId Root = 0;
  TWindow* O = OwnerId ? FindSurface(ToplevelSurfaceOf(OwnerId), &Root) : nullptr;
  if (!O || Root == Id) return;
  if (W.Frame)
    SetFrameParent(W, *O);
  else
    xdg_toplevel_set_parent(W.Toplevel, O->Toplevel);
  W.Parent = Root;
}

void TWaylandBackend::MapPending() {
  for (auto& [Id, W] : FWindows)
    if (W.Visible && W.Mapping) MapWindow(Id, W);
}

void TWaylandBackend::UnmapWindow(TWindowId Id, TWindow& W) {
  W.Mapping = false;
  if (!W.XdgSurface && !W.Frame) return;
  // The windows that hang from this one go first, the topmost popup first, as the protocol
  // wants; those still shown come back when they can.
  for (auto& [K, C] : FWindows)
    if (K != Id && C.Parent == Id && (C.XdgSurface || C.Frame)) {
      UnmapWindow(K, C);
      C.Mapping = C.Visible;
    }
  if (W.Frame) {
    UnmapFramed(W);
  } else {
    if (W.Decoration) zxdg_toplevel_decoration_v1_destroy(W.Decoration);
    if (W.Popup) xdg_popup_destroy(W.Popup);
    if (W.Toplevel) xdg_toplevel_destroy(W.Toplevel);
    xdg_surface_destroy(W.XdgSurface);
  }
  W.Decoration = nullptr;
  W.Popup = nullptr;
  W.Toplevel = nullptr;
  W.XdgSurface = nullptr;
  W.Configured = false;
  W.Parent = 0;
  // Unmapped: no buffer, and the next showing starts from a fresh configure.
  wl_surface_attach(W.Surface, nullptr, 0, 0);
  wl_surface_commit(W.Surface);
}

void TWaylandBackend::Configured(wl_surface* S) {
  TWindowId Id = 0;
  TWindow* W = FindSurface(S, &Id);
  if (!W || W->Configured) return;
  W->Configured = true;
  W->Stale = true;
  // The first present the role can take: the core presents the whole window again.
  TBackendEvent E;
  E.Type = TBackendEventType::etExpose;
  E.Window = Id;
  Push(E);
  // Popups that waited for this one as their parent can come now.
  MapPending();
}

void TWaylandBackend::PopupConfigured(wl_surface* S, int32_t X, int32_t Y) {
  TWindowId Id = 0;
  TWindow* W = FindSurface(S, &Id);
  TWindow* Parent = W ? Find(W->Parent) : nullptr;
  if (!Parent) return;
  // Where the compositor put it, which the slide constraints may have changed.
  const TPoint Inset = ContentOffset(*Parent);
  const TPoint Pos{Parent->Pos.X + (X - Inset.X) * W->BufferScale, Parent->Pos.Y + (Y - Inset.Y) * W->BufferScale};
  if (Pos.X == W->Pos.X && Pos.Y == W->Pos.Y) return;
  W->Pos = Pos;
  W->Params.Left = Pos.X;
  W->Params.Top = Pos.Y;
  TBackendEvent E;
  E.Type = TBackendEventType::etMoved;
  E.Window = Id;
  E.X = Pos.X;
  E.Y = Pos.Y;
  Push(E);
}

void TWaylandBackend::PopupDone(wl_surface* S) {
  // The compositor dismissed the popup (a press outside a menu's grab): the form is asked to
  // close, as a menu does on a press elsewhere.
  TWindowId Id = 0;
  TWindow* W = FindSurface(S, &Id);
  if (!W) return;
  UnmapWindow(Id, *W);
  TBackendEvent E;
  E.Type = TBackendEventType::etClose;
  E.Window = Id;
  Push(E);
}

void TWaylandBackend::ToplevelClose(wl_surface* S) {
  TWindowId Id = 0;
  if (!FindSurface(S, &Id)) return;
  TBackendEvent E;
  E.Type = TBackendEventType::etClose;
  E.Window = Id;
  Push(E);
}

void TWaylandBackend::SetWindowBounds(TWindowId Id, int32_t Left, int32_t Top, int32_t ClientWidth,
                                      int32_t ClientHeight) {
  TWindow* W = Find(Id);
  if (!W) return;
  ClientWidth = std::max(1, ClientWidth);
  ClientHeight = std::max(1, ClientHeight);
  const TPoint Pos = ClientPosOf(W->Params.Borderless, Left, Top, FScale);
  const bool Move = Pos.X != W->Pos.X || Pos.Y != W->Pos.Y;
  const bool Size = ClientWidth != W->Params.ClientWidth || ClientHeight != W->Params.ClientHeight;
  W->Params.Left = Left;
  W->Params.Top = Top;
  W->Params.ClientWidth = ClientWidth;
  W->Params.ClientHeight = ClientHeight;
  W->Pos = Pos;
  if (Size) W->Stale = true;
  const TSurfaceSize L = LogicalSize(*W, ClientWidth, ClientHeight);
  if (W->Frame && Size) {
    SetFrameSize(*W, L.Width, L.Height);
  } else if (W->Toplevel && Size) {
    xdg_toplevel_set_min_size(W->Toplevel, L.Width, L.Height);
    xdg_toplevel_set_max_size(W->Toplevel, L.Width, L.Height);
  } else if (W->Popup && (Move || Size)) {
    // A popup's place is fixed when it is made: it is made again.
    UnmapWindow(Id, *W);
    W->Mapping = true;
  }
  wl_display_flush(FDisplay);
}

void TWaylandBackend::SetWindowTitle(TWindowId Id, const std::string& Title) {
  TWindow* W = Find(Id);
  if (!W) return;
  W->Params.Title = Title;
  if (W->Frame)
    SetFrameTitle(*W);
  else if (W->Toplevel)
    xdg_toplevel_set_title(W->Toplevel, Cp1252ToUtf8(Title).c_str());
  wl_display_flush(FDisplay);
}

void TWaylandBackend::SetTransientFor(TWindowId Id, TWindowId OwnerId) {
  TWindow* W = Find(Id);
  if (!W || !Find(OwnerId)) return;
  W->Params.Owner = OwnerId;
  if (W->Visible && W->Mapping) {
    MapWindow(Id, *W);
  } else if (W->Toplevel || W->Frame) {
    SetToplevelParent(Id, *W, OwnerId);
  }
  wl_display_flush(FDisplay);
}

TPoint TWaylandBackend::ClientOrigin(TWindowId Id) {
  TWindow* W = Find(Id);
  return W ? W->Pos : TPoint{};
}

void TWaylandBackend::SetPopupAnchor(TWindowId Id, const TRect& Anchor, bool Flip) {
  TWindow* W = Find(Id);
  if (!W || (W->Anchor == Anchor && W->Flip == Flip)) return;
  W->Anchor = Anchor;
  W->Flip = Flip;
  if (W->Popup) {
    UnmapWindow(Id, *W);  // placed again by the new anchor
    W->Mapping = true;
  }
}

void TWaylandBackend::SetInputFocus(TWindowId) {
  // A client cannot take the keyboard on Wayland; the compositor gives it to the window it
  // activates. Keys reach the active form whichever window they arrive at, so nothing is lost.
}

}  // namespace zc
