// The few X11 calls SDL has no portable call for, kept apart so that Xlib's macros (None,
// Expose, ...) never meet the framework's names. Each returns false when the window is not an
// X11 window (another video driver), so the caller can fall back.
#pragma once

struct SDL_Window;

// Marks Window as transient for Owner (a dialog over its owner).
bool SdlX11SetTransientFor(SDL_Window* Window, SDL_Window* Owner);
// Rings the X server's bell through Window's display.
bool SdlX11Bell(SDL_Window* Window);
