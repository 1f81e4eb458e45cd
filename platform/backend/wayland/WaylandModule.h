// The one entry point of the Wayland backend module (zc_wayland.so), which the program loads only
// when it chooses Wayland, so that the X11 path maps none of libwayland. It keeps the SDL
// module's rules (SdlModule.h): no exception crosses the boundary, failures come back as values.
#pragma once

#include <cstddef>

#include "platform/backend/sdl/SdlModule.h"

namespace zc {

extern "C" {
// Creates the Wayland backend, or returns nullptr with a one-line reason in Error
// (NUL-terminated, cut to ErrorSize). Freed by deleting it through its virtual destructor.
using TCreateWaylandBackend = IModuleBackend* (*)(char* Error, size_t ErrorSize);
IModuleBackend* ZcCreateWaylandBackend(char* Error, size_t ErrorSize);
}

constexpr const char* kCreateWaylandBackendSymbol = "ZcCreateWaylandBackend";

}  // namespace zc
