// Frames drawn by the client where the compositor draws none. A compositor without the
// xdg-decoration protocol (GNOME's, weston) shows a bare xdg_toplevel with no title bar, no
// close button and no way to move it; there the toplevels are made through libdecor, whose
// plugin draws the frame around our surface in subsurfaces of its own and acts on presses in
// it. A compositor that has the protocol but answers that the client draws (river by default,
// sway's `border csd`) gets the window made again the same way, and libdecor follows its
// answers from then on. Only then is libdecor's plugin loaded: where the compositor draws the
// frame, the plugin and the libraries it draws with are never mapped.
#include <libdecor.h>
#include <wayland-client.h>

#include <cstdio>

#include "platform/backend/CharSets.h"
#include "platform/backend/wayland/WaylandBackend.h"
#include "platform/backend/wayland/WaylandListeners.h"

namespace zc {

namespace {

TWaylandBackend* Self(void* Surface) {
  return static_cast<TWaylandBackend*>(wl_surface_get_user_data(static_cast<wl_surface*>(Surface)));
}

void OnFrameConfigure(libdecor_frame* Frame, libdecor_configuration* Configuration, void* Surface) {
  Self(Surface)->FrameConfigured(static_cast<wl_surface*>(Surface), Frame, Configuration);
}
void OnFrameClose(libdecor_frame*, void* Surface) { Self(Surface)->ToplevelClose(static_cast<wl_surface*>(Surface)); }
// The plugin's subsurfaces are synchronised with ours: a change of the frame shows at our commit.
void OnFrameCommit(libdecor_frame*, void* Surface) { wl_surface_commit(static_cast<wl_surface*>(Surface)); }
// The frame takes a press on its own (its title bar, a button): menus that grab close, as at a
// press anywhere outside them.
void OnFrameDismissPopup(libdecor_frame*, const char*, void* Surface) { Self(Surface)->DismissMenus(); }

void OnDecorationConfigure(void* Surface, zxdg_toplevel_decoration_v1*, uint32_t Mode) {
  if (Mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE) Self(Surface)->FrameWanted(static_cast<wl_surface*>(Surface));
}

void OnDecorError(libdecor*, libdecor_error, const char* Message) {
  std::fprintf(stderr, "%s: window frame: %s\n", program_invocation_short_name, Message ? Message : "failed");
}

libdecor_interface kDecorInterface = {OnDecorError, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
libdecor_frame_interface kFrameInterface = {OnFrameConfigure, OnFrameClose, OnFrameCommit, OnFrameDismissPopup,
                                            {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

}  // namespace

const zxdg_toplevel_decoration_v1_listener kDecorationListener = {OnDecorationConfigure};

void TWaylandBackend::OpenFrames() {
  if (!FDecor) FDecor = libdecor_new(FDisplay, &kDecorInterface);
}

void TWaylandBackend::FrameWanted(wl_surface* S) {
  TWindowId Id = 0;
  TWindow* W = FindSurface(S, &Id);
  if (!W || W->Frame) return;
  // The toplevel is made again through libdecor, before the loop next waits; every toplevel
  // made from now on is framed the same way.
  OpenFrames();
  if (!FDecor) return;
  UnmapWindow(Id, *W);
  W->Mapping = W->Visible;
}

void TWaylandBackend::CloseFrames() {
  if (FDecor) libdecor_unref(FDecor);
  FDecor = nullptr;
}

void TWaylandBackend::MapFramed(TWindow& W, int32_t Width, int32_t Height) {
  W.Frame = libdecor_decorate(FDecor, W.Surface, &kFrameInterface, W.Surface);
  libdecor_frame_set_title(W.Frame, Cp1252ToUtf8(W.Params.Title).c_str());
  libdecor_frame_set_app_id(W.Frame, AppId().c_str());
  // Of a fixed size, as the compositor's frames are asked to be: no resize edges, no fullscreen.
  libdecor_frame_unset_capabilities(
      W.Frame, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
  SetFrameSize(W, Width, Height);
  libdecor_frame_map(W.Frame);
  // The shell objects come once libdecor has its plugin, after a round trip (FrameConfigured).
  W.XdgSurface = libdecor_frame_get_xdg_surface(W.Frame);
  W.Toplevel = libdecor_frame_get_xdg_toplevel(W.Frame);
}

void TWaylandBackend::SetFrameSize(TWindow& W, int32_t Width, int32_t Height) {
  libdecor_frame_set_min_content_size(W.Frame, Width, Height);
  libdecor_frame_set_max_content_size(W.Frame, Width, Height);
  if (!W.Configured) return;  // the first configure commits the size
  // A new size is the frame's at once: it is drawn again around it.
  libdecor_state* State = libdecor_state_new(Width, Height);
  libdecor_frame_commit(W.Frame, State, nullptr);
  libdecor_state_free(State);
}

void TWaylandBackend::SetFrameParent(TWindow& W, TWindow& Owner) {
  // An owner made before frames were wanted (FrameWanted) has a toplevel of its own.
  if (Owner.Frame)
    libdecor_frame_set_parent(W.Frame, Owner.Frame);
  else if (xdg_toplevel* T = libdecor_frame_get_xdg_toplevel(W.Frame); T && Owner.Toplevel)
    xdg_toplevel_set_parent(T, Owner.Toplevel);
}

void TWaylandBackend::SetFrameTitle(TWindow& W) {
  libdecor_frame_set_title(W.Frame, Cp1252ToUtf8(W.Params.Title).c_str());
}

void TWaylandBackend::UnmapFramed(TWindow& W) {
  // The frame owns the shell objects it made and goes with them.
  libdecor_frame_unref(W.Frame);
  W.Frame = nullptr;
  W.Toplevel = nullptr;
  W.XdgSurface = nullptr;
}

void TWaylandBackend::FrameConfigured(wl_surface* S, libdecor_frame* Frame, libdecor_configuration* Configuration) {
  TWindow* W = FindSurface(S);
  if (!W || W->Frame != Frame) return;
  W->XdgSurface = libdecor_frame_get_xdg_surface(Frame);
  W->Toplevel = libdecor_frame_get_xdg_toplevel(Frame);
  // The form keeps its size whatever the compositor suggests; the frame is drawn around it and
  // the configure acknowledged.
  const TSurfaceSize L = LogicalSize(*W, W->Params.ClientWidth, W->Params.ClientHeight);
  libdecor_state* State = libdecor_state_new(L.Width, L.Height);
  libdecor_frame_commit(Frame, State, Configuration);
  libdecor_state_free(State);
  Configured(S);
}

TPoint TWaylandBackend::ContentOffset(const TWindow& W) {
  // Where the client area sits in the window's geometry, which popups are placed against: past
  // a drawn frame's border and title bar.
  if (!W.Frame) return {};
  int X = 0, Y = 0;
  libdecor_frame_translate_coordinate(W.Frame, 0, 0, &X, &Y);
  return {X, Y};
}

TWindowId TWaylandBackend::FramedWindowForKeys() {
  // The keyboard came to a surface we do not know: with our frames shown, one of theirs (weston
  // gives it to the title bar that was clicked). The keys are the framed window's: the one that
  // had them last, else the first framed window shown.
  if (!FDecor) return 0;
  const TWindow* Last = Find(FLastKeyboardWindow);
  if (Last && Last->Frame && Last->Configured) return FLastKeyboardWindow;
  for (const auto& [Id, W] : FWindows)
    if (W.Frame && W.Configured) return Id;
  return 0;
}

void TWaylandBackend::DismissMenus() {
  for (auto& [Id, W] : FWindows)
    if (W.Popup && W.Params.Role == TWindowRole::PopupMenu) PopupDone(W.Surface);
}

}  // namespace zc
