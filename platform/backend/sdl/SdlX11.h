// The few X11 calls SDL has no portable call for, kept apart so that Xlib's macros (None,
// Expose, ...) never meet the framework's names. Each returns false when the window is not an
// X11 window (another video driver), so the caller can fall back.
#pragma once

#include <string>

struct SDL_Window;

// Marks Window as transient for Owner (a dialog over its owner).
bool SdlX11SetTransientFor(SDL_Window* Window, SDL_Window* Owner);
// Rings the X server's bell through Window's display.
bool SdlX11Bell(SDL_Window* Window);
// The X resources of the display SDL uses (the root window's RESOURCE_MANAGER text, where the
// desktop keeps Xft.dpi); empty when there are none or the display cannot be opened.
std::string SdlX11Resources();

// Installs the program's X error handlers; call it before SDL_Init, so that SDL finds them and
// puts them back.
// - SDL wakes its event wait by sending an event to one of its windows over a second X
//   connection. When that window was destroyed on the main connection first (a calculator or the
//   main window closing), the server answers BadWindow; SDL reads that answer only when it closes
//   the connection at quit, and Xlib's default handler would then end the program with status 1.
//   Exactly that error is ignored; every other one goes on to the handler found before.
// - When the connection to the X server is lost, Xlib's default handler calls exit(), whose
//   destructors would ask SDL to destroy windows over the dead connection, and SDL then waits for
//   an answer forever at full CPU. The handler says so and ends the process at once instead.
void SdlX11InstallErrorHandlers();
