// The few X11 calls SDL has no portable call for, kept apart so that Xlib's macros (None,
// Expose, ...) never meet the framework's names. Each returns false (or 0) when the window is not
// an X11 window (another video driver), so the caller can fall back.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace zc {

// Marks Window as transient for Owner (a dialog over its owner).
bool SdlX11SetTransientFor(SDL_Window* Window, SDL_Window* Owner);
// Maps Window again (raised) without waiting for the server; X errors about it are ours (a window
// another client destroyed meanwhile) and ignored.
bool SdlX11Map(SDL_Window* Window);
// Tells the window manager what a window being built (not mapped yet) is: a modal one (state
// _NET_WM_STATE_MODAL added to what SDL set), a dialog (a type SDL has no flag for), and a member
// of the group Leader leads (SDL names a window that does not exist). Leader may be Window itself.
bool SdlX11SetDesktopRole(SDL_Window* Window, SDL_Window* Leader, bool Modal, bool Dialog);
// Says in Window's size hints that its client area belongs at X, Y exactly (static gravity: a
// window manager puts its frame around it instead of moving it), where SDL's hints keep the
// position the window was created at.
bool SdlX11SetPlacementHints(SDL_Window* Window, int X, int Y);
// Whether an EWMH window manager has taken the display of Window (false on other video drivers).
bool SdlX11WindowManagerRuns(SDL_Window* Window);
// The desktop's XSETTINGS block (the settings manager's _XSETTINGS_SETTINGS) on the display of
// Window, empty when no settings manager runs or Window is no X11 window.
std::string SdlX11Settings(SDL_Window* Window);
// Rings the X server's bell through Window's display.
bool SdlX11Bell(SDL_Window* Window);
// The X resources of the display SDL uses (the root window's RESOURCE_MANAGER text, where the
// desktop keeps Xft.dpi); empty when there are none or the display cannot be opened.
std::string SdlX11Resources();
// The window that owns the CLIPBOARD (or the PRIMARY) selection on Window's display (0: none),
// as a number.
bool SdlX11SelectionOwner(SDL_Window* Window, bool Primary, unsigned long& Owner);

// The X window behind Window, 0 when it is none. The window is remembered as ours: X errors
// about it are expected once another client destroys it, and are not reported. The first one
// also filters the events of SDL's display that other clients can make up (see SdlX11.cpp).
uint64_t SdlX11Track(SDL_Window* Window);
// Forgets XWindow's size, once the window is destroyed (its id stays ours, see SdlX11Track).
void SdlX11Forget(uint64_t XWindow);
// The X window that a raw window-system event reports destroyed, 0 for any other event.
uint64_t SdlX11DestroyedWindow(const SDL_SysWMmsg* Msg);
// The sequence number the next request on Window's display will get, 0 when it is no X11
// window. The server reports with each event the last request it had processed.
uint64_t SdlX11NextRequest(SDL_Window* Window);
// For an Expose event: its window and the sequence number of the last request the server had
// processed when it sent the event. False for any other event.
bool SdlX11Exposed(const SDL_SysWMmsg* Msg, uint64_t& Window, uint64_t& Serial);
// Depth of the default screen of the X display SDL opened (DISPLAY), 0 when there is none.
int SdlX11ScreenDepth();

// Installs the program's X error handlers; call it before SDL_Init, so that SDL finds them and
// chains to them. Xlib's own handlers print a raw dump and call exit(), whose destructors would
// ask SDL to destroy windows over a broken connection and wait for an answer forever.
// - Errors about our own windows (a wake-up event sent to a window just destroyed, any request
//   on a window another client destroyed) are expected and ignored.
// - Any other X error is reported in one line, and the program goes on.
// - When the connection to the X server is lost, the handler says so and ends the process at once.
void SdlX11InstallErrorHandlers();

}  // namespace zc
