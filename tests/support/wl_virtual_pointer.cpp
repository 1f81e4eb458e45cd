// wl_virtual_pointer: gives a headless wlroots compositor's seat a pointer for as long as it
// runs (until killed), through the virtual pointer protocol, so that sway's seat commands
// ("seat - cursor set/press/release") reach clients as pointer events. It sends no input itself.
#include <wayland-client.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The two interfaces of zwlr_virtual_pointer_unstable_v1 this helper uses, written out by hand:
// only the manager's create request is ever sent.
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}};
const wl_interface kManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 1, kManagerRequests, 0, nullptr};

wl_seat* GSeat = nullptr;
wl_proxy* GManager = nullptr;

void OnGlobal(void*, wl_registry* R, uint32_t Name, const char* Interface, uint32_t) {
  if (!std::strcmp(Interface, "wl_seat") && !GSeat)
    GSeat = static_cast<wl_seat*>(wl_registry_bind(R, Name, &wl_seat_interface, 1));
  else if (!std::strcmp(Interface, kManagerInterface.name) && !GManager)
    GManager = static_cast<wl_proxy*>(wl_registry_bind(R, Name, &kManagerInterface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

}  // namespace

int main() {
  wl_display* D = wl_display_connect(nullptr);
  if (!D) {
    std::fprintf(stderr, "wl_virtual_pointer: no Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(D), &kRegistry, nullptr);
  wl_display_roundtrip(D);
  if (!GManager) {
    std::fprintf(stderr, "wl_virtual_pointer: the compositor has no virtual pointers\n");
    return 1;
  }
  wl_proxy_marshal_flags(GManager, 0, &kPointerInterface, 1, 0, GSeat, nullptr);
  wl_display_roundtrip(D);
  // Until killed; the pointer goes with the connection.
  while (wl_display_dispatch(D) >= 0) {
  }
  return 0;
}
