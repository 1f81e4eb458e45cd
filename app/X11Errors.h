// X11 error handling of the program, kept apart because Xlib's headers define names (None,
// Screen, Bool...) that clash with the framework's.
#pragma once

// SDL wakes its event wait by sending an event to one of its windows over a second X
// connection. When that window is destroyed on the main connection first (a calculator or the
// main window closing), the server answers BadWindow; SDL reads that answer only when it closes
// the connection at quit, after putting back the error handler it found at start-up, and Xlib's
// default handler would then end the program with status 1. This installs a handler that
// ignores exactly that error and passes every other one on to Xlib's default. Call it before
// the SDL backend starts, so that SDL finds it and puts it back.
void IgnoreWakeupToDestroyedWindow();
