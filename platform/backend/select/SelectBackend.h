// The program's choice of window system. ZC_BACKEND names one explicitly (wayland, x11 or sdl);
// otherwise the native Wayland backend when WAYLAND_DISPLAY is set and the compositor answers,
// else the native X11 one when DISPLAY is set, else SDL2 (other systems). The SDL backend is a
// module loaded only when chosen, so the native paths never map SDL's libraries.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

namespace zc {

enum class TBackendKind { Wayland, X11, Sdl };

// Whether this build has the native X11 and Wayland backends.
bool HaveX11Backend();
bool HaveWaylandBackend();

// The backend for these environment values (nullptr: unset), before any is tried. Throws
// std::runtime_error with one line for a ZC_BACKEND it does not know, or for a backend this build
// lacks. An implicit Wayland choice falls back to X11 or SDL when no compositor answers.
TBackendKind ChooseBackend(const char* ZcBackend, const char* Display, const char* WaylandDisplay = nullptr);

// The backend chosen from the environment, ready to install with SetBackend. Throws
// std::runtime_error with one line naming what could not be opened and how to get it.
std::unique_ptr<IBackend> CreateBackend();

}  // namespace zc
