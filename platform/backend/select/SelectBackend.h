// The program's choice of window system. ZC_BACKEND names one explicitly (x11 or sdl); otherwise
// the native X11 backend when DISPLAY is set, SDL2 (Wayland, other systems) when it is not. The
// SDL backend is a module loaded only when chosen, so the X11 path never maps SDL's libraries.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

enum class TBackendKind { X11, Sdl };

// Whether this build has the native X11 backend.
bool HaveX11Backend();

// The backend for these environment values (nullptr: unset). Throws std::runtime_error with
// one line for a ZC_BACKEND it does not know, or for x11 in a build without it.
TBackendKind ChooseBackend(const char* ZcBackend, const char* Display);

// The backend chosen from the environment, ready to install with SetBackend. Throws
// std::runtime_error with one line naming what could not be opened and how to get it.
std::unique_ptr<IBackend> CreateBackend();
