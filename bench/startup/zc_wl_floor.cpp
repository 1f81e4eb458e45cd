// zc_wl_floor: the least a native Wayland program can do to show the demo's main window - one
// xdg_toplevel of the demo's client size (272 x 149) filled with one colour from one wl_shm
// buffer, and nothing else: the floor the Wayland backend's start-up is measured against.
// With --text it also draws the hint line through fontconfig and FreeType, as a real first frame
// needs (unlike zc_xcb_floor --text it leaves the keymap alone: the compositor sends it as text,
// whose compiling costs some milliseconds, and the demo defers that to its first key, as any
// program can). Runs until killed or closed.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "FloorText.h"
#include "xdg-shell-client.h"

namespace {

wl_compositor* GCompositor = nullptr;
wl_shm* GShm = nullptr;
xdg_wm_base* GWmBase = nullptr;
bool GConfigured = false, GClosed = false;

void OnPing(void*, xdg_wm_base* B, uint32_t Serial) { xdg_wm_base_pong(B, Serial); }
const xdg_wm_base_listener kWmBase = {OnPing};

void OnGlobal(void*, wl_registry* R, uint32_t Name, const char* I, uint32_t) {
  if (!std::strcmp(I, wl_compositor_interface.name))
    GCompositor = static_cast<wl_compositor*>(wl_registry_bind(R, Name, &wl_compositor_interface, 4));
  else if (!std::strcmp(I, wl_shm_interface.name))
    GShm = static_cast<wl_shm*>(wl_registry_bind(R, Name, &wl_shm_interface, 1));
  else if (!std::strcmp(I, xdg_wm_base_interface.name)) {
    GWmBase = static_cast<xdg_wm_base*>(wl_registry_bind(R, Name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(GWmBase, &kWmBase, nullptr);
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnConfigure(void*, xdg_surface* S, uint32_t Serial) {
  xdg_surface_ack_configure(S, Serial);
  GConfigured = true;
}
const xdg_surface_listener kSurface = {OnConfigure};
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnClose(void*, xdg_toplevel*) { GClosed = true; }
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnClose, nullptr, nullptr};

}  // namespace

int main(int argc, char** argv) {
  constexpr int32_t W = 272, H = 149;
  const bool Text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  wl_display* D = wl_display_connect(nullptr);
  if (!D) {
    std::fprintf(stderr, "zc_wl_floor: cannot connect to the Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(D), &kRegistry, nullptr);
  wl_display_roundtrip(D);
  if (!GCompositor || !GShm || !GWmBase) return 1;
  wl_surface* Surface = wl_compositor_create_surface(GCompositor);
  xdg_surface* X = xdg_wm_base_get_xdg_surface(GWmBase, Surface);
  xdg_surface_add_listener(X, &kSurface, nullptr);
  xdg_toplevel* T = xdg_surface_get_toplevel(X);
  xdg_toplevel_add_listener(T, &kToplevel, nullptr);
  xdg_toplevel_set_title(T, "zc_wl_floor");
  xdg_toplevel_set_app_id(T, "zc_wl_floor");
  xdg_toplevel_set_min_size(T, W, H);
  xdg_toplevel_set_max_size(T, W, H);
  wl_surface_commit(Surface);
  while (!GConfigured && wl_display_dispatch(D) >= 0) {
  }
  const int Fd = memfd_create("zc-wl-floor", MFD_CLOEXEC);
  const size_t Bytes = size_t(W) * H * 4;
  if (Fd < 0 || ftruncate(Fd, off_t(Bytes)) != 0) return 1;
  auto* Pixels = static_cast<uint32_t*>(mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0));
  for (size_t I = 0; I < size_t(W) * H; ++I) Pixels[I] = 0xC0C0C0;
  if (Text) floortext::DrawHintLine(Pixels, W, H);
  wl_shm_pool* Pool = wl_shm_create_pool(GShm, Fd, int32_t(Bytes));
  wl_buffer* Buffer = wl_shm_pool_create_buffer(Pool, 0, W, H, W * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(Pool);
  close(Fd);
  wl_surface_attach(Surface, Buffer, 0, 0);
  wl_surface_damage_buffer(Surface, 0, 0, W, H);
  wl_surface_commit(Surface);
  while (!GClosed && wl_display_dispatch(D) >= 0) {
  }
  return 0;
}
