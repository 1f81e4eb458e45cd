// Cursor names of the freedesktop cursor themes (and the X core names they descend from) for the
// framework's cursors, for the backends that load cursors from the user's theme.
#pragma once

#include "platform/backend/Backend.h"

// The names to try for C, best first, ending in nullptr; the arrow's for cursors without one.
// crNone (no cursor) has none: the list is empty.
const char* const* CursorThemeNames(TCursor C);
