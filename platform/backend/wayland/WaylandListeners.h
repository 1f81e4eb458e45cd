// The listener tables of the Wayland backend's objects, shared by its files: each callback
// hands the event on to the backend (or, for an output, records it).
#pragma once

#include <wayland-client.h>

#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace zc {

extern const wl_registry_listener kRegistryListener;
extern const wl_output_listener kOutputListener;
extern const xdg_wm_base_listener kWmBaseListener;
extern const xdg_surface_listener kXdgSurfaceListener;
extern const xdg_toplevel_listener kToplevelListener;
extern const xdg_popup_listener kPopupListener;
extern const zxdg_toplevel_decoration_v1_listener kDecorationListener;
extern const wl_buffer_listener kBufferListener;
extern const wl_seat_listener kSeatListener;
extern const wl_pointer_listener kPointerListener;
extern const wl_keyboard_listener kKeyboardListener;
extern const wl_data_device_listener kDataDeviceListener;
extern const wl_data_offer_listener kDataOfferListener;
extern const wl_data_source_listener kDataSourceListener;

}  // namespace zc
