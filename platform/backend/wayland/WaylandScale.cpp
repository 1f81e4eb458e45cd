// The scale of the Wayland backend's surfaces. The program draws at one whole scale, FScale,
// chosen at start from the outputs' integer scale; a surface shows FBufferScale of those device
// pixels per logical pixel. Where the compositor offers fractional scales (wp_fractional_scale_v1
// with wp_viewporter), each surface is drawn at that whole scale, attached at buffer scale 1 and
// given a viewport of its logical size, and the compositor scales it to the fractional scale of
// the output (1.5 is drawn at 2 and shown at three quarters): the protocol's way, which has the
// client leave the buffer scale alone. Elsewhere wl_surface.set_buffer_scale says the scale.
#include <wayland-client.h>

#include "fractional-scale-v1-client.h"
#include "platform/backend/SurfaceScale.h"
#include "platform/backend/wayland/WaylandBackend.h"
#include "viewporter-client.h"

namespace zc {

namespace {

void OnPreferredScale(void* Data, wp_fractional_scale_v1*, uint32_t Numerator) {
  auto* S = static_cast<wl_surface*>(Data);
  static_cast<TWaylandBackend*>(wl_surface_get_user_data(S))->PreferredScale(S, Numerator);
}

const wp_fractional_scale_v1_listener kFractionalScaleListener = {OnPreferredScale};

}  // namespace

bool TWaylandBackend::BindScaleGlobal(uint32_t Name, std::string_view Interface) {
  // Both have a version 1 only.
  if (Interface == wp_viewporter_interface.name && !FViewporter) {
    FViewporter = static_cast<wp_viewporter*>(wl_registry_bind(FRegistry, Name, &wp_viewporter_interface, 1));
  } else if (Interface == wp_fractional_scale_manager_v1_interface.name && !FFractionalScales) {
    FFractionalScales = static_cast<wp_fractional_scale_manager_v1*>(
        wl_registry_bind(FRegistry, Name, &wp_fractional_scale_manager_v1_interface, 1));
  } else {
    return false;
  }
  return true;
}

void TWaylandBackend::ReleaseScaleGlobals() {
  if (FFractionalScales) wp_fractional_scale_manager_v1_destroy(FFractionalScales);
  if (FViewporter) wp_viewporter_destroy(FViewporter);
  FFractionalScales = nullptr;
  FViewporter = nullptr;
}

void TWaylandBackend::AttachScaling(TWindow& W) {
  // Only both together: the preferred scale is of no use without a viewport to follow it.
  if (!FFractionalScales || !FViewporter) return;
  W.FractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(FFractionalScales, W.Surface);
  wp_fractional_scale_v1_add_listener(W.FractionalScale, &kFractionalScaleListener, W.Surface);
  W.Viewport = wp_viewporter_get_viewport(FViewporter, W.Surface);
}

void TWaylandBackend::DetachScaling(TWindow& W) {
  if (W.Viewport) wp_viewport_destroy(W.Viewport);
  if (W.FractionalScale) wp_fractional_scale_v1_destroy(W.FractionalScale);
  W.Viewport = nullptr;
  W.FractionalScale = nullptr;
}

TSurfaceSize TWaylandBackend::LogicalSize(const TWindow& W, int32_t Width, int32_t Height) const {
  return LogicalSizeOfBuffer(Width, Height, W.BufferScale);
}

void TWaylandBackend::SetSurfaceScale(TWindow& W) {
  // With a viewport the buffer scale stays 1 and each present sets the destination.
  if (!W.Viewport) wl_surface_set_buffer_scale(W.Surface, W.BufferScale);
}

void TWaylandBackend::FitViewport(TWindow& W, int32_t Width, int32_t Height) {
  // Double-buffered state: it takes effect with the buffer of this size at the same commit.
  if (!W.Viewport) return;
  const TSurfaceSize L = LogicalSize(W, Width, Height);
  if (L == W.ViewportSize) return;
  wp_viewport_set_destination(W.Viewport, L.Width, L.Height);
  W.ViewportSize = L;
}

void TWaylandBackend::PreferredScale(wl_surface* S, uint32_t Numerator) {
  // The program keeps the scale it started at (one for all its forms): outputs at a fractional
  // scale say the next whole one as their integer scale, which is the scale drawn at here, and
  // the viewport keeps the window's logical size whatever the compositor prefers later. The
  // cursor, drawn by the compositor at its own surface's scale, follows the surface's scale.
  TWindowId Id = 0;
  TWindow* W = FindSurface(S, &Id);
  if (!W) return;
  W->PreferredScale = DrawScaleOfPreferred(Numerator);
  if (Id == FPointerWindow) {
    FCursorShown = false;
    ApplyCursor();
  }
}

int32_t TWaylandBackend::CursorScale(const TWindow& W) const {
  return W.PreferredScale ? W.PreferredScale : FBufferScale;
}

}  // namespace zc
