// The few X11 calls SDL has no portable call for, kept apart so that Xlib's macros (None,
// Expose, ...) never meet the framework's names. Each returns false when the window is not an
// X11 window (another video driver), so the caller can fall back.
#pragma once

struct SDL_Window;

// Marks Window as transient for Owner (a dialog over its owner).
bool SdlX11SetTransientFor(SDL_Window* Window, SDL_Window* Owner);
// Rings the X server's bell through Window's display.
bool SdlX11Bell(SDL_Window* Window);

// SDL wakes its event wait by sending an event to one of its windows over a second X connection.
// When that window was destroyed on the main connection first (a calculator or the main window
// closing), the server answers BadWindow; SDL reads that answer only when it closes the connection
// at quit, after putting back the error handler it found at start-up, and Xlib's default handler
// would then end the program with status 1. This installs a handler that ignores exactly that error
// and passes every other one on. Call it before SDL_Init, so that SDL finds it and puts it back.
void SdlX11IgnoreWakeupToDestroyedWindow();
