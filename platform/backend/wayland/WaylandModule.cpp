/*
 * Builds the backend behind a C-named function, turning an exception from its constructor into
 * nullptr and a message for the caller.
 */
#include "platform/backend/wayland/WaylandModule.h"

#include <cstdio>
#include <exception>

#include "platform/backend/wayland/WaylandBackend.h"

namespace zc {

extern "C" __attribute__((visibility("default"))) IModuleBackend* ZcCreateWaylandBackend(char* Error,
                                                                                        size_t ErrorSize) {
  try {
    return new TWaylandBackend();
  } catch (const std::exception& Ex) {
    // Without a buffer the reason is dropped, but nullptr still reports the failure.
    if (Error && ErrorSize) std::snprintf(Error, ErrorSize, "%s", Ex.what());
  } catch (...) {
    if (Error && ErrorSize) std::snprintf(Error, ErrorSize, "the Wayland backend failed to start");
  }
  return nullptr;
}

}  // namespace zc
